/*
 * Drives a three-item list with keys, mouse and focus changes, and checks when OnClick fires. The
 * fixture's handler stores the item index it sees at each call, so clicks holds both how often the
 * handler ran and which row was selected then. Selecting from code and taking focus must leave it
 * empty.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "widgets/click_list_box.h"

namespace {

class ClickListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"sda", "sdb", "sdc"}) list.addItem(QString::fromLatin1(name));
        list.OnClick = [this] { clicks.push_back(list.ItemIndex()); };
        list.resize(180, 120);
        list.show();
        // Key presses and focus changes depend on an active window, so being merely visible is not
        // enough.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    }

    void ClickRow(int row) {
        const QRect rect = list.visualItemRect(list.item(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    }

    ClickListBox list;
    std::vector<int> clicks;
};

TEST_F(ClickListBoxTest, StartsWithNothingSelected) {
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("sdc"));
    EXPECT_EQ(list.ItemIndex(), -1);
}

TEST_F(ClickListBoxTest, SetItemIndexSelectsWithoutOnClick) {
    list.setItemIndex(1);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_TRUE(list.item(1)->isSelected());
    // An index of -1 means no item, and setting it must remove the visible selection too.
    list.setItemIndex(-1);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_TRUE(list.selectedItems().isEmpty());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ClickListBoxTest, ArrowKeysFireOnClickOncePerMove) {
    list.setItemIndex(0);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(clicks, std::vector<int>{1});
    QTest::keyClick(&list, Qt::Key_Down);
    // The selection cannot move further, so this press adds nothing to clicks.
    QTest::keyClick(&list, Qt::Key_Down);  // already on the last item
    EXPECT_EQ(clicks, (std::vector<int>{1, 2}));
    EXPECT_TRUE(list.item(2)->isSelected());
}

TEST_F(ClickListBoxTest, MouseClickFiresOnlyForAnotherItem) {
    list.setItemIndex(0);
    ClickRow(2);
    // The row is already selected, so the second click is silent.
    ClickRow(2);
    EXPECT_EQ(clicks, std::vector<int>{2});
    EXPECT_EQ(list.ItemIndex(), 2);
}

TEST_F(ClickListBoxTest, TabbingInSelectsNothing) {
    // Showing the window may already have given the list focus; dropping it makes the next call a
    // real focus change.
    list.clearFocus();
    list.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list.hasFocus());
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_TRUE(clicks.empty());
    // With nothing selected, the first Down lands on row 0 rather than skipping to row 1.
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(clicks, std::vector<int>{0});
}

}  // namespace
