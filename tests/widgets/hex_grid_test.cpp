/*
 * Tests the hex grid in two layers: the model alone, with its update brackets, bounds and signals,
 * and then the widget with its columns and row heights. Both get their rows from RowAt through
 * Fill and turn them into text with RowText, which the model calls back for a cell. Logical column
 * numbers are used throughout, so the meaning of a column does not depend on where it is shown.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <cstdint>
#include <utility>
#include <vector>

#include "disk/hex_row.h"
#include "widgets/form_fonts.h"
#include "widgets/hex_grid.h"

namespace {

// The bytes run from 0x41, so the character text of every such row is "ABCDEFGHIJKLMNOP" and rows
// differ only by offset.
HexRow RowAt(std::uint64_t offset) {
    std::uint8_t bytes[kBytesPerRow] = {};
    for (std::uint32_t i = 0; i < kBytesPerRow; ++i) bytes[i] = static_cast<std::uint8_t>(i + 0x41);
    return formatHexRow(bytes, offset);
}

// The owner's callback as the main window writes it: one text per logical column.
QString RowText(const HexRow* row, int column) {
    if (!row) return {};
    switch (column) {
        case 0:
            return QString::fromLatin1(row->OffsetText);
        case 1:
            return QString::fromLatin1(row->HexText);
        case 2:
            return QString::fromLatin1(row->AsciiText);
        default:
            return {};
    }
}

// Replaces the contents inside one bracket, so views see a single reset; zero rows leaves the
// model empty.
void Fill(HexGridModel& model, int rows) {
    model.BeginUpdate();
    model.Clear();
    for (int i = 0; i < rows; ++i) model.addRow(RowAt(std::uint64_t{kBytesPerRow} * i));
    model.EndUpdate();
}

TEST(HexGridModelTest, NestedBracketsResetOnce) {
    HexGridModel model;
    Fill(model, 4);
    // The spies are attached after Fill, so its own reset is not counted.
    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    model.BeginUpdate();
    model.BeginUpdate();
    model.Clear();
    model.addRow(RowAt(0x200));
    model.EndUpdate();
    // The inner EndUpdate closes only its own bracket; the reset must wait for the outer one.
    EXPECT_EQ(reset.count(), 0);
    model.addRow(RowAt(0x210));
    model.EndUpdate();

    EXPECT_EQ(aboutToReset.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    ASSERT_EQ(model.rowCount(), 2);
    // The row added between the two EndUpdate calls is present, its offset written as twelve hex
    // digits and a colon.
    EXPECT_STREQ(model.row(1)->OffsetText, "000000000210:");
}

TEST(HexGridModelTest, NothingOutsideTheRows) {
    HexGridModel model;
    int calls = 0;
    model.setTextCallback([&](const HexRow* row, int column) {
        ++calls;
        return RowText(row, column);
    });
    Fill(model, 2);

    EXPECT_EQ(model.row(-1), nullptr);
    EXPECT_EQ(model.row(2), nullptr);
    EXPECT_FALSE(model.data(model.index(2, 0)).isValid());
    EXPECT_FALSE(model.data(model.index(0, 3)).isValid());
    EXPECT_FALSE(model.data(QModelIndex()).isValid());
    // Cells outside the two rows and three columns are turned away before the callback, so an
    // owner's callback is not asked about them.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::AccessibleTextRole).toString(),
              QStringLiteral("000000000010:"));
    // The display text and the accessible text each asked the callback once.
    EXPECT_EQ(calls, 2);
}

TEST(HexGridModelTest, PassesTheModelTester) {
    std::vector<QString> problems;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture; this static
    // pointer leads it to the local vector.
    static std::vector<QString>* sink = nullptr;
    sink = &problems;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& m) {
            if (context.category && QByteArray(context.category) == "qt.modeltest")
                sink->push_back(m);
        });
    {
        // The inner scope destroys the tester and the model while the handler is still installed,
        // so complaints made during destruction are caught too.
        HexGridModel model;
        model.setTextCallback(RowText);
        model.setColumnTitles(
            {QStringLiteral("Offset"), QStringLiteral("Hex"), QStringLiteral("Text")});
        // Warning mode makes the tester log its findings instead of aborting, which lets the
        // handler collect them.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        // Growing, emptying and refilling takes the tester through resets in both directions.
        Fill(model, 32);
        Fill(model, 0);
        Fill(model, 3);
    }
    qInstallMessageHandler(previous);
    // The streamed message is evaluated only if the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front().toStdString();
}

class HexGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.hexModel().setTextCallback([this](const HexRow* row, int column) {
            // Records the row and column of each request, so tests can see what painting asked
            // for.
            asked.emplace_back(row, column);
            return RowText(row, column);
        });
        grid.hexModel().setColumnTitles(
            {QStringLiteral("Offset"), QStringLiteral("Hex"), QStringLiteral("Text")});
        grid.setColumn(0, 118, 80, 150);
        grid.setColumn(1, 415, 100, 450);
        grid.setColumn(2, 145, 100, 200);
        Fill(grid.hexModel(), 4);
        grid.resize(700, 300);
    }

    HexGrid grid;
    std::vector<std::pair<const HexRow*, int>> asked;
};

TEST_F(HexGridTest, MovedColumnsStillAskForTheirLogicalColumn) {
    QHeaderView* header = grid.horizontalHeader();
    // The order on screen becomes hex, text, offset, while the logical numbers stay 0 for offset,
    // 1 for hex and 2 for text.
    header->moveSection(0, 2);  // offsets now shown last
    ASSERT_EQ(header->logicalIndex(2), 0);
    // Drops requests made during set-up, so that what follows comes from showing and painting.
    asked.clear();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.grab();

    bool offsetAsked = false;
    for (const auto& [row, column] : asked) {
        ASSERT_NE(row, nullptr);
        if (column == 0) offsetAsked = true;
    }
    EXPECT_TRUE(offsetAsked);
    // sectionViewportPosition takes the logical number, so this point lies in the offset column at
    // its new place, five pixels down in the first row.
    const QModelIndex lastShown = grid.indexAt(QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(lastShown.column(), 0);
    EXPECT_EQ(lastShown.data().toString(), QStringLiteral("000000000000:"));
}

TEST_F(HexGridTest, ColumnWidthsStayInTheirOwnLimits) {
    QHeaderView* header = grid.horizontalHeader();
    // Moving a column first shows that limits go with the logical column and not with the position
    // on screen.
    header->moveSection(0, 2);
    const struct {
        int column, requested, width;
    } cases[] = {
        {0, 300, 150}, {0, 20, 80},   {0, 120, 120}, {1, 500, 450},
        {1, 50, 100},  {2, 250, 200}, {2, 90, 100},  {2, 160, 160},
    };
    // Column 0 is limited to 80 to 150: asking for 300 gives 150, asking for 20 gives 80, and 120
    // is kept.
    for (const auto& c : cases) {
        header->resizeSection(c.column, c.requested);
        EXPECT_EQ(header->sectionSize(c.column), c.width)
            << "column " << c.column << " asked " << c.requested;
    }
    // The limits hold for the starting width as well: 40 is raised to the new least width of 50.
    grid.setColumn(1, 40, 50, 60);
    EXPECT_EQ(header->sectionSize(1), 50);
}

// Rows keep the grid's own 18 pixels for the 16-pixel face; a taller font
// gets rows of its line plus the grid line and a pixel, never clipped ones.
TEST_F(HexGridTest, RowsAreEighteenPixelsUnlessTheFontNeedsMore) {
    for (const int pixelSize : {16, 12, 30}) {
        QFont font = simSunFont();
        font.setPixelSize(pixelSize);
        grid.setFont(font);
        const int line = QFontMetrics(font).height();
        // Only the 30-pixel face outgrows the fixed height; the 12-pixel one must not shrink the
        // rows below it.
        const int expected = pixelSize == 30 ? line + 2 : HexGrid::kRowHeight;
        EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), expected) << pixelSize;
        // The default size and the height of a row already present must both follow the font.
        EXPECT_EQ(grid.rowHeight(0), expected) << pixelSize;
        EXPECT_LE(line + 2, grid.rowHeight(0)) << pixelSize;
    }
    // After all three fonts the header still has its fixed height.
    EXPECT_EQ(grid.horizontalHeader()->height(), HexGrid::kHeaderHeight);
}

}  // namespace
