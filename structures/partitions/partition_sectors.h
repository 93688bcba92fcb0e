#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "structures/model/sector_source.h"
#include "structures/model/structure.h"
#include "structures/partitions/partition_map.h"

// The partition-table structure sector lba holds (MBR, protective MBR, EBR,
// GPT header, a sector of the GPT entry array), decoded; nothing when it holds
// none. sector is that sector's bytes, as read.
[[nodiscard]] std::optional<Structure> describePartitionSector(
    const SectorSource& source, std::uint64_t lba, const std::vector<std::uint8_t>& sector);

// The same with the drive's map already read (FileSystems::Skip).
[[nodiscard]] std::optional<Structure> describePartitionSector(
    const SectorSource& source, const PartitionMap& map, std::uint64_t lba,
    const std::vector<std::uint8_t>& sector);
