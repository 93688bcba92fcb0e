#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <tuple>

#include "disk/hex_row.h"

#include "tests/browser/form_fixture.h"
#include "widgets/strict_scroll_bar.h"
#include "widgets/up_down.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const QString kRefused = QString::fromUtf8(kKeyRefusedText);

class PositionControls : public MainFormTest {
protected:
    // A drive of 3 cylinders, 4 heads and 5 sectors per track; 60 sectors.
    TFmMain& openSmallDrive() {
        addDrive(0, 3, 4, 5);
        TFmMain& fm = open();
        showActive();
        device.clearCalls();
        return fm;
    }
    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->setText(text);
    }
    std::vector<std::uint64_t> sectorsRead() const {
        std::vector<std::uint64_t> sectors;
        for (const std::uint64_t offset : reads()) sectors.push_back(offset / 512);
        return sectors;
    }
};

TEST_F(PositionControls, TypingLagsOneKeyBehindTheText) {
    TFmMain& fm = openSmallDrive();
    fm.EdtCurTrk->setFocus();
    QTest::keyClick(fm.EdtCurTrk, Qt::Key_End);  // refused, but moves the caret
    QTest::keyClicks(fm.EdtCurTrk, "23");
    EXPECT_EQ(fm.EdtCurTrk->text(), "23");
    EXPECT_EQ(state.CurHead, 2u);  // the text before the 3
    EXPECT_EQ(fm.EdtCurPos->text(), "10");
    QTest::keyClick(fm.EdtCurTrk, Qt::Key_Shift);
    EXPECT_EQ(state.CurHead, 23u);  // beyond the drive: only the exit check tests limits
    EXPECT_EQ(fm.EdtCurPos->text(), "115");
    EXPECT_THAT(sectorsRead(), IsEmpty());  // typing never reads
}

// A key that re-reads the edit writes back the text it already holds, so the
// caret keeps the place the key moved it to: Left and Right walk through the
// digits instead of jumping to the end.
TEST_F(PositionControls, ArrowKeysMoveTheCaretThroughTheDigits) {
    TFmMain& fm = openSmallDrive();
    type(fm.EdtCurCdr, "1234");
    fm.EdtCurCdr->setCursorPosition(4);
    QTest::keyClick(fm.EdtCurCdr, Qt::Key_Left);
    QTest::keyClick(fm.EdtCurCdr, Qt::Key_Left);
    EXPECT_EQ(fm.EdtCurCdr->cursorPosition(), 2);
    QTest::keyClick(fm.EdtCurCdr, Qt::Key_Right);
    EXPECT_EQ(fm.EdtCurCdr->cursorPosition(), 3);
    EXPECT_EQ(fm.EdtCurCdr->text(), "1234");
    EXPECT_EQ(state.CurCylinder, 1234u);
}

TEST_F(PositionControls, StepKeysStopAtTheDrivesLimits) {
    TFmMain& fm = openSmallDrive();
    const struct {
        QLineEdit* edit;
        const char* start;
        Qt::Key key;
        const char* shown;
    } cases[] = {
        {fm.EdtCurCdr, "2", Qt::Key_Up, "2"},
        {fm.EdtCurCdr, "1", Qt::Key_PageUp, "2"},
        {fm.EdtCurCdr, "0", Qt::Key_Down, "0"},
        {fm.EdtCurCdr, "9", Qt::Key_Up, "2"},
        {fm.EdtCurCdr, "9", Qt::Key_PageDown, "8"},  // beyond: only one less
        {fm.EdtCurTrk, "3", Qt::Key_Up, "3"},
        {fm.EdtCurTrk, "0", Qt::Key_PageDown, "0"},
        {fm.EdtCurStr, "5", Qt::Key_Up, "5"},
        {fm.EdtCurStr, "1", Qt::Key_Down, "1"},
        {fm.EdtCurStr, "0", Qt::Key_Down, "4294967295"},
    };
    for (const auto& c : cases) {
        type(c.edit, c.start);
        QTest::keyClick(c.edit, Qt::Key_Shift);  // the field takes the text
        QTest::keyClick(c.edit, c.key);
        EXPECT_EQ(c.edit->text(), c.shown)
            << c.edit->objectName().toStdString() << " from " << c.start;
    }
    // 4294967295 does not read back as a number: the sector's default applies.
    QTest::keyClick(fm.EdtCurStr, Qt::Key_Shift);
    EXPECT_EQ(fm.EdtCurStr->text(), "1");
}

