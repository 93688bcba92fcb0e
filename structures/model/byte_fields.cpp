/*
 * Reads numbers, text and spans at offsets counted from base_, and appends decoded fields to a
 * Structure. The readers and add() ask holds() first, so a range past the end gives 0, an empty
 * result or no field.
 */
#include "structures/model/byte_fields.h"

#include <utility>

#include "structures/model/field_words.h"

std::uint64_t ByteFields::number(std::uint32_t offset, std::uint32_t length) const {
    if (!holds(offset, length)) return 0;
    std::uint64_t value = 0;
    for (std::uint32_t i = 0; i < length && i < 8; ++i) {
        // Little-endian: 34 12 gives 0x1234. Bytes after the eighth are ignored, as a larger shift
        // would be undefined.
        value |= std::uint64_t{bytes_[base_ + offset + i]} << (8 * i);
    }
    return value;
}

std::string ByteFields::text(std::uint32_t offset, std::uint32_t length) const {
    if (!holds(offset, length)) return {};
    // Padding is trimmed before unprintable bytes are replaced, so trailing zeros vanish while
    // inner ones become dots.
    std::string text(reinterpret_cast<const char*>(bytes_.data() + base_ + offset), length);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '.';
    }
    return text;
}

bool ByteFields::holds(std::uint32_t offset, std::uint32_t length) const {
    // Summed in 64 bits, so a large offset cannot wrap round and pass.
    return std::uint64_t{base_} + offset + length <= bytes_.size();
}

std::span<const std::uint8_t> ByteFields::span(std::uint32_t offset, std::uint32_t length) const {
    if (!holds(offset, length)) return {};
    return bytes_.subspan(base_ + offset, length);
}

void ByteFields::add(Structure& structure, Words name, std::uint32_t offset, std::uint32_t length,
                     Words meaning, std::optional<std::uint64_t> target) const {
    if (!holds(offset, length)) return;
    Field field;
    field.name = std::move(name);
    // Stored from the start of the bytes, not from base_.
    field.offset = base_ + offset;
    field.length = length;
    field.raw = hexBytes(span(offset, length));
    field.meaning = std::move(meaning);
    field.target = target;
    structure.fields.push_back(std::move(field));
}
