#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result/result.h"

// The container a disk image comes in, recognised by its content (signatures),
// never by the file's name.
enum class ImageFormat { Raw, Ewf, Qcow2, Vmdk, Vhd, Vhdx };

// "raw", "ewf", "qcow2", "vmdk", "vhd", "vhdx": the Medium::formatName() texts.
[[nodiscard]] std::string_view imageFormatName(ImageFormat format);

// How much of a file detection looks at: its first bytes and its last ones.
inline constexpr std::size_t kImageHeadBytes = 4096;
inline constexpr std::size_t kImageTailBytes = 512;

// The format of a file given its first min(size, kImageHeadBytes) bytes and its
// last min(size, kImageTailBytes) bytes (they overlap in a short file). Pure:
// any bytes of any length are accepted, and whatever matches no signature is
// Raw.
//
//   Ewf   "EVF\t\r\n\xff\0" (EnCase E01 and SMART S01 segments, any segment of
//         a set), "LVF\t\r\n\xff\0" (L01), "EVF2\r\n\x81\0" and
//         "LEF2\r\n\x81\0" (Ex01, Lx01: recognised so that opening them says
//         why they cannot be read, rather than showing the container as a disk)
//   Qcow2 "QFI\xfb" with version 1, 2 or 3
//   Vmdk  "KDMV" (hosted sparse extent: monolithicSparse, streamOptimized, the
//         extents of twoGbMaxExtentSparse), "COWD" (ESX sparse), or a text
//         descriptor starting "# Disk DescriptorFile"
//   Vhdx  "vhdxfile"
//   Vhd   "conectix" at offset 0 (dynamic and differencing disks copy their
//         footer there) or as the footer in the last 512 bytes (fixed disks;
//         also the 511-byte footer of Virtual PC before 2004)
[[nodiscard]] ImageFormat detectImageFormat(std::span<const std::uint8_t> head,
                                            std::span<const std::uint8_t> tail);

// The first min(size, kImageHeadBytes) and last min(size, kImageTailBytes)
// bytes of a file or block device, read through a read-only descriptor
// (image_ends.cpp, POSIX only).
struct ImageEnds {
    std::vector<std::uint8_t> head;
    std::vector<std::uint8_t> tail;
};
// Refused with the system's reason and errno when path cannot be opened or
// read.
[[nodiscard]] Result<ImageEnds, SystemError> readImageEnds(const std::string& path);
// The same through a descriptor open for reading; its file offset is left
// where the reads put it.
[[nodiscard]] Result<ImageEnds, SystemError> readImageEnds(int fd);

// detectImageFormat over readImageEnds(path).
[[nodiscard]] Result<ImageFormat, SystemError> detectImageFile(const std::string& path);
