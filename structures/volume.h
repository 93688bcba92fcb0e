#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "structures/file_system_info.h"
#include "structures/partition_map.h"
#include "structures/sector_source.h"
#include "structures/structure.h"

// The volume at a partition's start, or at a whole drive's: our own decoders
// first (FAT, exFAT, NTFS and ext keep their names), then libblkid
// (probe/blkid_probe.h) for every other kind it knows. sectors is the
// volume's length.
[[nodiscard]] FileSystemInfo identifyVolume(const SectorSource& source, std::uint64_t startLba,
                                            std::uint64_t sectors);

// Sector lba as the start of a volume: the first sector of one of map's
// partitions, or sector 0 of a drive without a partition table, where a
// volume is named (or cannot be read); a StructureKind::Volume carrying it.
// Nothing for any other sector. map is the drive's, read with
// FileSystems::Skip; sector holds lba's bytes.
[[nodiscard]] std::optional<Structure> describeVolumeStart(const SectorSource& source,
                                                           const PartitionMap& map,
                                                           std::uint64_t lba,
                                                           const std::vector<std::uint8_t>& sector);
