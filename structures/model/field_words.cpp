/*
 * Turns stored values into the text shown for them, either plain strings or typed Words that can
 * still be translated. The sector wording is layered: sectorsWords asks sectorsSize for the size,
 * which passes the byte product to sizeWords, and an absent size only shortens the phrase. No
 * state is kept between calls.
 */
#include "structures/model/field_words.h"

#include <array>
#include <cstdio>

#include "disk/number_text.h"

std::string hexBytes(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::uint8_t byte : bytes) {
        // The space goes in front of every byte but the first, so none trails, and an empty span
        // gives an empty string.
        if (!text.empty()) text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::optional<Words> sectorsSize(std::uint64_t sectors, std::uint32_t sectorSize) {
    // Dividing the limit tests the product before it is made, since a wrapped one would pass for a
    // small size. The zero test comes first to keep that division defined.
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
    // The width leaves out the 0x and pads with zeros: 0x1F at width 4 gives 0x001F. A value with
    // more digits is printed whole.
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
