/*
 * Runs the main form on simulated drives and checks what it shows, what it stores and which bytes
 * it reads. A test registers its drives first and then opens the form, because opening already
 * fills the drive list and performs the first refresh. From there it moves the scroll bar, the
 * drive list or the edits, and compares the widgets with the shared drive state. Two records show
 * side effects: the byte offsets read from the device, and the message boxes in the order they
 * appeared. Counts in both are exact, so an extra refresh or box fails a test even when the final
 * display is right.
 */
#include "browser/main_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "tests/browser/form_fixture.h"
#include "tests/support/fake_device_api.h"
#include "widgets/app_service.h"
#include "widgets/click_list_box.h"
#include "widgets/hex_grid.h"
#include "widgets/strict_scroll_bar.h"

namespace {

// The scroll bar and the sector edit count from 1 while the start sector counts from 0, so
// position 1, sector "1" and start sector "0" all mean the same place.
TEST_F(MainFormTest, StartsOnTheFirstSectorOfTheFirstDriveWithOneRefresh) {
    addDrive(0, 16);
    // Offset 510 is row 31, byte 14 (31 * 16 + 14), so the two bytes must close the last of the 32
    // rows. In the character column 0x55 prints as U and 0xAA as a dot.
    device.drive(drivePathOf(0)).put(510, {0x55, 0xAA});
    TFmMain& fm = open();
    EXPECT_THAT(reads(), testing::ElementsAre(0));
    EXPECT_EQ(fm.ListDriver->count(), 1);
    EXPECT_EQ(fm.ListDriver->ItemIndex(), 0);
    EXPECT_EQ(fm.ListDriver->item(0)->text(), QString::fromLatin1(drivePathOf(0)));
    EXPECT_EQ(fm.DrvCylinders->text(), "16");
    EXPECT_EQ(fm.DrvTracks->text(), "255");
    EXPECT_EQ(fm.DrvSectors->text(), "63");
    EXPECT_EQ(fm.DrvBytesPerSector->text(), "512");
    // 16 * 255 * 63 is 257040 sectors, times 512 bytes gives 131604480. That is less than one
    // gigabyte, hence the "0G" below.
    EXPECT_EQ(fm.DrvSize->text(), "131604480Bytes");
    EXPECT_EQ(fm.DrvSizeGBytes->text(), "0G");
    EXPECT_EQ(fm.EdtCurCdr->text(), "0");
    EXPECT_EQ(fm.EdtCurTrk->text(), "0");
    EXPECT_EQ(fm.EdtCurStr->text(), "1");
    EXPECT_EQ(fm.EdtCurPos->text(), "0");
    EXPECT_EQ(fm.SclBar->Min(), 1);
    EXPECT_EQ(fm.SclBar->Max(), 16 * 255 * 63);
    EXPECT_EQ(fm.SclBar->Position(), 1);
    ASSERT_EQ(fm.Vst->model()->rowCount(), 32);
    EXPECT_EQ(cell(0, 0), "000000000000:");
    EXPECT_EQ(cell(31, 1), "00 00 00 00 00 00 00 00 - 00 00 00 00 00 00 55 AA ");
    EXPECT_EQ(cell(31, 2), "..............U.");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(state.CurSector, 1u);
    EXPECT_EQ(state.BytesPerSector, 512u);
}

// The device path is set to drive 0 even though the list is empty, so a refresh still has a path
// to try and fails with a box instead of doing nothing.
TEST_F(MainFormTest, WithoutDrivesEverythingStaysEmptyAndTheScrollBarStillMoves) {
    TFmMain& fm = open();
    EXPECT_EQ(fm.ListDriver->count(), 0);
    EXPECT_EQ(fm.DrvCylinders->text(), "");
    EXPECT_EQ(fm.EdtCurPos->text(), "");
    EXPECT_EQ(fm.EdtCurStr->text(), "1");
    EXPECT_EQ(fm.Vst->model()->rowCount(), 0);
    EXPECT_EQ(fm.SclBar->Max(), 100);
    EXPECT_STREQ(state.DevicePath, drivePathOf(0));

    // No geometry to divide by: the refresh must not fault. Drive 0 cannot be
    // opened, so each refresh shows the failed-read box.
    for (int position : {50, 100, 1}) fm.SclBar->setPosition(position);
    // Opening shows no box by itself; the three come from the three moves, one refresh each.
    EXPECT_EQ(boxes.shown.size(), 3u);

    // Head mode refreshes at position 0, then its range of 0 to -1 is
    // refused: the error is shown and the program goes on.
    fm.show();
    QTest::mouseClick(fm.StlTrk, Qt::LeftButton);
    // The click adds two boxes in a fixed order: the failed read of the refresh at index 3, then
    // the refused range at index 4.
    ASSERT_EQ(boxes.shown.size(), 5u);
    EXPECT_TRUE(boxes.shown[3].text.startsWith(QString::fromUtf8(kReadFailedText) + "\n"));
    EXPECT_EQ(boxes.shown[4].text, "Scrollbar property out of range.");
    EXPECT_EQ(boxes.shown[4].caption, kApplicationTitle);
    // The scroll bar must still react after the refusal: this move refreshes once more and adds
    // the sixth box.
    fm.SclBar->setPosition(7);
    EXPECT_EQ(fm.Vst->model()->rowCount(), 0);
    EXPECT_EQ(boxes.shown.size(), 6u);
}

// The list holds only the drives that exist, so row 0 is drive 1 and row 1 is drive 3. The number
// of reads depends on how the old position fits the new range of 1 to 16.
TEST_F(MainFormTest, SwitchingDrivesRefreshesOnceTwiceOrThreeTimes) {
    addDrive(1, 20);
    addDrive(3, 2, 2, 4);  // 16 sectors
    TFmMain& fm = open();
    const std::uint64_t lastOfDrive3 = 15 * 512;

    // From 1 the position stays put and only the switch's own refresh reads sector 0. From 10 the
    // move back to 1 adds a read. From 500 the position is first cut to 16, which reads sector 15
    // at offset 7680, before the same two reads follow.
    const struct {
        int from;
        std::vector<std::uint64_t> reads;
    } cases[] = {{1, {0}}, {10, {0, 0}}, {500, {lastOfDrive3, 0, 0}}};
    for (const auto& c : cases) {
        // Each round returns to the larger drive first, since position 500 does not exist on the
        // one with 16 sectors.
        fm.ListDriver->setItemIndex(0);
        fm.ListDriverClick();
        fm.SclBar->setPosition(c.from);
        // Drops the reads made while setting up, so that only those of the switch are compared.
        device.clearCalls();
        fm.ListDriver->setItemIndex(1);
        fm.ListDriverClick();
        EXPECT_EQ(reads(), c.reads) << "from position " << c.from;
        EXPECT_STREQ(state.DevicePath, drivePathOf(3));
        EXPECT_EQ(fm.SclBar->Max(), 16);
        EXPECT_EQ(fm.SclBar->Position(), 1);
        EXPECT_EQ(fm.DrvCylinders->text(), "2");
    }
}

// Only the key is sent, with no direct call of the click handler, so the key itself must bring
// about the whole switch.
TEST_F(MainFormTest, ArrowKeysInTheDriveListSelectTheOtherDrive) {
    addDrive(0, 20);
    addDrive(2, 30);
    TFmMain& fm = open();
    fm.show();
    fm.ListDriver->setFocus();
    QTest::keyClick(fm.ListDriver, Qt::Key_Down);
    EXPECT_STREQ(state.DevicePath, drivePathOf(2));
    EXPECT_EQ(fm.DrvCylinders->text(), "30");
}

TEST_F(MainFormTest, EachBrowseModeTurnsThePositionIntoASector) {
    addDrive(0, 100, 4, 8);
    TFmMain& fm = open();
    const std::uint32_t perCylinder = 4 * 8;

    // A cylinder holds 32 sectors: 76 is 2 * 32 + 12, and 12 is 1 * 8 + 4, which gives cylinder 2,
    // head 1 and, counted from 1, sector 5.
    fm.SclBar->setPosition(77);  // sector mode: sector P - 1
    EXPECT_EQ(fm.ViewLba, 76u);
    EXPECT_EQ(fm.EdtCurCdr->text(), "2");
    EXPECT_EQ(fm.EdtCurTrk->text(), "1");
    EXPECT_EQ(fm.EdtCurStr->text(), "5");
    EXPECT_EQ(fm.EdtCurPos->text(), "76");

    // Here the position is the cylinder number itself, counted from 0: 9 * 32 + 8 + 4 is sector
    // 300.
    fm.StlCdr->setChecked(true);  // cylinder mode keeps head 1 and sector 5
    fm.SclBar->setPosition(9);
    EXPECT_EQ(fm.ViewLba, 9 * perCylinder + 1 * 8 + 4);
    EXPECT_EQ(fm.EdtCurCdr->text(), "9");
    EXPECT_EQ(fm.EdtCurTrk->text(), "1");
    EXPECT_EQ(fm.EdtCurStr->text(), "5");

    // Tracks are counted across cylinders: 41 is 10 * 4 + 1, so cylinder 10, head 1, and the
    // sector is 41 * 8 + 4 = 332.
    fm.StlTrk->setChecked(true);  // head mode: track P at sector 5
    fm.SclBar->setPosition(41);
    EXPECT_EQ(fm.ViewLba, 41u * 8 + 4);
    EXPECT_EQ(fm.EdtCurCdr->text(), "10");
    EXPECT_EQ(fm.EdtCurTrk->text(), "1");
    EXPECT_EQ(fm.EdtCurStr->text(), "5");
    EXPECT_EQ(state.CurLba, fm.ViewLba);
    EXPECT_EQ(reads().back(), std::uint64_t{fm.ViewLba} * 512);
}

// The sector number is (cylinder * heads + head) * sectors per track + sector - 1, so the first
// case gives (12 * 16 + 3) * 63 + 4 = 12289.
TEST_F(MainFormTest, EdtCurChangeReadsTheEditsBack) {
    addDrive(0, 100, 16, 63);
    TFmMain& fm = open();
    // Leading blanks are accepted, but a trailing blank makes the text no number: "5 " counts as
    // 0, just like the empty edit, and gives 12284.
    const struct {
        const char *cylinder, *head, *sector, *shown;
    } cases[] = {{"12", "3", "5", "12289"},
                 {"12", "3", "", "12284"},  // an empty sector reads as 0
                 {"  12", "3", "5 ", "12284"},
                 // -1 is cylinder 4294967295, and its sector is exact in 64 bits.
                 {"-1", "0", "1", "4329327033360"},
                 {"0", "0", "0", "-1"}};
    for (const auto& c : cases) {
        fm.EdtCurCdr->setText(c.cylinder);
        fm.EdtCurTrk->setText(c.head);
        fm.EdtCurStr->setText(c.sector);
        fm.EdtCurChange();
        EXPECT_EQ(fm.EdtCurPos->text(), c.shown) << c.cylinder << '/' << c.head << '/' << c.sector;
    }
    // The state keeps the last case, whose sector 0 wraps below zero in 64 bits; the edit shows
    // the same value as -1.
    EXPECT_EQ(state.CurCylinder, 0u);
    EXPECT_EQ(state.CurLba, 0xFFFFFFFFFFFFFFFFull);  // one before sector 0
}

TEST_F(MainFormTest, EachColumnKeepsItsTextWhenDraggedElsewhere) {
    addDrive(0, 1, 1, 1);
    device.drive(drivePathOf(0)).put(0, {'H', 'i'});
    TFmMain& fm = open();
    QHeaderView* header = fm.Vst->horizontalHeader();
    // Dragging changes only the visual order. The model keeps its logical column numbers, so
    // column 2 still holds the characters after it moves to the front.
    header->moveSection(2, 0);  // the character column is shown first
    EXPECT_EQ(header->logicalIndexAt(0), 2);
    EXPECT_EQ(cell(0, 2), "Hi..............");
    EXPECT_EQ(cell(0, 0), "000000000000:");
    EXPECT_EQ(fm.VstGetText(nullptr, 1), "");
    // A valid row, so the empty results below can only come from the column number being outside 0
    // to 2.
    HexRow row{};
    EXPECT_EQ(fm.VstGetText(&row, 3), "");
    EXPECT_EQ(fm.VstGetText(&row, -1), "");
}

// The scroll bar's range is a signed 32-bit number, so a larger drive gets 2147483647 as its
// maximum instead of an overflowed one.
TEST_F(MainFormTest, ADriveOfTwoToTheThirtyOneSectorsOrMoreStillOpens) {
    addDrive(0, 133675);  // 2147488875 sectors: 1 TiB and a little
    addDrive(1, (1ll << 32) + 5);
    TFmMain& fm = open();
    EXPECT_EQ(fm.SclBar->Max(), 2147483647);
    EXPECT_EQ(fm.Vst->model()->rowCount(), 32);
    ASSERT_EQ(boxes.shown.size(), 1u);  // the capacity warning of drive 1
    EXPECT_EQ(boxes.shown[0].caption, "警告");

    // The highest position shows the sector one below it, because positions start at 1.
    fm.SclBar->setPosition(2147483647);
    EXPECT_EQ(fm.ViewLba, 2147483646u);
    EXPECT_EQ(fm.EdtCurPos->text(), "2147483646");
}

TEST_F(MainFormTest, LayoutNamesAndCaptions) {
    addDrive(0, 16);
    TFmMain& fm = open();
    EXPECT_EQ(fm.windowTitle(), "磁盘扇区数据浏览工具");
    EXPECT_EQ(fm.size(), QSize(892, 604));
    // Positions are relative to the parent widget, not to the window, and widgets are looked up by
    // object name, so renaming one fails here as well as moving it. The two panels fill the
    // window's width: 700 + 192 = 892.
    const struct {
        const char* name;
        QRect geometry;
    } controls[] = {{"Panel1", {0, 0, 700, 604}},     {"Vst", {1, 1, 698, 602}},
                    {"SclBar", {682, 0, 17, 601}},    {"Panel3", {700, 0, 192, 604}},
                    {"ListDriver", {8, 21, 178, 80}}, {"EdtCurCdr", {46, 20, 109, 20}},
                    {"BtnRead", {32, 133, 120, 36}},  {"BtnExit", {7, 560, 178, 36}},
                    {"DrvSize", {8, 134, 163, 20}},   {"StlTrk", {8, 48, 161, 17}}};
    for (const auto& control : controls) {
        const auto* widget = fm.findChild<QWidget*>(control.name);
        ASSERT_NE(widget, nullptr) << control.name;
        EXPECT_EQ(widget->geometry(), control.geometry) << control.name;
    }
    // The caption is spaced like the row text, with three characters for a byte and a dash after
    // the eighth, so each digit stands over its byte.
    EXPECT_EQ(fm.Vst->model()->headerData(1, Qt::Horizontal).toString(),
              " 0  1  2  3  4  5  6  7 -  8  9  A  B  C  D  E  F");
    EXPECT_EQ(fm.Vst->columnWidth(1), 415);
}

// Asks the accessibility interface rather than the widget's own property, so a name derived from
// the text or a label counts too. The widget must have such an interface.
QString accessibleName(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// The captions that label a widget, as a screen reader finds them.
QStringList labelledBy(QWidget* widget) {
    // A widget can have more than one label, so callers look for their caption in the list instead
    // of comparing the whole of it.
    QStringList captions;
    for (const auto& [label, relation] :
         QAccessible::queryAccessibleInterface(widget)->relations(QAccessible::Label))
        captions << label->text(QAccessible::Name);
    return captions;
}

TEST_F(MainFormTest, AScreenReaderHearsEveryControlAndEveryValueWithItsCaption) {
    addDrive(0, 16);
    TFmMain& fm = open();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&fm)->role(), QAccessible::Window);
    EXPECT_EQ(accessibleName(&fm), "磁盘扇区数据浏览工具");

