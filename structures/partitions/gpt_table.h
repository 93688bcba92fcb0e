#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "structures/model/structure.h"

// The GUID partition table: its header (primary at sector 1, backup at the
// drive's last sector) and the entries of its partition-entry array.

struct GptHeader {
    std::uint32_t revision = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t storedCrc = 0;
    std::uint32_t computedCrc = 0;  // over headerSize bytes, the CRC field as zero
    std::uint64_t myLba = 0;
    std::uint64_t alternateLba = 0;
    std::uint64_t firstUsable = 0;
    std::uint64_t lastUsable = 0;
    std::string diskGuid;
    std::uint64_t entriesLba = 0;
    std::uint32_t entryCount = 0;
    std::uint32_t entrySize = 0;
    std::uint32_t entriesCrc = 0;
    // The header size lies in 92..sector and the stored CRC is the computed one.
    [[nodiscard]] bool crcOk() const { return headerSize >= 92 && storedCrc == computedCrc; }
    // The entry array's bytes, when its shape is one a table can have.
    [[nodiscard]] std::optional<std::uint64_t> entryArrayBytes() const;
};

struct GptEntry {
    std::string typeGuid;
    std::string uniqueGuid;
    std::uint64_t firstLba = 0;
    std::uint64_t lastLba = 0;
    std::uint64_t attributes = 0;
    std::string name;  // UTF-8
    [[nodiscard]] bool used() const;
};

// The header in sector, when it starts "EFI PART"; its CRC is computed, not
// judged.
[[nodiscard]] std::optional<GptHeader> parseGptHeader(std::span<const std::uint8_t> sector);

// One entry of the array (at least 128 bytes).
[[nodiscard]] GptEntry parseGptEntry(std::span<const std::uint8_t> entry);

// The CRC-32 a GPT stores (that of zlib, Ethernet and PNG).
[[nodiscard]] std::uint32_t gptCrc32(std::span<const std::uint8_t> bytes);

// A 16-byte GUID as standard text, upper case: the first three groups are
// stored little-endian, the last two as they lie.
[[nodiscard]] std::string guidText(std::span<const std::uint8_t> bytes);

// "stored 1A2B3C4D, computed 1A2B3C4D": a CRC as stored and as computed.
[[nodiscard]] Words crcWords(std::uint32_t stored, std::uint32_t computed);

// "0 entries of 128 bytes: no table has that shape".
[[nodiscard]] Words entryShapeWords(std::uint32_t count, std::uint32_t size);

// The header at lba, every field decoded, primary or backup told by its own
// LBA fields, with its CRC and where it lies checked.
[[nodiscard]] Structure decodeGptHeader(std::span<const std::uint8_t> sector,
                                        std::uint32_t sectorSize, std::uint64_t lba);

// A sector of the entry array whose first entry is number firstEntry (from
// 1), of entrySize bytes each; copy says which table's array it is.
[[nodiscard]] Structure decodeGptEntries(std::span<const std::uint8_t> sector,
                                         std::uint32_t sectorSize, std::uint32_t firstEntry,
                                         std::uint32_t entrySize, Copy copy);