TEST_F(PositionControls, AStepStartsFromTheFieldNotFromTheText) {
    TFmMain& fm = openSmallDrive();
    fm.EdtCurCdr->setFocus();
    QTest::keyClick(fm.EdtCurCdr, Qt::Key_1);  // the field re-reads "0"
    EXPECT_EQ(fm.EdtCurCdr->text(), "01");
    QTest::keyClick(fm.EdtCurCdr, Qt::Key_Up);
    EXPECT_EQ(fm.EdtCurCdr->text(), "1");
    EXPECT_EQ(fm.EdtCurCdr->cursorPosition(), 1);  // the caret at the end
}

TEST_F(PositionControls, RefusedKeysShowTheHintWhileTheEditStillTakesThem) {
    TFmMain& fm = openSmallDrive();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* textAfter;
    } cases[] = {{Qt::Key_A, Qt::NoModifier, "12a"},
                 {Qt::Key_5, Qt::KeypadModifier, "125"},
                 {Qt::Key_Return, Qt::NoModifier, "12"},
                 {Qt::Key_Home, Qt::NoModifier, "12"}};
    for (const auto& c : cases) {
        type(fm.EdtCurCdr, "12");
        fm.EdtCurChange();
        const DriveState before = state;
        const int pumps = boxes.processCount;
        QTest::keyClick(fm.EdtCurCdr, c.key, c.modifiers);
        EXPECT_EQ(fm.EdtCurPos->text(), kRefused) << c.key;
        EXPECT_EQ(fm.EdtCurCdr->text(), c.textAfter) << c.key;
        EXPECT_EQ(boxes.processCount, pumps + 1);
        EXPECT_EQ(state.CurCylinder, before.CurCylinder);
        EXPECT_EQ(QApplication::focusWidget(), fm.EdtCurCdr);
    }
    type(fm.EdtCurCdr, "12");
    fm.EdtCurCdr->setCursorPosition(0);
    QTest::keyClick(fm.EdtCurCdr, Qt::Key_Delete);
    EXPECT_EQ(fm.EdtCurCdr->text(), "2");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PositionControls, TextsThatAreNoNumberTakeTheDefaults) {
    TFmMain& fm = openSmallDrive();
    const struct {
        QLineEdit* edit;
        const char* text;
        const char* field;
    } cases[] = {{fm.EdtCurTrk, "  2", "2"}, {fm.EdtCurTrk, "2 ", "0"},
                 {fm.EdtCurStr, "3 ", "1"},  {fm.EdtCurCdr, "99999999999", "0"},
                 {fm.EdtCurCdr, "$2", "2"},  {fm.EdtCurStr, "", "1"}};
    for (const auto& c : cases) {
        type(c.edit, c.text);
        QTest::keyClick(c.edit, Qt::Key_Right);
        EXPECT_EQ(c.edit->text(), c.field) << '"' << c.text << '"';
    }
}

TEST_F(PositionControls, TheExitCheckRefusesValuesBeyondTheDrive) {
    TFmMain& fm = openSmallDrive();
    const struct {
        QLineEdit* edit;
        const char* text;
        const char* message;  // empty when accepted
        const char* textAfter;
    } cases[] = {
        {fm.EdtCurCdr, "-1", "柱面号输入值 -1 超出范围(0 - 2)。", "-1"},
        {fm.EdtCurCdr, "3", "柱面号输入值 3 超出范围(0 - 2)。", "3"},
        {fm.EdtCurCdr, "abc", "", "0"},
        {fm.EdtCurCdr, "002", "", "2"},
        {fm.EdtCurTrk, "4", "磁道号输入值 4 超出范围(0 - 3)。", "4"},
        {fm.EdtCurStr, "", "扇区号输入值 0 超出范围(1 - 5)。", ""},
        {fm.EdtCurStr, "6", "扇区号输入值 6 超出范围(1 - 5)。", "6"},
        {fm.EdtCurStr, "5", "", "5"},
    };
    for (const auto& c : cases) {
        boxes.shown.clear();
        type(c.edit, c.text);
        QTest::keyClick(c.edit, Qt::Key_Tab);
        if (*c.message) {
            ASSERT_EQ(boxes.shown.size(), 1u) << c.text;
            EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes.shown[0].caption, "提示");
            EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Warning);
            EXPECT_EQ(QApplication::focusWidget(), c.edit) << c.text;
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << c.text;
            EXPECT_NE(QApplication::focusWidget(), c.edit) << c.text;
        }
        EXPECT_EQ(c.edit->text(), c.textAfter) << c.text;
        c.edit->setText(c.edit == fm.EdtCurStr ? "1" : "0");  // lets the focus go on
    }
}

