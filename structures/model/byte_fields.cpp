#include "structures/model/byte_fields.h"

#include <array>
#include <cstdio>

std::uint64_t ByteFields::number(std::uint32_t offset, std::uint32_t length) const {
    if (!holds(offset, length)) return 0;
    std::uint64_t value = 0;
    for (std::uint32_t i = 0; i < length && i < 8; ++i) {
        value |= std::uint64_t{bytes_[base_ + offset + i]} << (8 * i);
    }
    return value;
}

std::string ByteFields::text(std::uint32_t offset, std::uint32_t length) const {
    if (!holds(offset, length)) return {};
    std::string text(reinterpret_cast<const char*>(bytes_.data() + base_ + offset), length);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '.';
    }
    return text;
}

bool ByteFields::holds(std::uint32_t offset, std::uint32_t length) const {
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
    field.offset = base_ + offset;
    field.length = length;
    field.raw = hexBytes(span(offset, length));
    field.meaning = std::move(meaning);
    field.target = target;
    structure.fields.push_back(std::move(field));
}

std::string hexBytes(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::uint8_t byte : bytes) {
        if (!text.empty()) text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::optional<Words> sectorsSize(std::uint64_t sectors, std::uint32_t sectorSize) {
    if (sectorSize == 0 || sectors > UINT64_MAX / sectorSize) return std::nullopt;
    return sizeWords(sectors * sectorSize);
}

Words sizeWords(std::uint64_t bytes) {
    if (bytes >= 1024) return literal(binarySize(bytes));
    return bytes == 1 ? say(SV_WORDS("partition-table", "1 byte"))
                      : say(SV_WORDS("partition-table", "%1 bytes"), {numeral(bytes)});
}

Words sectorsWords(std::uint64_t sectors, std::uint32_t sectorSize) {
    const auto size = sectorsSize(sectors, sectorSize);
    if (sectors == 1) {
        return size ? say(SV_WORDS("partition-table", "1 sector, %1"), {*size})
                    : say(SV_WORDS("partition-table", "1 sector"));
    }
    return size ? say(SV_WORDS("partition-table", "%1 sectors, %2"), {numeral(sectors), *size})
                : say(SV_WORDS("partition-table", "%1 sectors"), {numeral(sectors)});
}

std::string hexNumber(std::uint64_t value, int width) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llX", width, static_cast<unsigned long long>(value));
    return text;
}

std::string dashedSerial(std::uint32_t serial) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X-%04X", serial >> 16, serial & 0xFFFF);
    return text;
}

std::string labelText(const std::string& label) {
    return label.empty() ? "none" : "\"" + label + "\"";
}

Words labelWords(const std::string& label) {
    return label.empty() ? say(SV_WORDS("partition-table", "none")) : literal(labelText(label));
}
