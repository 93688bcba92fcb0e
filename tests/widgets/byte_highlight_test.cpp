// The hex grid's byte highlight: where a byte's text lies, what is painted,
// and which byte a click lands on.
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <cstdint>

#include "disk/hex_row.h"
#include "widgets/byte_highlight.h"
#include "widgets/form_fonts.h"
#include "widgets/hex_grid.h"

namespace {

// Each byte takes three columns, two digits and a space, and the second half is shifted by the
// two-column separator. Byte 7 starts at 7 * 3 = 21, byte 8 at 8 * 3 + 2 = 26 and byte 15 at 15 *
// 3 + 2 = 47.
TEST(ByteHighlightTest, EachByteHasItsColumnsAndBack) {
    // Bytes 0 to 7, the "- " between the halves, bytes 8 to 15.
    EXPECT_EQ(hexTextColumnOf(0), 0);
    EXPECT_EQ(hexTextColumnOf(7), 21);
    EXPECT_EQ(hexTextColumnOf(8), 26);
    EXPECT_EQ(hexTextColumnOf(15), 47);
    for (int byte = 0; byte < 16; ++byte) {
        // The space after the digits belongs to the byte as well, so all three columns must map
        // back to it.
        for (int at = hexTextColumnOf(byte); at < hexTextColumnOf(byte) + 3; ++at)
            EXPECT_EQ(byteAtHexColumn(at), byte) << at;
        EXPECT_EQ(charTextColumnOf(byte), byte);
    }
    // Byte 7 ends at column 23 and byte 8 starts at 26, leaving 24 and 25 to the separator. Byte
    // 15 ends at 49, so 50 is past the text.
    EXPECT_EQ(byteAtHexColumn(24), std::nullopt);
    EXPECT_EQ(byteAtHexColumn(25), std::nullopt);
    EXPECT_EQ(byteAtHexColumn(50), std::nullopt);
    EXPECT_EQ(byteAtHexColumn(-1), std::nullopt);
}

// A grid as the main window lays it out, showing one 512-byte sector.
class HighlightedGrid : public testing::Test {
protected:
    HighlightedGrid() {
        grid.setFont(simSunFont());
        grid.resize(700, 620);
        // The arguments are the logical column, its width, and its least and greatest width.
        grid.setColumn(0, 118, 80, 150);
        grid.setColumn(1, 415, 100, 450);
        grid.setColumn(2, 145, 100, 200);
        grid.hexModel().setTextCallback([](const HexRow* row, int column) {
            if (!row) return QString();
            return QString::fromLatin1(column == 0   ? row->OffsetText
                                       : column == 1 ? row->HexText
                                                     : row->AsciiText);
        });
        std::vector<std::uint8_t> sector(512);
        // Values wrap after 255, so the second half of the sector repeats the first and only the
        // offsets tell such rows apart.
        for (std::size_t i = 0; i < sector.size(); ++i) sector[i] = static_cast<std::uint8_t>(i);
        grid.hexModel().BeginUpdate();
        cutSectorIntoRows(sector, 0, [this](const HexRow& row) { grid.hexModel().addRow(row); });
        grid.hexModel().EndUpdate();
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // Grabs the viewport without the headers, so that the picture shares its origin with the
    // rectangles visualRect returns.
    QImage shot() { return grid.viewport()->grab().toImage(); }

    // The rows whose hex cell carries the highlight's colour.
    std::vector<int> markedRows(const QImage& image, int column) {
        // Looks through the cell in the given column and stops at the first pixel of exactly the
        // highlight's colour. Cell rectangles are in logical pixels and the image in device
        // pixels, hence the scaling by the device pixel ratio.
        std::vector<int> rows;
        for (int row = 0; row < grid.hexModel().rowCount(); ++row) {
            const QRect cell = grid.visualRect(grid.hexModel().index(row, column));
            bool marked = false;
            for (int y = cell.top(); y <= cell.bottom() && !marked; ++y)
                for (int x = cell.left(); x <= cell.right() && !marked; ++x)
                    marked = image.pixelColor(x * image.devicePixelRatio(),
                                              y * image.devicePixelRatio()) == QColor(255, 214, 64);
            if (marked) rows.push_back(row);
        }
        return rows;
    }

    HexGrid grid;
};

TEST_F(HighlightedGrid, ClearedItPaintsAsNeverSet) {
    const QImage before = shot();
    grid.setHighlight(0x1CE, 16);
    // Proves that the highlight changes the picture at all; without this the equality after
    // clearing could hold for nothing.
    EXPECT_NE(shot(), before);
    grid.clearHighlight();
    EXPECT_FALSE(grid.hasHighlight());
    EXPECT_EQ(shot(), before);
    EXPECT_EQ(grid.accessibleDescription(), QString());
}

TEST_F(HighlightedGrid, TheRunIsPaintedInTheRowsItCoversAndReadAloud) {
    grid.setHighlight(0x1CE, 16);  // the second partition entry
    const QImage image = shot();
    // Sixteen bytes from 0x1CE end at 0x1DD: two lie in row 0x1C and fourteen in row 0x1D. The hex
    // and character columns are both marked, the offset column is not.
    EXPECT_EQ(markedRows(image, 1), (std::vector<int>{0x1C, 0x1D}));
    EXPECT_EQ(markedRows(image, 2), (std::vector<int>{0x1C, 0x1D}));
    EXPECT_EQ(markedRows(image, 0), std::vector<int>{});
    // The spoken range names the last byte itself: 0x1CE + 16 - 1 = 0x1DD.
    EXPECT_EQ(grid.accessibleDescription(), QStringLiteral("已标出字节 0x1CE–0x1DD"));
}

TEST_F(HighlightedGrid, AClickNamesTheByteUnderIt) {
    QSignalSpy clicked(&grid, &HexGrid::byteClicked);
    const QFontMetrics metrics(grid.font());
    // Byte 14 of row 0x1B0 in the hex column, and byte 3 of row 2 in the characters.
    const QRect hexCell = grid.visualRect(grid.hexModel().index(0x1B, 1));
    const QString hex = grid.hexModel().index(0x1B, 1).data().toString();
    // Byte 14 starts at text column 14 * 3 + 2 = 44. The width of the 44 characters before it,
    // plus one digit, puts the click between its two digits. The 4 is the gap between the cell's
    // edge and its text, and must agree with how the grid places text.
    const int hexX = hexCell.left() + 4 + metrics.horizontalAdvance(hex.left(hexTextColumnOf(14))) +
                     metrics.horizontalAdvance(QStringLiteral("0"));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(hexX, hexCell.center().y()));
    const QRect charCell = grid.visualRect(grid.hexModel().index(2, 2));
    const QString chars = grid.hexModel().index(2, 2).data().toString();
    // Two pixels into the fourth character, so the click does not fall on the border with the one
    // before.
    const int charX = charCell.left() + 4 + metrics.horizontalAdvance(chars.left(3)) + 2;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(charX, charCell.center().y()));
    ASSERT_EQ(clicked.count(), 2);
    // Row 0x1B starts at 0x1B0, and 14 more is 0x1BE; the second click gives 2 * 16 + 3 = 0x23.
    EXPECT_EQ(clicked[0][0].value<std::uint32_t>(), 0x1BEu);
    EXPECT_EQ(clicked[1][0].value<std::uint32_t>(), 0x23u);
}

}  // namespace
