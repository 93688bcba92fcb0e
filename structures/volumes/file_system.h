#pragma once

#include <cstdint>

#include "structures/model/file_system_info.h"
#include "structures/model/sector_source.h"

// What file system our own decoders find at sector startLba (FAT, exFAT,
// NTFS, ext); an empty kind when none does or its first sectors cannot be
// read. identifyVolume (volume.h) asks libblkid besides.
[[nodiscard]] FileSystemInfo detectFileSystem(const SectorSource& source, std::uint64_t startLba);
