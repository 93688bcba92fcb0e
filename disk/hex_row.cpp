#include "disk/hex_row.h"

#include "disk/number_text.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr int kOffsetDigits = sizeof(HexRow::OffsetText) - 2;  // 12, then ':' and NUL

// "%I64X:" filled with '0' to 13 characters or cut to its last 13 is always
// the low 12 hex digits and a colon; written in place, as rows are made for
// every refresh.
void writeOffsetText(std::uint64_t byteOffset, char* out) {
    for (int i = kOffsetDigits - 1; i >= 0; --i) {
        out[i] = kHexDigits[byteOffset & 0xF];
        byteOffset >>= 4;
    }
    out[kOffsetDigits] = ':';
    out[kOffsetDigits + 1] = '\0';
}

char shownCharacter(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x7F ? static_cast<char>(byte) : '.';
}

}  // namespace

std::string offsetText(std::uint64_t byteOffset) {
    char text[sizeof(HexRow::OffsetText)];
    writeOffsetText(byteOffset, text);
    return text;
}

HexRow formatHexRow(const std::uint8_t* bytes, std::uint64_t byteOffset) {
    HexRow row;
    writeOffsetText(byteOffset, row.OffsetText);
    char* hex = row.HexText;
    for (std::uint32_t i = 0; i < kBytesPerRow; ++i) {
        writeHexByte(bytes[i], hex);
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
