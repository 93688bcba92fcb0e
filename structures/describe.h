#pragma once

#include <cstdint>

#include "structures/sector_source.h"
#include "structures/structure.h"

// What sector lba of the drive is: the structure it holds, decoded, or
// StructureKind::Unknown. Reads the sector and whatever else tells it apart
// (the partition map, the volume's start for a backup).
[[nodiscard]] Structure describeSector(const SectorSource& source, std::uint64_t lba);
