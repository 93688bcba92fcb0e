#pragma once

#include <cstdint>
#include <string>

#include "structures/sector_source.h"

// The file system found at a volume's start, as a partition map shows it.
struct FileSystemInfo {
    // "fat12", "fat16", "fat32", "exfat", "ntfs", "ext2", "ext3", "ext4"; ""
    // when none is recognised.
    std::string kind;
    std::string label;  // the volume label, "" when it has none
    // The UUID (ext) or volume serial (FAT, exFAT, NTFS), as the file
    // system's own tools print it.
    std::string uuid;
};

// What file system starts at sector startLba; an empty kind when none does
// or its first sectors cannot be read.
[[nodiscard]] FileSystemInfo detectFileSystem(const SectorSource& source, std::uint64_t startLba);
