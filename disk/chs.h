#pragma once

#include <cstdint>
#include <iosfwd>

#include "disk/drive_state.h"

// Conversions between a CHS address (cylinder and head from 0, sector from 1)
// and an absolute sector number, on the geometry of a DriveState. Both wrap
// modulo 2^32 and check no range.

struct Chs {
    std::uint32_t cylinder = 0;
    std::uint32_t head = 0;
    std::uint32_t sector = 0;
    friend bool operator==(const Chs&, const Chs&) = default;
};

std::ostream& operator<<(std::ostream& out, const Chs& chs);

// c × heads × sectors + h × sectors + s − 1, each step modulo 2^32; (0, 0, 0)
// gives 4294967295.
[[nodiscard]] std::uint32_t ChsToLba(const DriveState& geometry, std::uint32_t cylinder,
                                     std::uint32_t head, std::uint32_t sector);

// The inverse of ChsToLba. A zero divisor (no drive, or a geometry whose
// sectors per cylinder wrap to 0) never faults: the unit that cannot be
// divided out stays 0 and the rest of the number moves down to the next one,
// so ChsToLba of the result still gives lba back. With sectors per cylinder 0
// the cylinder is 0; with sectors per track 0 the head is 0 too and the
// sector is lba + 1.
[[nodiscard]] Chs LbaToChs(const DriveState& geometry, std::uint32_t lba);
