#pragma once

#include "structures/model/sector_source.h"
#include "structures/partitions/partition_map.h"

// Reading a drive's partition map: the steps (map_readers.h) put together.

enum class FileSystems { Detect, Skip };

// Reads the map; damage is told in checks and notes, never thrown, and an
// EBR chain that loops or wanders is stopped. Reads the table's sectors and,
// with FileSystems::Detect, the first and last sectors of each partition (of
// the drive, when it holds no table); a partition whose sectors cannot be
// read for that gets a note saying which.
[[nodiscard]] PartitionMap readPartitionMap(const SectorSource& source,
                                            FileSystems fileSystems = FileSystems::Detect);
