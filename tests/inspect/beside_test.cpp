// Where the windows beside the main one open on screens large and small,
// their columns as wide as the texts in them, and the names their controls
// answer to.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "inspect/beside_place.h"
#include "inspect/files_window.h"
#include "inspect/partition_window.h"
#include "inspect/structure_window.h"
#include "tests/browser/form_fixture.h"
#include "tests/structures/test_disks.h"
#include "tests/support/named_control.h"

namespace {

// The main window's frame centred on each screen, and its right column
// (drive list, information, position boxes).
constexpr QRect kLaptop(0, 0, 1366, 768);
constexpr QRect kLaptopMain(236, 69, 894, 630);
constexpr QRect kLaptopKept(937, 94, 192, 604);
constexpr QRect kDesktop(0, 0, 1920, 1080);
constexpr QRect kDesktopMain(513, 225, 894, 630);
constexpr QRect kDesktopKept(1214, 250, 192, 604);
// The windows' frames: 结构 and 分区 may be made narrower, 查找 may not.
constexpr QSize kStructure(762, 547), kPartitions(762, 487), kFind(454, 410);
constexpr QSize kNarrowest(402, 100);

TEST(BesidePlace, BesideWhereTheScreenHasRoomElseClearOfTheDriveListAndPositionBoxes) {
    const struct {
        const char* what;
        BesideRequest request;
        QRect place;
    } cases[] = {
        // 1366×768: no side has room even for a narrowed window; over the
        // hex view from the screen's left edge, the right column clear.
        {"laptop, 结构",
         {kLaptop, kLaptopMain, kLaptopKept, kStructure, kNarrowest, {}},
         QRect(0, 69, 762, 547)},
        {"laptop, 查找",
         {kLaptop, kLaptopMain, kLaptopKept, kFind, kFind, {}},
         QRect(0, 69, 454, 410)},
        {"laptop, 分区 with 结构 open: no clear place but over it",
         {kLaptop, kLaptopMain, kLaptopKept, kPartitions, kNarrowest, {QRect(0, 69, 762, 547)}},
         QRect(0, 69, 762, 487)},
        {"laptop, main window at the left edge: narrowed on its right",
         {kLaptop, QRect(0, 0, 894, 630), QRect(701, 25, 192, 604), kStructure, kNarrowest, {}},
         QRect(894, 0, 472, 547)},
        {"laptop, main window low: moved up into the screen",
         {kLaptop,
          QRect(236, 400, 894, 630),
          QRect(937, 425, 192, 604),
          kStructure,
          kNarrowest,
          {}},
         QRect(0, 221, 762, 547)},
        {"second screen right of a first",
         {kLaptop.translated(1920, 0),
          kLaptopMain.translated(1920, 0),
          kLaptopKept.translated(1920, 0),
          kFind,
          kFind,
          {}},
         QRect(1920, 69, 454, 410)},
        // 1920×1080: beside, narrowed to the room; one side each.
        {"desktop, 结构",
         {kDesktop, kDesktopMain, kDesktopKept, kStructure, kNarrowest, {}},
         QRect(1407, 225, 513, 547)},
        {"desktop, 分区 with 结构 open",
         {kDesktop,
          kDesktopMain,
          kDesktopKept,
          kPartitions,
          kNarrowest,
          {QRect(1407, 225, 513, 547)}},
         QRect(0, 225, 513, 487)},
        {"desktop, 查找 whole on the right",
         {kDesktop, kDesktopMain, kDesktopKept, kFind, kFind, {}},
         QRect(1407, 225, 454, 410)},
        {"desktop, 查找 with 结构 open",
         {kDesktop, kDesktopMain, kDesktopKept, kFind, kFind, {QRect(1407, 225, 513, 547)}},
         QRect(59, 225, 454, 410)},
        // A screen smaller than the window: the screen's size, inside it.
        {"small screen",
         {QRect(0, 0, 640, 480),
          QRect(0, 0, 894, 630),
          QRect(701, 25, 192, 604),
          kStructure,
          kNarrowest,
          {}},
         QRect(0, 0, 640, 480)},
    };
    for (const auto& c : cases) {
        const QRect place = besidePlace(c.request);
        EXPECT_EQ(place, c.place) << c.what;
        EXPECT_TRUE(c.request.screen.contains(place)) << c.what;
    }
}

// Each shown cell's text, less the margins the style draws it within, fits
// its column: nothing is elided.
void expectEveryTextFits(QTreeWidget& view, int columns) {
    const QFontMetrics metrics = view.fontMetrics();
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    int cells = 0;
    for (QTreeWidgetItemIterator it(&view); *it; ++it) {
        if ((*it)->parent() && !(*it)->parent()->isExpanded()) continue;
        for (int column = 0; column < columns; ++column) {
            const QRect room = view.visualItemRect(*it).isEmpty()
                                   ? QRect()
                                   : view.visualRect(view.indexFromItem(*it, column));
            const QString text = (*it)->text(column);
            EXPECT_GE(room.width() - 2 * margin, metrics.horizontalAdvance(text))
                << view.headerItem()->text(column).toStdString() << ": " << text.toStdString();
            ++cells;
        }
    }
    EXPECT_GT(cells, 0);
}

class BesideColumns : public MainFormTest {};

TEST_F(BesideColumns, ExfatFieldNamesAndValuesReadWhole) {
    addDrive(0, 16);
    std::vector<std::uint8_t> boot(512);
    std::copy_n(
        "\xEB\x76\x90"
        "EXFAT   ",
        11, boot.begin());
    boot[108] = 9;  // 512 bytes a sector
    boot[109] = 3;  // 8 sectors a cluster
    boot[110] = 1;
    boot[510] = 0x55;
    boot[511] = 0xAA;
    device.drive(drivePathOf(0)).put(0, boot);
    TFmMain& fm = open();
    StructureWindow structure(fm);
    structure.open();
    ASSERT_EQ(structure.shown().kind, StructureKind::ExfatBoot);
    // The meaning, last, takes what room is left.
    expectEveryTextFits(control<QTreeWidget>(structure, "TreeFields"), 4);
}

TEST_F(BesideColumns, EveryPartitionColumnReadsWholeTheTypeGuidToo) {
    addDrive(0, 2);
    const std::uint64_t sectors = 2 * 255 * 63;
    std::vector<std::uint8_t> disk(sectors * 512);
    test_disks::writeGpt(disk, 512, {{2048, 8191, 0x28}, {8192, sectors - 34, 0xAF}});
    device.drive(drivePathOf(0)).put(0, disk);
    TFmMain& fm = open();
    PartitionWindow partitions(fm);
    partitions.open();
    ASSERT_EQ(partitions.shown().partitions.size(), 2u);
    QTreeWidget& list = control<QTreeWidget>(partitions, "LstPartitions");
    expectEveryTextFits(list, list.columnCount());
}

class BesideControls : public MainFormTest {};

// Each window's controls answer to their names, and no other widget of it
// carries one: a control renamed, added or dropped shows here.
TEST_F(BesideControls, EveryControlCarriesItsName) {
    addDrive(0, 2);
    TFmMain& fm = open();
    StructureWindow structure(fm);
    PartitionWindow partitions(fm);
    FilesWindow files(fm);
    const struct {
        const QWidget& window;
        const char* name;
        std::vector<std::string> controls;
    } windows[] = {
        {structure,
         "FmStructure",
         {"BtnFollow", "LblChecks", "LblHeading", "LblOwner", "LstChecks", "TreeFields"}},
        {partitions,
         "FmPartitions",
         {"LblChecks", "LblPicture", "LblTable", "LstChecks", "LstPartitions", "LstPartitionsMenu",
          "PicDisk"}},
        {files,
         "FmFiles",
         {"LblBand", "LblFile", "LblPartition", "LblUnreadable", "LstRuns", "PnlBand",
          "TreeFiles"}},
    };
    for (const auto& w : windows) {
        EXPECT_EQ(w.window.objectName().toStdString(), w.name);
        std::vector<std::string> named;
        for (const QWidget* child : w.window.findChildren<QWidget*>()) {
            const QString name = child->objectName();
            // Qt names the parts it makes itself (viewports, scroll bars) qt_….
            if (!name.isEmpty() && !name.startsWith(QStringLiteral("qt_")))
                named.push_back(name.toStdString());
        }
        std::sort(named.begin(), named.end());
        EXPECT_EQ(named, w.controls) << w.name;
    }
}

}  // namespace
