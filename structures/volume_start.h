#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "structures/model/sector_source.h"
#include "structures/model/structure.h"
#include "structures/partitions/partition_map.h"

// Sector lba as the start of a volume: the first sector of one of map's
// partitions, or sector 0 of a drive without a partition table, where a
// volume is named (or cannot be read); a StructureKind::Volume carrying it.
// Nothing for any other sector. map is the drive's, read with
// FileSystems::Skip; sector holds lba's bytes.
[[nodiscard]] std::optional<Structure> describeVolumeStart(const SectorSource& source,
                                                           const PartitionMap& map,
                                                           std::uint64_t lba,
                                                           const std::vector<std::uint8_t>& sector);
