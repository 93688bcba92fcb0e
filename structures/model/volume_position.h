#pragma once

#include <cstdint>
#include <optional>

#include "structures/model/structure.h"

// Where a boot structure lies: its own sector, the first sector of its volume
// and whether it is the primary copy or a backup, all in the drive's sectors.
// The dispatcher tells these from the neighbouring sectors; the decoders only
// use them to turn the structure's own pointers into drive sectors.
struct VolumePosition {
    std::uint64_t lba = 0;
    std::uint64_t volumeStart = 0;
    Copy copy = Copy::Primary;
};

// The drive sector that lies units × unitBytes bytes into a volume starting
// at volumeStart; nothing when that is no whole drive sector or past 2^64.
[[nodiscard]] std::optional<std::uint64_t> driveSectorAt(std::uint64_t volumeStart,
                                                         std::uint64_t units,
                                                         std::uint64_t unitBytes,
                                                         std::uint32_t driveSectorSize);