TEST_F(PositionControls, TwoRefusingEditsDoNotPassTheFocusBackAndForth) {
    TFmMain& fm = openSmallDrive();
    type(fm.EdtCurTrk, "7");
    fm.EdtCurCdr->setText("9");
    QTest::keyClick(fm.EdtCurTrk, Qt::Key_Backtab);  // towards the cylinder edit
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "磁道号输入值 7 超出范围(0 - 3)。");
    EXPECT_EQ(QApplication::focusWidget(), fm.EdtCurTrk);
}

// The mouse and the accelerator locate alike: the focused edit's exit check
// runs first, so a refused value locates nothing and a typed one is located.
TEST_F(PositionControls, TheExitCheckRunsBeforeAClickAndBeforeTheAccelerator) {
    TFmMain& fm = openSmallDrive();
    type(fm.EdtCurTrk, "9");
    QTest::mouseClick(fm.BtnRead, Qt::LeftButton);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_THAT(sectorsRead(), IsEmpty());
    EXPECT_EQ(QApplication::focusWidget(), fm.EdtCurTrk);

    QTest::keyClick(fm.EdtCurTrk, Qt::Key_R, Qt::AltModifier);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "磁道号输入值 9 超出范围(0 - 3)。");
    EXPECT_THAT(sectorsRead(), IsEmpty());
    EXPECT_EQ(QApplication::focusWidget(), fm.EdtCurTrk);

    // Typed key by key, the field lags one key behind the text; the
    // accelerator locates the text.
    fm.EdtCurTrk->clear();
    QTest::keyClicks(fm.EdtCurTrk, "2");
    QTest::keyClick(fm.EdtCurTrk, Qt::Key_R, Qt::AltModifier);
    EXPECT_THAT(sectorsRead(), ElementsAre(10));  // cylinder 0, head 2, sector 1
    EXPECT_EQ(fm.ViewLba, 10u);
    EXPECT_EQ(fm.EdtCurTrk->text(), "2");
    EXPECT_EQ(boxes.shown.size(), 2u);

    type(fm.EdtCurTrk, "1");
    QTest::mouseClick(fm.BtnRead, Qt::LeftButton);
    EXPECT_THAT(sectorsRead(), ElementsAre(10, 5));
}

// Twelve typed in the cylinder box of a bigger drive is cylinder 12, by the
// accelerator as by the mouse, never the 1 the field held one key earlier.
TEST_F(PositionControls, TheAcceleratorLocatesTheCylinderTyped) {
    addDrive(0, 100, 4, 5);
    TFmMain& fm = open();
    showActive();
    device.clearCalls();
    fm.EdtCurCdr->setFocus();
    fm.EdtCurCdr->clear();
    QTest::keyClicks(fm.EdtCurCdr, "12");
    QTest::keyClick(fm.EdtCurCdr, Qt::Key_R, Qt::AltModifier);
    EXPECT_THAT(sectorsRead(), ElementsAre(12u * 4 * 5));
    EXPECT_EQ(fm.EdtCurCdr->text(), "12");
    EXPECT_EQ(fm.EdtCurPos->text(), "240");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PositionControls, UpDownsStepTheFieldWhateverTheirOwnRange) {
    addDrive(0, 100, 4, 5);
    TFmMain& fm = open();
    showActive();
    for (int press = 0; press < 12; ++press)
        QTest::mouseClick(fm.UpDnCdr->upButton(), Qt::LeftButton);
    EXPECT_EQ(fm.UpDnCdr->Position(), 10);  // its own Max
    EXPECT_EQ(fm.EdtCurCdr->text(), "12");
    EXPECT_EQ(fm.EdtCurPos->text(), "240");
    for (int press = 0; press < 3; ++press)
        QTest::mouseClick(fm.UpDnStr->downButton(), Qt::LeftButton);
    EXPECT_EQ(fm.EdtCurStr->text(), "1");
    for (int press = 0; press < 9; ++press)
        QTest::mouseClick(fm.UpDnTrk->upButton(), Qt::LeftButton);
    EXPECT_EQ(fm.EdtCurTrk->text(), "3");
    EXPECT_THAT(reads(), ElementsAre(0));  // only the start-up refresh
}

