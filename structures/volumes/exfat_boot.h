#pragma once

#include <cstdint>
#include <span>

#include "structures/model/structure.h"
#include "structures/model/volume_position.h"

// An exFAT boot region is 12 sectors: the boot sector, eight extended boot
// sectors, the OEM parameters, a reserved sector and the boot checksum
// sector. The backup region follows it at sector 12 of the volume.
inline constexpr std::uint32_t kExfatBootRegionSectors = 12;
inline constexpr std::uint32_t kExfatChecksumSector = 11;

// True when the sector names itself "EXFAT   " and its must-be-zero bytes are.
[[nodiscard]] bool looksLikeExfatBoot(std::span<const std::uint8_t> sector);

// "the boot sector says 4096 bytes per sector, the drive has 512; …": the
// note of an exFAT or NTFS boot sector decoded in its own sector size.
[[nodiscard]] Words bootSectorSaysSize(std::uint32_t bytesPerSector, std::uint32_t driveSectorSize);

// The boot sector's bytes per sector (2 to its shift); 0 for a shift outside
// 9 to 12.
[[nodiscard]] std::uint32_t exfatSectorSize(std::span<const std::uint8_t> bootSector);

[[nodiscard]] Structure decodeExfatBoot(std::span<const std::uint8_t> sector,
                                        std::uint32_t driveSectorSize, const VolumePosition& at);

// True when the sector ends with the extended boot signature 00 00 55 AA.
[[nodiscard]] bool hasExtendedBootSignature(std::span<const std::uint8_t> sector);

// An extended boot sector: boot code and its signature.
[[nodiscard]] Structure decodeExfatExtendedBoot(std::span<const std::uint8_t> sector,
                                                std::uint32_t driveSectorSize,
                                                const VolumePosition& at);

// The boot checksum over the first 11 sectors of a region (sectorSize bytes
// each, in region), leaving out VolumeFlags and PercentInUse of the boot sector.
[[nodiscard]] std::uint32_t exfatBootChecksum(std::span<const std::uint8_t> region,
                                              std::uint32_t sectorSize);

// True when the sector repeats one 32-bit value throughout, as a boot
// checksum sector does.
[[nodiscard]] bool repeatsOneValue(std::span<const std::uint8_t> sector);

// The checksum sector against the checksum of the region before it (the 11
// sectors that precede it, given in region).
[[nodiscard]] Structure decodeExfatChecksum(std::span<const std::uint8_t> sector,
                                            std::span<const std::uint8_t> region,
                                            std::uint32_t sectorSize, const VolumePosition& at);

// The check "boot region checksum": every value of the checksum sector
// against the checksum computed over region.
[[nodiscard]] Check exfatChecksumCheck(std::span<const std::uint8_t> checksumSector,
                                       std::span<const std::uint8_t> region,
                                       std::uint32_t sectorSize);
