#include "widgets/result_list_box.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "disk/result_line.h"
#include "platform/code_page.h"

namespace {

class ResultListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        list.OnClick = [this] { clicks.push_back(list.ItemIndex()); };
        list.resize(423, 153);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    void clickRow(int row) {
        list.scrollTo(list.item(row).index());
        const QRect rect = list.visualItemRect(list.item(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    }

    ResultListBox list;
    std::vector<int> clicks;
};

// Lines show only once committed, all of them in one row insertion, as
// Unicode, with their GBK bytes kept for the jump back.
TEST_F(ResultListBoxTest, CommittedLinesShowInOneInsertion) {
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    list.append(FormatResultLine(0, 0, 1));
    list.append(FormatResultLine(1234, 5, 63));
    EXPECT_EQ(list.count(), 0);
    list.commitRows();
    list.commitRows();  // nothing new: no insertion
    EXPECT_EQ(inserted.count(), 1);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(1)->text(),
              QString::fromStdString(gbkToUtf8(FormatResultLine(1234, 5, 63))));
    EXPECT_EQ(list.item(1)->data(Qt::UserRole).toByteArray().toStdString(),
              FormatResultLine(1234, 5, 63));
    EXPECT_EQ(list.lines().gbkLine(0), FormatResultLine(0, 0, 1));
    EXPECT_EQ(list.ItemIndex(), -1);
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

// Only the user's change of row clicks; code that sets the row never does.
TEST_F(ResultListBoxTest, OnClickFiresOnlyForTheUsersChangeOfRow) {
    for (std::uint32_t h = 0; h < 3; ++h) list.append(FormatResultLine(0, h, 1));
    list.commitRows();
    list.setItemIndex(1);
    EXPECT_TRUE(clicks.empty());
    clickRow(2);
    clickRow(2);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(clicks, (std::vector<int>{2, 1}));
}

// A million hits are held, scrolled to the end and the last one clicked, and
// rows keep one height however many there are.
TEST_F(ResultListBoxTest, HoldsAMillionHitsAndTheLastOneClicks) {
    constexpr int kHits = 1'000'000;
    for (int n = 0; n < kHits; ++n) {
        list.append(FormatResultLine(static_cast<std::uint32_t>(n / 255), n % 255, 1));
        if (n % 100'000 == 0) list.commitRows();  // pumps during the scan
    }
    list.commitRows();
    ASSERT_EQ(list.count(), kHits);
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    clickRow(kHits - 1);
    EXPECT_EQ(clicks, std::vector<int>{kHits - 1});
    EXPECT_EQ(list.item(kHits - 1)->data(Qt::UserRole).toByteArray().toStdString(),
              FormatResultLine((kHits - 1) / 255, (kHits - 1) % 255, 1));
    EXPECT_EQ(list.visualItemRect(list.item(kHits - 1)).height(),
              std::max(16, list.fontMetrics().height()));
}

}  // namespace
