#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "structures/model/structure.h"
#include "structures/model/volume_position.h"

// The superblock lies at byte 1024 of an ext2/3/4 volume: in its third
// sector of 512 bytes, its second of 1024, at byte 1024 of its first sector
// of 2048 or 4096. Its backups open block groups 1, 3, 5, 7, 9, 25, …, each
// numbering its group in s_block_group_nr.
inline constexpr std::uint32_t kExtSuperblockOffset = 1024;

// Where in a sector of sectorSize bytes the primary superblock of a volume
// starts. A backup opens its block, at byte 0 of its sector.
[[nodiscard]] std::uint32_t extSuperblockBase(std::uint32_t sectorSize);

// True when the sector holds a superblock at byte base: the magic EF53 and a
// block size, revision and group counts that hold together.
[[nodiscard]] bool looksLikeExtSuperblock(std::span<const std::uint8_t> sector, std::uint32_t base);

// "ext2", "ext3" or "ext4", told from the feature flags as the tools do: a
// journal makes ext3, and any feature ext3 lacks makes ext4.
[[nodiscard]] std::string extVersionOf(std::span<const std::uint8_t> sector, std::uint32_t base);

// "47e88319-fb9d-4b7c-ac40-944ba0166985".
[[nodiscard]] std::string uuidText(std::span<const std::uint8_t> bytes);

// The superblock at byte base of the sector; field offsets count from the
// sector's start.
[[nodiscard]] Structure decodeExtSuperblock(std::span<const std::uint8_t> sector,
                                            std::uint32_t base, std::uint32_t driveSectorSize,
                                            const VolumePosition& at);
