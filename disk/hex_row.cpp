#include "disk/hex_row.h"

#include <algorithm>
#include <cstring>

#include "disk/number_text.h"

namespace {

constexpr std::size_t kOffsetChars = sizeof(HexRow::OffsetText) - 1;

char shownCharacter(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x7F ? static_cast<char>(byte) : '.';
}

}  // namespace

std::string OffsetText(std::uint64_t byteOffset) {
    const std::string text = FormatI64XColon(byteOffset);
    if (text.size() <= kOffsetChars) return std::string(kOffsetChars - text.size(), '0') + text;
    return text.substr(text.size() - kOffsetChars);
}

HexRow FormatHexRow(const std::uint8_t* bytes, std::uint64_t byteOffset) {
    HexRow row;
    const std::string offset = OffsetText(byteOffset);
    std::memcpy(row.OffsetText, offset.c_str(), sizeof row.OffsetText);

    char* hex = row.HexText;
    for (std::uint32_t i = 0; i < kBytesPerRow; ++i) {
        FormatHexByteSpace(bytes[i], hex);
        hex += 3;
        if (i == 7) {
            *hex++ = '-';
            *hex++ = ' ';
        }
        row.AsciiText[i] = shownCharacter(bytes[i]);
    }
    *hex = '\0';
    row.AsciiText[kBytesPerRow] = '\0';
    return row;
}
