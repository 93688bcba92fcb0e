#pragma once

#include <cstdint>
#include <span>

#include "structures/model/structure.h"
#include "structures/model/volume_position.h"

// True when the sector names itself "NTFS    " after its jump.
[[nodiscard]] bool looksLikeNtfsBoot(std::span<const std::uint8_t> sector);

// What an NTFS boot sector says of its volume, in its own sectors.
struct NtfsLayout {
    std::uint32_t bytesPerSector = 0;
    std::uint64_t sectorsPerCluster = 0;  // 0 when the byte holds no valid value
    std::uint64_t totalSectors = 0;       // the volume's sectors but the last
    std::uint64_t mftCluster = 0;
    std::uint64_t mftMirrorCluster = 0;
    std::uint32_t mftRecordBytes = 0;  // 0 when the byte holds no valid value
    std::uint64_t serial = 0;
};

[[nodiscard]] NtfsLayout ntfsLayoutOf(std::span<const std::uint8_t> sector);

// The boot sector, every field; the backup boot sector, the MFT and its
// mirror as drive sectors. A sector size or cluster size of 0 is said.
[[nodiscard]] Structure decodeNtfsBoot(std::span<const std::uint8_t> sector,
                                       std::uint32_t driveSectorSize, const VolumePosition& at);

// "003202CE35233F59": the 64-bit serial as Linux tools print it.
[[nodiscard]] std::string ntfsSerialText(std::uint64_t serial);
