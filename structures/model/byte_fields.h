#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "structures/model/structure.h"

// Where a field lies in its structure: declared once per field, read by the
// parser and by the decoder that lists it.
// name is the structure's own name for it ("BPB_BytsPerSec") where it has
// one; where words name it, they are given where it is listed.
struct FieldPlace {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::string_view name;
};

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
    // The number at place, of its own length.
    [[nodiscard]] std::uint64_t number(FieldPlace place) const {
        return number(place.offset, place.length);
    }
    [[nodiscard]] std::span<const std::uint8_t> span(FieldPlace place) const {
        return span(place.offset, place.length);
    }
    // The bytes as text, trailing spaces and NULs kept out.
    [[nodiscard]] std::string text(std::uint32_t offset, std::uint32_t length) const;
    [[nodiscard]] bool holds(std::uint32_t offset, std::uint32_t length) const;
    [[nodiscard]] std::span<const std::uint8_t> span(std::uint32_t offset,
                                                     std::uint32_t length) const;

    // Adds the field at offset (relative to base) to structure.
    void add(Structure& structure, Words name, std::uint32_t offset, std::uint32_t length,
             Words meaning, std::optional<std::uint64_t> target = std::nullopt) const;
    void add(Structure& structure, Words name, FieldPlace place, Words meaning,
             std::optional<std::uint64_t> target = std::nullopt) const {
        add(structure, std::move(name), place.offset, place.length, std::move(meaning), target);
    }
    // The field at place under its own name.
    void add(Structure& structure, FieldPlace place, Words meaning,
             std::optional<std::uint64_t> target = std::nullopt) const {
        add(structure, literal(std::string(place.name)), place, std::move(meaning), target);
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::uint32_t base_;  // where the structure starts in the bytes (ext: 1024)
};
