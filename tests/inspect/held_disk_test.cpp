// The windows beside the main one over a disk that holds a read for as long
// as it likes: what a sector is and the partition map take reads of other
// sectors (here the EBRs), and while the disk holds one, each window is free
// and says it is reading, never showing another sector's fields or a map
// that is not the drive's. Work for a sector the user has left ends at the
// read the disk holds: the latest sector's waits for that read only.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "browser/main_form.h"
#include "disk/reading_threads.h"
#include "inspect/disk_band.h"
#include "inspect/partition_window.h"
#include "inspect/structure_window.h"
#include "tests/support/fake_device_api.h"
#include "tests/support/held_read_device.h"
#include "tests/support/named_control.h"
#include "widgets/app_service.h"
#include "widgets/strict_scroll_bar.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kEbr = 4096;
constexpr std::uint64_t kNextEbr = 8192;

class HeldDiskTest : public testing::Test {
protected:
    HeldDiskTest() {
        device.addDrive(drivePathOf(0), FakeDrive::withGeometry(16, 255, 63, 512));
        FakeDrive& drive = device.drive(drivePathOf(0));
        // A primary at 2048 and an extended partition at 4096 with two
        // logicals, at 6144 and 10240: a map read takes three reads.
        drive.put(446, {0, 0, 0, 0, 0x83, 0, 0, 0, 0x00, 0x08, 0, 0, 0x00, 0x08, 0, 0});
        drive.put(462, {0, 0, 0, 0, 0x05, 0, 0, 0, 0x00, 0x10, 0, 0, 0x00, 0x20, 0, 0});
        drive.put(510, {0x55, 0xAA});
        drive.put(kEbr * 512 + 446, {0, 0, 0, 0, 0x83, 0, 0, 0, 0x00, 0x08, 0, 0, 0x64, 0, 0, 0});
        drive.put(kEbr * 512 + 462,
                  {0, 0, 0, 0, 0x05, 0, 0, 0, 0x00, 0x10, 0, 0, 0x00, 0x10, 0, 0});
        drive.put(kEbr * 512 + 510, {0x55, 0xAA});
        drive.put(kNextEbr * 512 + 446,
                  {0, 0, 0, 0, 0x83, 0, 0, 0, 0x00, 0x08, 0, 0, 0x64, 0, 0, 0});
        drive.put(kNextEbr * 512 + 510, {0x55, 0xAA});
        // Not in step: the windows wait for the disk as they do for a user.
        previous_ = AppService::install(&service_);
    }
    void TearDown() override { EXPECT_FALSE(gaveUp) << "a window waited for the disk"; }
    ~HeldDiskTest() override {
        held.letGo();
        while (ReadingThreads::running() > 0) std::this_thread::sleep_for(1ms);
        AppService::install(previous_);
    }

    // Until the label no longer says it is reading.
    static bool readDone(const QLabel& label, const QString& reading) {
        return QTest::qWaitFor([&] { return !label.text().endsWith(reading); });
    }

    FakeDeviceApi device;
    HeldReadDevice held{device, kEbr * 512};
    // Lets go in any case after a while, so that a window that waited for
    // the disk fails the test instead of hanging it.
    std::atomic<bool> gaveUp{false};
    std::jthread fallback{[this](const std::stop_token& stop) {
        for (int i = 0; i < 1000 && !stop.stop_requested(); ++i) std::this_thread::sleep_for(10ms);
        gaveUp = !stop.stop_requested();
        held.letGo();
    }};
    DriveState state;

private:
    QtAppService service_;
    AppService* previous_ = nullptr;
};

