/*
 * Maps a disk's size to cylinders, heads and sectors per track by arithmetic alone, with no state
 * kept between calls. An exact match in the floppy table wins; otherwise the sector count picks
 * the heads and track length, and the cylinders are what divides out.
 */
#include "platform/firmware_geometry.h"

#include <array>

namespace {

struct Floppy {
    std::uint64_t bytes;
    std::uint32_t cylinders, heads, sectorsPerTrack;
};

// The IBM formats, 5¼" and 3½".
constexpr std::array<Floppy, 8> kFloppies = {{
    {163840, 40, 1, 8},
    {184320, 40, 1, 9},
    {327680, 40, 2, 8},
    {368640, 40, 2, 9},
    {737280, 80, 2, 9},
    {1228800, 80, 2, 15},
    {1474560, 80, 2, 18},
    {2949120, 80, 2, 36},
}};

constexpr std::uint32_t kModernHeads = 255;
constexpr std::uint32_t kSectorsPerTrack = 63;
constexpr std::uint32_t kClassicHeads = 16;

DiskGeometry geometryOf(std::uint64_t cylinders, std::uint32_t heads, std::uint32_t sectors,
                        std::uint32_t bytesPerSector) {
    DiskGeometry geometry;
    geometry.Cylinders = static_cast<std::int64_t>(cylinders);
    geometry.MediaType = kFixedMedia;
    geometry.TracksPerCylinder = heads;
    geometry.SectorsPerTrack = sectors;
    geometry.BytesPerSector = bytesPerSector;
    return geometry;
}

}  // namespace

DiskGeometry firmwareGeometry(std::uint64_t totalBytes, std::uint32_t bytesPerSector) {
    if (bytesPerSector == 512) {
        for (const Floppy& floppy : kFloppies) {
            if (totalBytes == floppy.bytes) {
                return geometryOf(floppy.cylinders, floppy.heads, floppy.sectorsPerTrack, 512);
            }
        }
    }
    // A sector size of zero counts as no sectors instead of dividing by zero; the result is then 0
    // cylinders of 255 × 63.
    const std::uint64_t sectors = bytesPerSector == 0 ? 0 : totalBytes / bytesPerSector;
    std::uint32_t heads = kModernHeads;
    std::uint32_t perTrack = kSectorsPerTrack;
    if (sectors > 0 && sectors < std::uint64_t{kModernHeads} * kSectorsPerTrack) {
        if (sectors < kSectorsPerTrack) {
            heads = 1;
            perTrack = static_cast<std::uint32_t>(sectors);
        } else {
            // At least 63 sectors are left here, so the halving stops at one head at the latest.
            // For 300 sectors, 16 × 63 = 1008 and 8 × 63 = 504 are too many and 4 × 63 = 252 fits:
            // one cylinder, 48 sectors left over.
            heads = kClassicHeads;
            while (std::uint64_t{heads} * kSectorsPerTrack > sectors) heads /= 2;
        }
    }
    return geometryOf(sectors / (std::uint64_t{heads} * perTrack), heads, perTrack, bytesPerSector);
}
