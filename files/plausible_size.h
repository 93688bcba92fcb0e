#pragma once

#include "files/tsk.h"

// Whether a file system's count of files is one its partition could hold:
// each file's record takes 32 bytes at the least (a FAT directory entry), and
// The Sleuth Kit's hunt for orphaned files allocates by that count, so a
// damaged superblock claiming billions would exhaust the memory.
[[nodiscard]] inline bool plausibleFileCount(const TSK_FS_INFO& fs,
                                             unsigned long long partitionBytes) {
    return fs.inum_count <= partitionBytes / 32 + 1024;
}

// Whether a file's recorded size is one its file system could hold. The
// Sleuth Kit lays a file's runs out up to its size, holes as filler runs, so
// a damaged inode claiming exabytes would have it build runs without end; such
// a file's runs are not asked for. A sparse file may outgrow its volume, so
// the bound is generous: sixteen times the volume's size.
[[nodiscard]] inline bool plausibleSize(const TSK_FS_INFO& fs, const TSK_FS_META& meta) {
    if (meta.size < 0) return false;
    const auto volumeBytes = static_cast<unsigned long long>(fs.block_count) * fs.block_size;
    return static_cast<unsigned long long>(meta.size) / 16 <= volumeBytes;
}
