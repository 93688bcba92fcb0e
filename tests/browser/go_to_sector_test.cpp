// Ctrl+G and its 转到扇区 window: a sector number (in hex after 0x, as on
// the command line) or a byte offset after an @ goes to that sector as
// locating does; the sectors after the last whole cylinder
// are reached this way and in sector mode, and the position edits say they
// lie outside the cylinders instead of showing another sector's address.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "browser/go_to_sector_dialog.h"
#include "tests/browser/form_fixture.h"
#include "widgets/strict_scroll_bar.h"

namespace {

using testing::ElementsAre;

const QString kOutside = QString::fromUtf8(kOutsideCylindersText);
constexpr char kNotAnAddress[] =
    "请输入扇区号（十进制数，或以 0x 开头的十六进制数），或以 @ 开头的字节偏移（如 @0x1BE）。";

// 2 cylinders of 4 heads of 5 sectors (40 sectors), then 7 sectors more.
class GoToSector : public MainFormTest {
protected:
    TFmMain& openWithTail() {
        FakeDrive drive = FakeDrive::withGeometry(2, 4, 5, 512);
        drive.sizeBytes += 7 * 512;
        device.addDrive(drivePathOf(0), std::move(drive));
        TFmMain& fm = open();
        showActive();
        device.clearCalls();
        return fm;
    }
    std::vector<std::uint64_t> sectorsRead() const {
        std::vector<std::uint64_t> sectors;
        for (const std::uint64_t offset : reads()) sectors.push_back(offset / 512);
        return sectors;
    }
    // Ctrl+G, the text typed over what the box holds, and 转到 pressed.
    void goTo(TFmMain& fm, const QString& text) {
        QTest::keyClick(&fm, Qt::Key_G, Qt::ControlModifier);
        ASSERT_NE(fm.FmGoTo, nullptr);
        ASSERT_TRUE(fm.FmGoTo->isVisible());
        fm.FmGoTo->EdtGoTo->setText(text);
        QTest::mouseClick(fm.FmGoTo->BtnGo, Qt::LeftButton);
    }
    QStringList position(const TFmMain& fm) const {
        return {fm.EdtCurCdr->text(), fm.EdtCurTrk->text(), fm.EdtCurStr->text(),
                fm.EdtCurPos->text()};
    }
};

TEST_F(GoToSector, SectorsAndByteOffsetsGoWhereTheyName) {
    TFmMain& fm = openWithTail();
    const struct {
        const char* text;
        std::uint64_t sector;
        QStringList shown;
    } cases[] = {
        {"27", 27, {"1", "1", "3", "27"}},
        {"@0x200", 1, {"0", "0", "2", "1"}},
        {"0x1B", 27, {"1", "1", "3", "27"}},
        {"@0x1BE", 0, {"0", "0", "1", "0"}},
        {"@20480", 40, {kOutside, kOutside, kOutside, "40"}},
        {"0x2E", 46, {kOutside, kOutside, kOutside, "46"}},
        {"39", 39, {"1", "3", "5", "39"}},
    };
    for (const auto& c : cases) {
        device.clearCalls();
        goTo(fm, c.text);
        EXPECT_THAT(sectorsRead(), ElementsAre(c.sector)) << c.text;
        EXPECT_EQ(fm.ViewLba, c.sector) << c.text;
        EXPECT_EQ(position(fm), c.shown) << c.text;
        EXPECT_FALSE(fm.FmGoTo->isVisible()) << c.text;
    }
    // From cylinder mode too: locating goes back to sector mode.
    fm.StlCdr->setChecked(true);
    goTo(fm, "45");
    EXPECT_EQ(sectorsRead().back(), 45u);
    EXPECT_FALSE(fm.StlCdr->isChecked());
    EXPECT_EQ(fm.SclBar->Position(), 46);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(GoToSector, WhatNamesNoSectorOfTheDriveIsRefusedAndTheWindowStays) {
    TFmMain& fm = openWithTail();
    const struct {
        const char* text;
        const char* box;
    } cases[] = {
        {"47", "扇区号 47 超出范围(0 - 46)。"},
        {"0x2F", "扇区号 47 超出范围(0 - 46)。"},
        {"@0x5E00", "扇区号 47 超出范围(0 - 46)。"},
        {"0x200", "扇区号 512 超出范围(0 - 46)。"},
        {"abc", kNotAnAddress},
        {"20480B", kNotAnAddress},
    };
    for (const auto& c : cases) {
        boxes.shown.clear();
        goTo(fm, c.text);
        ASSERT_EQ(boxes.shown.size(), 1u) << c.text;
        EXPECT_EQ(boxes.shown[0].text.toStdString(), c.box);
        EXPECT_TRUE(fm.FmGoTo->isVisible()) << c.text;
        fm.FmGoTo->reject();
    }
    EXPECT_TRUE(sectorsRead().empty());
}

// In sector mode the scroll bar reaches the last sector; the edits tell the
// truth at every step and passing through them checks nothing.
TEST_F(GoToSector, SectorModeReachesTheLastSectorAndTheEditsTellTheTruth) {
    TFmMain& fm = openWithTail();
    EXPECT_EQ(fm.SclBar->Max(), 47);
    fm.SclBar->setPosition(47);
    EXPECT_EQ(fm.ViewLba, 46u);
    EXPECT_EQ(position(fm), (QStringList{kOutside, kOutside, kOutside, "46"}));
    EXPECT_NE(fm.EdtCurCdr->accessibleDescription().indexOf("46"), -1);

    fm.EdtCurCdr->setFocus();
    QTest::keyClick(fm.EdtCurCdr, Qt::Key_Tab);
    QTest::keyClick(fm.EdtCurTrk, Qt::Key_Tab);
    EXPECT_TRUE(boxes.shown.empty()) << "the edits' exit checks ran";
    QTest::keyClick(fm.BtnRead, Qt::Key_Return);  // locates what is shown
    EXPECT_EQ(fm.ViewLba, 46u);

    fm.EdtCurCdr->setFocus();
    QTest::keyClick(fm.EdtCurCdr, Qt::Key_Up);
    EXPECT_EQ(fm.EdtCurCdr->text(), "1");  // the last cylinder, never a wrapped number

    fm.SclBar->setPosition(40);
    EXPECT_EQ(position(fm), (QStringList{"1", "3", "5", "39"}));
    EXPECT_TRUE(fm.EdtCurCdr->accessibleDescription().isEmpty());
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