// A move while the disk holds the read wins: its sector is described when the
// disk lets go.
TEST_F(HeldDiskTest, TheStructureWindowSaysItReadsAndDescribesTheLatestSector) {
    TFmMain form(held, state);
    StructureWindow beside(form);
    const QLabel& heading = control<QLabel>(beside, "LblHeading");
    const QTreeWidget& fields = control<QTreeWidget>(beside, "TreeFields");
    beside.open();
    held.waitUntilHeld();
    EXPECT_EQ(heading.text(), QStringLiteral("扇区 0：正在读取…"));
    EXPECT_EQ(fields.topLevelItemCount(), 0);

    form.SclBar->setPosition(2);
    const QString moved = QStringLiteral("扇区 %1：").arg(form.ViewLba);
    EXPECT_EQ(heading.text(), moved + QStringLiteral("正在读取…"));

    held.letGo();
    ASSERT_TRUE(readDone(heading, QStringLiteral("正在读取…")));
    EXPECT_TRUE(heading.text().startsWith(moved)) << heading.text().toStdString();
    EXPECT_EQ(beside.shown().kind, StructureKind::Unknown);
    EXPECT_EQ(fields.topLevelItemCount(), 0);
}

// The description of sector 0, held at the first EBR, is for a sector the
// user has left: once the disk lets go it reads no further (not the second
// EBR), and the job's next read is the latest sector's own.
TEST_F(HeldDiskTest, TheStructureWindowGivesUpALeftSectorAtTheHeldRead) {
    TFmMain form(held, state);
    StructureWindow beside(form);
    const QLabel& heading = control<QLabel>(beside, "LblHeading");
    beside.open();
    held.waitUntilHeld();
    form.SclBar->setPosition(2);
    const QString moved = QStringLiteral("扇区 %1：").arg(form.ViewLba);
    EXPECT_EQ(heading.text(), moved + QStringLiteral("正在读取…"));

    held.letGo();
    ASSERT_TRUE(readDone(heading, QStringLiteral("正在读取…")));
    EXPECT_TRUE(heading.text().startsWith(moved)) << heading.text().toStdString();
    const std::vector<std::uint64_t> after = held.readsAfterTheHeldOne();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), form.ViewLba * 512) << "read next: " << after.front() / 512;
}

TEST_F(HeldDiskTest, ThePartitionWindowSaysItReadsAndDrawsNothingUntilTheMapComes) {
    TFmMain form(held, state);
    PartitionWindow beside(form);
    const QLabel& table = control<QLabel>(beside, "LblTable");
    const QTreeWidget& partitions = control<QTreeWidget>(beside, "LstPartitions");
    beside.open();
    held.waitUntilHeld();
    EXPECT_TRUE(table.text().endsWith(QStringLiteral("：正在读取分区表…")));
    EXPECT_EQ(partitions.topLevelItemCount(), 0);
    EXPECT_TRUE(control<DiskBand>(beside, "PicDisk")
                    .accessibleDescription()
                    .contains(QStringLiteral("0 段")));

    held.letGo();
    ASSERT_TRUE(readDone(table, QStringLiteral("正在读取分区表…")));
    // 1, the extended 2, the logicals 5 and 6
    ASSERT_EQ(partitions.topLevelItemCount(), 4);
    EXPECT_EQ(partitions.topLevelItem(2)->text(0), QStringLiteral("5"));
    EXPECT_EQ(partitions.topLevelItem(2)->text(1), QStringLiteral("6144"));
    EXPECT_EQ(partitions.topLevelItem(3)->text(1), QStringLiteral("10240"));
}

// A drive selected while the map of the one before is held at the first EBR
// (here the same drive again, as the main window tells it once selected):
// the map before reads no further once the disk lets go (not the second
// EBR), and the job's next read is the new map's first, sector 0.
TEST_F(HeldDiskTest, ThePartitionWindowGivesUpTheMapOfADriveLeftAtTheHeldRead) {
    TFmMain form(held, state);
    PartitionWindow beside(form);
    const QLabel& table = control<QLabel>(beside, "LblTable");
    const QTreeWidget& partitions = control<QTreeWidget>(beside, "LstPartitions");
    beside.open();
    held.waitUntilHeld();
    beside.driveSelected();

    held.letGo();
    ASSERT_TRUE(readDone(table, QStringLiteral("正在读取分区表…")));
    EXPECT_EQ(partitions.topLevelItemCount(), 4);
    const std::vector<std::uint64_t> after = held.readsAfterTheHeldOne();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), 0u) << "read next: " << after.front() / 512;
}

}  // namespace
