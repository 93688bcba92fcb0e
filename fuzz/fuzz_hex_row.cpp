// The hex view's rows: every complete 16 bytes of a sector of any size become
// one row whose three texts have their fixed lengths and give back exactly
// the bytes and the offset they were made from.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "disk/hex_row.h"
#include "disk/number_text.h"
#include "fuzz/fuzz_support.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lower case is never written
}

// "%I64X:" filled with '0' to 13 characters or cut to its last 13.
std::string expectedOffsetText(std::uint64_t offset) {
    char text[24];
    std::snprintf(text, sizeof text, "%" PRIX64 ":", offset);
    const std::string full = text;
    if (full.size() < 13) return std::string(13 - full.size(), '0') + full;
    return full.substr(full.size() - 13);
}

void checkRow(const HexRow& row, const std::uint8_t* bytes, std::uint64_t offset) {
    FUZZ_CHECK(std::strlen(row.OffsetText) == 13);
    FUZZ_CHECK(std::strlen(row.HexText) == 50);
    FUZZ_CHECK(std::strlen(row.AsciiText) == 16);
    FUZZ_CHECK(expectedOffsetText(offset) == row.OffsetText);
    FUZZ_CHECK(offsetText(offset) == row.OffsetText);
    for (int i = 0; i < 16; ++i) {
        const int at = 3 * i + (i >= 8 ? 2 : 0);
        const int high = hexValue(row.HexText[at]);
        const int low = hexValue(row.HexText[at + 1]);
        FUZZ_CHECK(high >= 0 && low >= 0);
        FUZZ_CHECK(high * 16 + low == bytes[i]);
        FUZZ_CHECK(row.HexText[at + 2] == ' ');
        const bool shown = bytes[i] >= 0x20 && bytes[i] <= 0x7F;
        FUZZ_CHECK(row.AsciiText[i] == (shown ? static_cast<char>(bytes[i]) : '.'));
    }
    FUZZ_CHECK(row.HexText[24] == '-' && row.HexText[25] == ' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint64_t offset = input.u64();
    const std::span<const std::uint8_t> sector = input.rest();

    std::size_t rows = 0;
    cutSectorIntoRows(sector, offset, [&](const HexRow& row) {
        checkRow(row, sector.data() + 16 * rows, offset + 16 * rows);
        ++rows;
    });
    FUZZ_CHECK(rows == sector.size() / 16);
    return 0;
}
