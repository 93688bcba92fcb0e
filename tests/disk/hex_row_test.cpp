/*
 * Checks how a sector is cut into rows of 16 bytes, each with an offset, a hex and a character
 * column. The tests go from the offset text alone, through one formatted row, to whole sectors.
 * For these, rowsOf collects the rows that cutSectorIntoRows hands to its callback, in the order
 * they come.
 */
#include "disk/hex_row.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {

std::vector<HexRow> rowsOf(const std::vector<std::uint8_t>& sector, std::uint64_t offset) {
    std::vector<HexRow> rows;
    cutSectorIntoRows(sector, offset, [&](const HexRow& row) { rows.push_back(row); });
    return rows;
}

// Twelve digits hold 48 bits, so 0x123456789ABCDEF0 loses its leading 1234.
TEST(OffsetText, AlwaysTwelveHexDigitsAndAColon) {
    const struct {
        std::uint64_t offset;
        const char* text;
    } cases[] = {{0, "000000000000:"},
                 {0x3F0, "0000000003F0:"},
                 {0xFFFFFFFFFFFFull, "FFFFFFFFFFFF:"},
                 {1ull << 48, "000000000000:"},  // high digits are lost
                 {0x123456789ABCDEF0ull, "56789ABCDEF0:"}};
    for (const auto& c : cases) EXPECT_EQ(offsetText(c.offset), c.text) << c.offset;
}

TEST(formatHexRow, FieldsHaveTheirExactLengths) {
    std::uint8_t bytes[16];
    std::iota(bytes, bytes + 16, 0);
    const HexRow row = formatHexRow(bytes, 0x200);
    EXPECT_STREQ(row.OffsetText, "000000000200:");
    EXPECT_STREQ(row.HexText, "00 01 02 03 04 05 06 07 - 08 09 0A 0B 0C 0D 0E 0F ");
    // Sixteen bytes at three characters each make 48, and the "- " in the middle adds two.
    EXPECT_EQ(std::strlen(row.HexText), 50u);
    EXPECT_EQ(std::strlen(row.AsciiText), 16u);
}

TEST(formatHexRow, ShowsOnly0x20To0x7FAsCharacters) {
    const std::uint8_t bytes[16] = {0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xFF, 'A',  0x00,
                                    0xD6, 0xF9, 'z',  '0',  0x55, 0xAA, 0x09, 0x0A};
    const HexRow row = formatHexRow(bytes, 0);
    // 0x7F is shown as itself, while each byte from 0x80 up gives a dot. The dot after \x7F also
    // ends the escape: a hex digit there would be read as part of it.
    EXPECT_STREQ(row.AsciiText, ". ~\x7F..A...z0U...");
    EXPECT_STREQ(row.HexText, "1F 20 7E 7F 80 FF 41 00 - D6 F9 7A 30 55 AA 09 0A ");
}

TEST(cutSectorIntoRows, ASectorAtSectorOneStartsAt0x200) {
    std::vector<std::uint8_t> sector(512, 0);
    sector[510] = 0x55;
    sector[511] = 0xAA;
    const auto rows = rowsOf(sector, 512);
    ASSERT_EQ(rows.size(), 32u);
    EXPECT_STREQ(rows.front().OffsetText, "000000000200:");
    EXPECT_STREQ(rows[1].OffsetText, "000000000210:");
    // The last of 32 rows starts 31 * 16 = 496 bytes in, and 512 + 496 is 0x3F0.
    EXPECT_STREQ(rows.back().OffsetText, "0000000003F0:");
    EXPECT_STREQ(rows.back().HexText, "00 00 00 00 00 00 00 00 - 00 00 00 00 00 00 55 AA ");
    EXPECT_STREQ(rows.back().AsciiText, "..............U.");
}

TEST(cutSectorIntoRows, OnlyCompleteRowsAreShown) {
    const struct {
        std::size_t sectorSize, rows;
    } cases[] = {{4096, 256}, {520, 32}, {8, 0}, {0, 0}, {16, 1}, {31, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(rowsOf(std::vector<std::uint8_t>(c.sectorSize, 0x41), 0).size(), c.rows)
            << c.sectorSize;
    }
    std::vector<std::uint8_t> sector(520);
    // The byte values wrap after 255, so offsets 496 to 511 hold F0 to FF. The eight bytes after
    // them fill no row and are left out.
    std::iota(sector.begin(), sector.end(), 0);
    EXPECT_STREQ(rowsOf(sector, 0).back().HexText,
                 "F0 F1 F2 F3 F4 F5 F6 F7 - F8 F9 FA FB FC FD FE FF ");
}

TEST(cutSectorIntoRows, TheRunningOffsetIsSixtyFourBit) {
    // The product is 0x1FFFFFFFE00; cut to 32 bits it would start at FFFFFE00.
    const auto rows = rowsOf(std::vector<std::uint8_t>(512), 4294967295ull * 512);
    EXPECT_STREQ(rows.front().OffsetText, "01FFFFFFFE00:");
    EXPECT_STREQ(rows.back().OffsetText, "01FFFFFFFFF0:");
}

}  // namespace
