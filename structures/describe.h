#pragma once

#include <cstdint>
#include <vector>

#include "structures/model/sector_source.h"
#include "structures/model/structure.h"

// What sector lba of the drive is: the structure it holds, decoded, or
// StructureKind::Unknown. Reads the sector and whatever else tells it apart
// (the partition map, the volume's start for a backup). A sector that cannot
// be read comes back Unknown with a note saying why.
[[nodiscard]] Structure describeSector(const SectorSource& source, std::uint64_t lba);

// The same for a sector already read: sector holds its bytes. File-system
// boot structures are told first, so a floppy's FAT12 boot sector at LBA 0 is
// no MBR; then the partition tables; then the start of a volume (a
// partition's first sector, or sector 0 of a drive with no table) that
// identifyVolume names (volume.h); anything else is Unknown.
[[nodiscard]] Structure describeSector(const SectorSource& source, std::uint64_t lba,
                                       const std::vector<std::uint8_t>& sector);
