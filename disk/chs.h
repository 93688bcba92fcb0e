#pragma once

#include <cstdint>
#include <iosfwd>

#include "disk/drive_state.h"

// Conversions between a CHS address (cylinder and head from 0, sector from 1)
// and an absolute sector number, on a drive's geometry. Sector numbers are
// 64-bit, so every sector of a disk of any size has its own; they check no
// range.

struct Chs {
    std::uint32_t cylinder = 0;
    std::uint32_t head = 0;
    std::uint32_t sector = 0;
    friend bool operator==(const Chs&, const Chs&) = default;
};

std::ostream& operator<<(std::ostream& out, const Chs& chs);

// c × heads × sectors + h × sectors + s − 1 in 64 bits. A sector of 0 gives
// one less than the first sector of the track: (0, 0, 0) gives 2^64 − 1, the
// 64-bit pattern of −1.
[[nodiscard]] std::uint64_t ChsToLba(const DriveGeometry& geometry, std::uint32_t cylinder,
                                     std::uint32_t head, std::uint32_t sector);

// The inverse of ChsToLba. A zero divisor (no drive, or a geometry without
// sectors) never faults: the unit that cannot be divided out stays 0 and the
// rest of the number moves down to the next one, so ChsToLba of the result
// still gives lba back. With sectors per cylinder 0 the cylinder is 0; with
// sectors per track 0 the head is 0 too and the sector is lba + 1. A cylinder
// beyond 2^32 − 1 (a sector far past any drive) keeps its low 32 bits.
[[nodiscard]] Chs LbaToChs(const DriveGeometry& geometry, std::uint64_t lba);
