#pragma once

#include <cstdint>

#include "platform/device_api.h"

// The cylinders, heads and sectors per track a PC firmware reports for a disk
// of totalBytes in sectors of bytesPerSector, so that every disk with a sector
// has at least one whole cylinder:
//
//   - an image of a standard floppy size (160 KiB to 2.88 MB, 512-byte
//     sectors) gets that floppy's geometry: 1.44 MB is 80 × 2 × 18;
//   - a disk of at least one 255 × 63 cylinder gets 255 heads and 63 sectors
//     per track, as modern disks are reported;
//   - a smaller one gets the classic translation with fewer heads: 16 heads
//     of 63 sectors, then 8, 4, 2 or 1 head, and with fewer than 63 sectors
//     one head of all of them.
//
// Sectors after the last whole cylinder are not part of the geometry.
[[nodiscard]] DiskGeometry firmwareGeometry(std::uint64_t totalBytes, std::uint32_t bytesPerSector);
