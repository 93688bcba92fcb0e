#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "structures/model/structure.h"

// The partition table of an MBR or an EBR: four 16-byte entries at byte 446
// and the signature 55 AA at byte 510.

struct MbrEntry {
    std::uint8_t status = 0;  // 0x80: bootable
    std::uint8_t type = 0;
    std::uint32_t start = 0;    // as stored: relative in an EBR
    std::uint32_t sectors = 0;  // as stored
    [[nodiscard]] bool used() const { return type != 0 && sectors != 0; }
};

struct MbrTable {
    std::uint32_t diskId = 0;
    std::array<MbrEntry, 4> entries{};
    [[nodiscard]] bool protective() const;  // an entry of type 0xEE
    // An entry of type 0xEE and other used entries beside it: the others give
    // some of the GPT's partitions to systems that read only an MBR.
    [[nodiscard]] bool hybrid() const;
};

// The table of a sector ending 55 AA whose used entries have a status of 0x00
// or 0x80; nothing otherwise (a sector shorter than 512 bytes included).
[[nodiscard]] std::optional<MbrTable> parseMbrTable(std::span<const std::uint8_t> sector);

// Whether the sector is a volume's boot sector rather than a partition
// table: an NTFS or exFAT name at byte 3, or a FAT BIOS parameter block
// that holds together. A floppy or a superfloppy has one at sector 0.
[[nodiscard]] bool looksLikeVolumeBootSector(std::span<const std::uint8_t> sector);

// The MBR at sector 0 (a protective MBR when an entry is 0xEE, a hybrid one
// when other entries are used beside it), every field decoded; starts point
// at absolute sectors.
[[nodiscard]] Structure decodeMbr(std::span<const std::uint8_t> sector, std::uint32_t sectorSize);

// The EBR at ebrLba of the chain in the extended partition starting at
// extendedStart: its first entry counts from the EBR, its second (the next
// EBR) from the extended partition's start.
[[nodiscard]] Structure decodeEbr(std::span<const std::uint8_t> sector, std::uint32_t sectorSize,
                                  std::uint64_t ebrLba, std::uint64_t extendedStart);
