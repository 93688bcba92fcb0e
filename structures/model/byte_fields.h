#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "disk/number_text.h"
#include "structures/model/structure.h"

// Reading the fields of a boot structure: little-endian numbers at byte
// offsets, and the Field record each one becomes. A field that runs past the
// bytes reads as zero and is not listed, so a short buffer never faults.
class ByteFields {
public:
    explicit ByteFields(std::span<const std::uint8_t> bytes, std::uint32_t base = 0)
        : bytes_(bytes), base_(base) {}

    // The little-endian number of length bytes (up to 8) at offset.
    [[nodiscard]] std::uint64_t number(std::uint32_t offset, std::uint32_t length) const;
    [[nodiscard]] std::uint8_t u8(std::uint32_t offset) const {
        return static_cast<std::uint8_t>(number(offset, 1));
    }
    [[nodiscard]] std::uint16_t u16(std::uint32_t offset) const {
        return static_cast<std::uint16_t>(number(offset, 2));
    }
    [[nodiscard]] std::uint32_t u32(std::uint32_t offset) const {
        return static_cast<std::uint32_t>(number(offset, 4));
    }
    [[nodiscard]] std::uint64_t u64(std::uint32_t offset) const { return number(offset, 8); }
    // The bytes as text, trailing spaces and NULs kept out.
    [[nodiscard]] std::string text(std::uint32_t offset, std::uint32_t length) const;
    [[nodiscard]] bool holds(std::uint32_t offset, std::uint32_t length) const;
    [[nodiscard]] std::span<const std::uint8_t> span(std::uint32_t offset,
                                                     std::uint32_t length) const;

    // Adds the field at offset (relative to base) to structure.
    void add(Structure& structure, Words name, std::uint32_t offset, std::uint32_t length,
             Words meaning, std::optional<std::uint64_t> target = std::nullopt) const;

private:
    std::span<const std::uint8_t> bytes_;
    std::uint32_t base_;  // where the structure starts in the bytes (ext: 1024)
};

// "00 02": the bytes in hex as they lie.
[[nodiscard]] std::string hexBytes(std::span<const std::uint8_t> bytes);

// "131072 sectors, 64.0 MiB": the count, and the size where it can be told.
[[nodiscard]] Words sectorsWords(std::uint64_t sectors, std::uint32_t sectorSize);

// The size of sectors in bytes, "64.0 MiB", where it does not overflow.
[[nodiscard]] std::optional<Words> sectorsSize(std::uint64_t sectors, std::uint32_t sectorSize);

// A size as binarySize writes it, "4.0 KiB" a literal, and under 1 KiB the
// phrase "%1 bytes" (or "1 byte"), which is words.
[[nodiscard]] Words sizeWords(std::uint64_t bytes);

// "0x1234ABCD" style hex of a number with width digits.
[[nodiscard]] std::string hexNumber(std::uint64_t value, int width);

// "1234-ABCD": a 32-bit volume serial as FAT and exFAT tools print it.
[[nodiscard]] std::string dashedSerial(std::uint32_t serial);

// The text of a label in quotes, or "none" for an empty one.
[[nodiscard]] std::string labelText(const std::string& label);

// The same in words: the label a literal in quotes, or the phrase "none".
[[nodiscard]] Words labelWords(const std::string& label);
