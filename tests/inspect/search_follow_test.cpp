// The search window's hits as the windows beside the main one meet them: a
// hit selected moves the main window, and the structure window says what the
// hit is; the partition band ticks every hit of the scan.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "inspect/disk_band.h"
#include "inspect/partition_window.h"
#include "inspect/scan_hits.h"
#include "inspect/structure_window.h"
#include "search/seek_form.h"
#include "tests/browser/form_fixture.h"
#include "tests/support/named_control.h"
#include "widgets/click_list_box.h"
#include "widgets/strict_scroll_bar.h"

namespace {

// The drive has 5 sectors after its last whole cylinder, so the list ends
// with a note on them, which is no hit and gets no tick.
TEST_F(MainFormTest, AHitSelectedIsDescribedAndEveryHitTicked) {
    addDrive(0, 16);
    device.drive(drivePathOf(0)).sizeBytes += 5 * 512;
    device.drive(drivePathOf(0))
        .put(446, {0x00, 0x20, 0x21, 0x00, 0x83, 0x34, 0x30, 0x04, 0x00, 0x08, 0x00, 0x00, 0x00,
                   0x00, 0x01, 0x00});
    device.drive(drivePathOf(0)).put(510, {0x55, 0xAA});
    device.drive(drivePathOf(0)).put(100 * 512 + 510, {0x55, 0xAA});  // data that ends 55 AA
    TFmMain& fm = open();
    TFmSeekDisk seek(fm);
    StructureWindow structure(fm);
    PartitionWindow partitions(fm);
    followScanHits(*seek.LstBox, fm.driveState(), partitions);
    structure.open();
    partitions.open();
    fm.SclBar->setPosition(5);

    seek.EdtBgnCdr->setText(QStringLiteral("0"));  // as the search button writes them
    seek.EdtBgnTrk->setText(QStringLiteral("0"));
    seek.BtnBeginClick();                // the whole drive from cylinder 0, head 0
    ASSERT_EQ(seek.LstBox->count(), 3);  // the two hits and the note
    const QString band = control<DiskBand>(partitions, "PicDisk").accessibleDescription();
    EXPECT_NE(band.indexOf(QStringLiteral("2 个搜索结果")), -1) << band.toStdString();

    seek.LstBox->setItemIndex(1);
    seek.LstBoxClick();
    EXPECT_EQ(fm.ViewLba, 100u);
    EXPECT_EQ(control<QLabel>(structure, "LblHeading").text(),
              QStringLiteral("扇区 100：未知 (unknown)，不是分区表，也不是引导结构"));
    seek.LstBox->setItemIndex(0);
    seek.LstBoxClick();
    EXPECT_EQ(fm.ViewLba, 0u);
    EXPECT_EQ(control<QLabel>(structure, "LblHeading").text(),
              QStringLiteral("扇区 0：主引导记录 (mbr)，主"));
}

}  // namespace
