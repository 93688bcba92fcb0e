// The structure window over an in-memory drive with an MBR: it follows the
// main window, marks a selected field's bytes, selects the field of a byte
// clicked and moves the main window to where a field points.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include "inspect/structure_window.h"
#include "platform/faulty_device_api.h"
#include "tests/browser/form_fixture.h"
#include "tests/support/named_control.h"
#include "widgets/hex_grid.h"
#include "widgets/strict_scroll_bar.h"

namespace {

QTreeWidget& fieldsOf(const StructureWindow& structure) {
    return control<QTreeWidget>(structure, "TreeFields");
}

QString headingOf(const StructureWindow& structure) {
    return control<QLabel>(structure, "LblHeading").text();
}

class StructureWindowTest : public MainFormTest {
protected:
    void SetUp() override {
        addDrive(0, 16);
        // One partition from sector 2048 on, 65536 sectors long.
        device.drive(drivePathOf(0))
            .put(446, {0x00, 0x20, 0x21, 0x00, 0x83, 0x34, 0x30, 0x04, 0x00, 0x08, 0x00, 0x00, 0x00,
                       0x00, 0x01, 0x00});
        device.drive(drivePathOf(0)).put(510, {0x55, 0xAA});
        open();
        structure = std::make_unique<StructureWindow>(*form);
    }

    QTreeWidgetItem* row(const QString& name, QTreeWidgetItem* under = nullptr) {
        const auto found =
            fieldsOf(*structure).findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        for (QTreeWidgetItem* item : found)
            if (!under || item->parent() == under) return item;
        return nullptr;
    }

    std::unique_ptr<StructureWindow> structure;
};

TEST_F(StructureWindowTest, ClosedItLeavesTheMainWindowAlone) {
    form->SclBar->setPosition(2);
    EXPECT_EQ(structure->shown().sectorSize, 0u);  // nothing described while hidden
    EXPECT_FALSE(form->Vst->hasHighlight());
}

TEST_F(StructureWindowTest, AFieldSelectedMarksItsBytesAndAByteSelectsItsField) {
    structure->open();
    EXPECT_EQ(structure->shown().kind, StructureKind::Mbr);
    EXPECT_FALSE(form->Vst->hasHighlight());
    QTreeWidgetItem* entry = row(QStringLiteral("分区项 1"));
    ASSERT_NE(entry, nullptr);
    entry->setSelected(true);
    EXPECT_EQ(form->Vst->accessibleDescription(), QStringLiteral("已标出字节 0x1BE–0x1CD"));
    emit form->Vst->byteClicked(0x1C2);  // the type byte
    ASSERT_EQ(fieldsOf(*structure).selectedItems().size(), 1);
    EXPECT_EQ(fieldsOf(*structure).selectedItems().front()->text(0), QStringLiteral("类型"));
    EXPECT_EQ(form->Vst->accessibleDescription(), QStringLiteral("已标出字节 0x1C2–0x1C2"));
    structure->hide();
    EXPECT_FALSE(form->Vst->hasHighlight());
}

TEST_F(StructureWindowTest, FollowingAFieldLocatesWhereItPoints) {
    structure->open();
    QTreeWidgetItem* start = row(QStringLiteral("起始 LBA"), row(QStringLiteral("分区项 1")));
    ASSERT_NE(start, nullptr);
    start->setSelected(true);
    ASSERT_TRUE(control<QPushButton>(*structure, "BtnFollow").isEnabled());
    control<QPushButton>(*structure, "BtnFollow").click();
    EXPECT_EQ(form->EdtCurPos->text(), QStringLiteral("2048"));
    EXPECT_EQ(form->ViewLba, 2048u);
    EXPECT_TRUE(headingOf(*structure).startsWith(QStringLiteral("扇区 2048：")));
    EXPECT_EQ(fieldsOf(*structure).topLevelItemCount(), 0);  // unknown: no fields
    EXPECT_FALSE(form->Vst->hasHighlight());
}

// A sector the disk will not give is said to be unreadable, with the
// reason, never "unknown": that would say the sector was read and is no
// structure.
TEST(StructureWindowOverFaults, AnUnreadableSectorIsHeadedSo) {
    RecordingAppService boxes;
    AppService* previous = AppService::install(&boxes);
    FakeDeviceApi fake;
    fake.addDrive(drivePathOf(0), FakeDrive::withGeometry(16, 255, 63, 512));
    FaultyDeviceApi device(fake, parseFaultList("bad=4"));
    DriveState state;
    {
        TFmMain form(device, state);
        StructureWindow structure(form);
        structure.open();
        form.SclBar->setPosition(5);  // the view's fifth sector
        ASSERT_EQ(form.ViewLba, 4u);
        EXPECT_TRUE(headingOf(structure).startsWith(QStringLiteral("扇区 4：无法读取：")))
            << headingOf(structure).toStdString();
        EXPECT_EQ(fieldsOf(structure).topLevelItemCount(), 0);
        form.SclBar->setPosition(6);
        EXPECT_TRUE(headingOf(structure).startsWith(QStringLiteral("扇区 5：未知")))
            << headingOf(structure).toStdString();
    }
    AppService::install(previous);
}

}  // namespace
