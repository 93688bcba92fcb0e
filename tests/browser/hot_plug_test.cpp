// Disks coming and going while the window is open: a new drive is listed
// after the others, and one that went keeps its place, marked gone and no
// more selectable; nothing renumbers.
#include <gtest/gtest.h>
#include <QLabel>
#include <QListWidgetItem>

#include "tests/browser/form_fixture.h"
#include "widgets/click_list_box.h"

namespace {

using HotPlugForm = MainFormTest;

TEST_F(HotPlugForm, ADriveThatComesIsListedLastAndOneThatGoesKeepsItsPlace) {
    addDrive(1, 3, 4, 5);
    TFmMain& fm = open();
    ASSERT_EQ(driveItems(), QStringList{"\\\\.\\PhysicalDrive1"});

    addDrive(0, 2, 2, 4);
    fm.addDrive(0);
    EXPECT_EQ(driveItems(), (QStringList{"\\\\.\\PhysicalDrive1", "\\\\.\\PhysicalDrive0"}));
    EXPECT_EQ(fm.Probe.ListToDrive[1], 0);
    EXPECT_EQ(fm.Probe.DriveSlots[0].Cylinders, 2u);
    EXPECT_EQ(fm.ListDriver->ItemIndex(), 0);  // the selection stays

    fm.markDriveGone(1);
    QListWidgetItem* gone = fm.ListDriver->item(0);
    EXPECT_FALSE(gone->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(gone->data(Qt::AccessibleDescriptionRole).toString(),
              QString::fromUtf8(kDriveGoneText));
    fm.describeDrives([](const char* path) { return DriveFacts{path, "", "", "raw"}; });
    EXPECT_EQ(gone->toolTip(), QString::fromUtf8(kDriveGoneText));  // it still says so
    EXPECT_EQ(driveItems().size(), 2);

    fm.addDrive(1);  // plugged in again: back where it was
    EXPECT_TRUE(gone->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(driveItems(), (QStringList{"\\\\.\\PhysicalDrive1", "\\\\.\\PhysicalDrive0"}));
    EXPECT_TRUE(boxes.shown.empty());
}

// A window that opened without a drive shows the first one that comes.
TEST_F(HotPlugForm, AWindowWithoutADriveShowsTheFirstThatComes) {
    TFmMain& fm = open();
    addDrive(2, 3, 4, 5);
    fm.addDrive(2);
    EXPECT_EQ(fm.ListDriver->ItemIndex(), 0);
    EXPECT_EQ(fm.DrvCylinders->text(), "3");
    EXPECT_EQ(reads(), std::vector<std::uint64_t>{0});
}

}  // namespace