    // A value reads as itself, its caption as its label.
    const struct {
        QWidget* widget;
        const char* name;
        const char* caption;
    } values[] = {{fm.DrvCylinders, "16", "柱面数"},  {fm.DrvTracks, "255", "磁头数"},
                  {fm.DrvSectors, "63", "扇区数"},    {fm.DrvBytesPerSector, "512", "字节数"},
                  {fm.DrvSizeGBytes, "0G", "总容量"}, {fm.EdtCurPos, "0", "起始扇区"},
                  {fm.EdtCurCdr, "柱面", "柱面"},     {fm.EdtCurTrk, "磁头", "磁头"},
                  {fm.EdtCurStr, "扇区", "扇区"}};
    for (const auto& value : values) {
        EXPECT_EQ(accessibleName(value.widget), QString::fromUtf8(value.name))
            << value.widget->objectName().toStdString();
        EXPECT_TRUE(labelledBy(value.widget).contains(QString::fromUtf8(value.caption)))
            << value.widget->objectName().toStdString();
    }
    // This total shares its caption with the gigabyte value and carries it as a description.
    EXPECT_EQ(fm.DrvSize->accessibleDescription(), "总容量");
    EXPECT_EQ(accessibleName(fm.ListDriver), "磁盘");
    // An edit's name is its caption, so its content has to be reachable through the text
    // interface.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(fm.EdtCurStr)->textInterface()->text(0, 1),
              "1");

    // Every control a person can read or use has a name; only the two bare
    // panels that hold the others, and the parts inside the list and the view,
    // go without.
    const auto insideAView = [&fm](QWidget* widget) {
        // The climb starts at the parent, so the list and the view themselves still need a name.
        // It ends at the form because only the form's descendants are passed in.
        for (QWidget* parent = widget->parentWidget(); parent != &fm;
             parent = parent->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(parent)) return true;
        return false;
    };
    for (QWidget* widget : fm.findChildren<QWidget*>()) {
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
        // The form is not shown in this test, so visibility is asked relative to it: would the
        // widget appear if the form did?
        if (!control || widget == fm.Panel1 || widget == fm.Panel3 || !widget->isVisibleTo(&fm) ||
            insideAView(widget))
            continue;
        EXPECT_FALSE(control->text(QAccessible::Name).isEmpty())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
}

TEST_F(MainFormTest, DoubleClickOnTheDiskLabelShowsTheAboutBoxAndExitCloses) {
    addDrive(0, 16);
    TFmMain& fm = open();
    // The form must be visible first, or the last check would pass without the exit button having
    // closed anything.
    fm.show();
    QTest::mouseDClick(fm.Label10, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "信息");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Warning);
    // An authorship notice: who made the program, and when.
    EXPECT_EQ(boxes.shown[0].text,
              "磁盘扇区数据浏览工具 SectorView\n由 SectorView 开发者编写，2026 年。");
    EXPECT_EQ(reads(), std::vector<std::uint64_t>{0});  // nothing else happened
    QTest::mouseClick(fm.BtnExit, Qt::LeftButton);
    EXPECT_FALSE(fm.isVisible());
}

}  // namespace
