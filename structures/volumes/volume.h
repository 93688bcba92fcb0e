#pragma once

#include <cstdint>

#include "structures/model/file_system_info.h"
#include "structures/model/sector_source.h"

// The volume at a partition's start, or at a whole drive's: our own decoders
// first (FAT, exFAT, NTFS and ext keep their names), then libblkid
// (probe/blkid_probe.h) for every other kind it knows. sectors is the
// volume's length.
[[nodiscard]] FileSystemInfo identifyVolume(const SectorSource& source, std::uint64_t startLba,
                                            std::uint64_t sectors);