// Past 2^31 and 2^32 sectors every position shows its own sector number.
TEST_F(PositionControls, AbsoluteSectorsPastTwoToTheThirtyOneShowTheirTrueNumber) {
    addDrive(0, 401024);  // 3 TiB
    TFmMain& fm = open();
    const struct {
        const char *cylinder, *head, *sector, *shown;
    } cases[] = {{"133675", "0", "1", "2147488875"},
                 {"267350", "0", "1", "4294977750"},
                 {"401023", "254", "63", "6442450559"}};
    for (const auto& c : cases) {
        fm.EdtCurCdr->setText(c.cylinder);
        fm.EdtCurTrk->setText(c.head);
        fm.EdtCurStr->setText(c.sector);
        fm.EdtCurChange();
        EXPECT_EQ(fm.EdtCurPos->text(), c.shown);
    }
}

// Locating a sector the sector-mode scroll bar cannot reach moves its window
// there: the view shows that sector under its own number, and the scroll
// bar steps on from it one sector at a time.
TEST_F(PositionControls, LocatingPastTheScrollBarsReachShowsThatSector) {
    addDrive(0, 401024);  // 3 TiB: 6442450560 sectors
    device.drive(drivePathOf(0)).put(6442450559ull * 512, {0xAB});
    TFmMain& fm = open();
    for (const auto& [cylinder, head, sector, lba] :
         {std::tuple{"401023", "254", "63", 6442450559ull},
          std::tuple{"200000", "10", "7", 3213000636ull}, std::tuple{"0", "0", "2", 1ull}}) {
        fm.EdtCurCdr->setText(cylinder);
        fm.EdtCurTrk->setText(head);
        fm.EdtCurStr->setText(sector);
        fm.EdtCurChange();
        fm.BtnReadClick();
        EXPECT_EQ(fm.ViewLba, lba);
        EXPECT_EQ(fm.EdtCurPos->text(), QString::number(lba));
        EXPECT_EQ(fm.EdtCurCdr->text(), cylinder);
        EXPECT_EQ(fm.EdtCurTrk->text(), head);
        EXPECT_EQ(fm.EdtCurStr->text(), sector);
        EXPECT_EQ(cell(0, 0), QString::fromStdString(offsetText(lba * 512)));
        EXPECT_EQ(reads().back(), lba * 512);
    }
    // The last sector's first byte, and a step back from it.
    fm.EdtCurCdr->setText("401023");
    fm.EdtCurTrk->setText("254");
    fm.EdtCurStr->setText("63");
    fm.EdtCurChange();
    fm.BtnReadClick();
    EXPECT_TRUE(cell(0, 1).startsWith("AB "));
    fm.SclBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(fm.ViewLba, 6442450558ull);
    EXPECT_EQ(fm.EdtCurStr->text(), "62");
}

