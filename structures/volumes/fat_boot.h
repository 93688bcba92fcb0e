#pragma once

#include <cstdint>
#include <span>

#include "structures/model/structure.h"
#include "structures/model/volume_position.h"

// The layout a FAT boot sector's BPB gives its volume, and the FAT type its
// cluster count makes it: fewer than 4085 clusters is FAT12, fewer than 65525
// FAT16, and FAT32 from there; the label string plays no part.
struct FatLayout {
    std::uint32_t bytesPerSector = 0;
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t reservedSectors = 0;
    std::uint32_t fats = 0;
    std::uint32_t rootEntries = 0;
    std::uint32_t totalSectors = 0;
    std::uint32_t fatSectors = 0;
    std::uint32_t rootDirSectors = 0;
    std::uint64_t firstDataSector = 0;
    std::uint64_t clusters = 0;
    bool reckoned = false;     // false: a zero in the BPB leaves the count unknown
    bool fat32Layout = false;  // BPB_FATSz16 is 0: the FAT32 fields follow
    StructureKind kind = StructureKind::Fat16Boot;
};

// True when the sector opens with a jump, a media byte and at least one FAT,
// and either a BPB that holds together or a FAT type string: a damaged BPB
// (0 bytes per sector, say) is still a FAT boot sector, decoded with notes.
[[nodiscard]] bool looksLikeFatBoot(std::span<const std::uint8_t> sector);

[[nodiscard]] FatLayout fatLayoutOf(std::span<const std::uint8_t> sector);

// The boot sector and its BPB, every field, with the cluster count and any
// damage said. driveSectorSize is the drive's; a BPB that says otherwise is
// decoded as it says.
[[nodiscard]] Structure decodeFatBoot(std::span<const std::uint8_t> sector,
                                      std::uint32_t driveSectorSize, const VolumePosition& at);

// "55 AA: boot signature", or "no boot signature": the word at byte 510 of
// a FAT, exFAT or NTFS boot sector.
[[nodiscard]] Words bootSignatureWords(bool present);

// Whether note is the one saying that the BPB's type string and the cluster
// count name different FAT types.
[[nodiscard]] bool saysLabelStringDisagrees(const Words& note);

// True when the sector carries the three FSInfo signatures.
[[nodiscard]] bool looksLikeFsInfo(std::span<const std::uint8_t> sector);

[[nodiscard]] Structure decodeFsInfo(std::span<const std::uint8_t> sector,
                                     std::uint32_t driveSectorSize, const VolumePosition& at);