TEST_F(PositionControls, BrowseModeChangesReadAsCounted) {
    TFmMain& fm = openSmallDrive();
    type(fm.EdtCurTrk, "2");
    QTest::keyClick(fm.EdtCurTrk, Qt::Key_Shift);
    type(fm.EdtCurStr, "3");
    QTest::keyClick(fm.EdtCurStr, Qt::Key_Shift);  // head 2, sector 3

    QTest::mouseClick(fm.StlCdr, Qt::LeftButton);  // cylinder 0 at head 2, sector 3
    EXPECT_THAT(sectorsRead(), ElementsAre(12));
    EXPECT_EQ(fm.SclBar->Max(), 2);
    QTest::mouseClick(fm.StlCdr, Qt::LeftButton);  // already checked: nothing
    QTest::mouseClick(fm.StlTrk, Qt::LeftButton);  // position already 0: nothing
    EXPECT_THAT(sectorsRead(), ElementsAre(12));
    EXPECT_EQ(fm.SclBar->Max(), 11);

    fm.SclBar->setPosition(5);  // track 5: cylinder 1, head 1, sector 3
    EXPECT_EQ(fm.ViewLba, 27u);
    QTest::mouseClick(fm.BtnRead, Qt::LeftButton);  // sector mode, moved to 28: one read
    EXPECT_THAT(sectorsRead(), ElementsAre(12, 27, 27));
    EXPECT_FALSE(fm.StlCdr->isChecked() || fm.StlTrk->isChecked());
    EXPECT_EQ(fm.SclBar->Position(), 28);
    EXPECT_EQ(fm.ViewLba, 27u);

    QTest::mouseClick(fm.BtnRead, Qt::LeftButton);  // nothing changed: nothing read
    EXPECT_THAT(sectorsRead(), ElementsAre(12, 27, 27));
}

TEST_F(PositionControls, LocateFromCylinderModeAtZeroShowsSectorZeroThenTheTarget) {
    TFmMain& fm = openSmallDrive();
    QTest::mouseClick(fm.StlCdr, Qt::LeftButton);
    device.clearCalls();
    type(fm.EdtCurCdr, "0");
    type(fm.EdtCurTrk, "0");
    type(fm.EdtCurStr, "1");
    fm.EdtCurCdr->setText("2");
    fm.EdtCurChange();  // target 40
    fm.BtnRead->click();
    EXPECT_THAT(sectorsRead(), ElementsAre(0, 40));
    EXPECT_EQ(fm.EdtCurPos->text(), "40");

    // A target beyond the drive ends on its last sector.
    fm.EdtCurCdr->setText("7");
    fm.EdtCurChange();
    fm.BtnRead->click();
    EXPECT_EQ(fm.ViewLba, 59u);
}

TEST_F(PositionControls, EnteringSectorModeFromARangeOfZeroIsShownAndSurvived) {
    addDrive(0, 1, 4, 5);  // one cylinder: cylinder mode runs 0..0
    TFmMain& fm = open();
    showActive();
    QTest::mouseClick(fm.StlCdr, Qt::LeftButton);
    ASSERT_TRUE(fm.StlCdr->isChecked());
    QTest::mouseClick(fm.BtnRead, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Scrollbar property out of range.");
    EXPECT_FALSE(fm.StlCdr->isChecked() || fm.StlTrk->isChecked());
    EXPECT_EQ(fm.SclBar->Min(), 0);
    EXPECT_EQ(fm.SclBar->Max(), 0);
}

// Without a drive nothing can be out of range: the fields stay at their
// lowest values, no exit check refuses, and the close button closes.
TEST_F(PositionControls, WithoutADriveEveryControlAnswersAndTheWindowCloses) {
    TFmMain& fm = open();
    showActive();
    fm.EdtCurCdr->setFocus();
    QTest::keyClick(fm.EdtCurCdr, Qt::Key_Up);
    EXPECT_EQ(fm.EdtCurCdr->text(), "0");
    QTest::keyClick(fm.EdtCurCdr, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), fm.EdtCurCdr);
    fm.EdtCurEdit(fm.EdtCurStr);
    QTest::mouseClick(fm.UpDnTrk->upButton(), Qt::LeftButton);
    EXPECT_EQ(fm.EdtCurTrk->text(), "0");
    QTest::mouseClick(fm.UpDnStr->upButton(), Qt::LeftButton);
    EXPECT_EQ(fm.EdtCurStr->text(), "1");

    fm.EdtCurCdr->setFocus();
    QTest::keyClicks(fm.EdtCurCdr, "5");
    QTest::mouseClick(fm.BtnExit, Qt::LeftButton);
    EXPECT_FALSE(fm.isVisible());
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
