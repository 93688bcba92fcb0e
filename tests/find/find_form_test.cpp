// The find window over the main window and a fake drive: hits listed in
// batches while it runs, a click shows the hit's sector, patterns and
// offsets that cannot be are refused with a box.
#include "find/find_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "browser/main_form.h"
#include "disk/reading_threads.h"
#include "find/find_hit_model.h"
#include "platform/faulty_device_api.h"
#include "tests/support/fake_device_api.h"
#include "tests/support/held_read_device.h"
#include "tests/support/named_control.h"
#include "tests/support/scoped_recording_service.h"
#include "widgets/click_list_box.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// 40 cylinders × 255 heads × 63 sectors: 329 MB, read in 314 runs of 1 MiB,
// "EFI PART" at sector 1 and at 100 places across the drive after it.
class FindFormTest : public testing::Test {
protected:
    FindFormTest() {
        device.addDrive(drivePathOf(0), FakeDrive::withGeometry(40, 255, 63, 512));
        device.addDrive(drivePathOf(1), FakeDrive::withGeometry(1, 1, 8, 512));
        for (std::uint64_t n = 0; n <= 100; ++n) {
            const std::uint64_t at = n == 0 ? 512 : n * 3276799 + 5;
            device.drive(drivePathOf(0)).put(at, {'E', 'F', 'I', ' ', 'P', 'A', 'R', 'T'});
            places.push_back({at / 512, static_cast<std::uint32_t>(at % 512)});
        }
        main = std::make_unique<TFmMain>(device, state);
        find = std::make_unique<TFmFind>(*main);
        main->show();
    }
    ~FindFormTest() override {
        find.reset();
        main.reset();
    }

    void findText(const char* text) {
        control<QLineEdit>(*find, "EdtPattern").setText(utf8(text));
        find->BtnBeginClick();
    }

    ScopedRecordingService boxes;
    FakeDeviceApi device;
    DriveState state;
    std::unique_ptr<TFmMain> main;
    std::unique_ptr<TFmFind> find;
    std::vector<FindHitModel::Hit> places;
};

TEST_F(FindFormTest, ListsEveryHitInBatchesWhileItRuns) {
    ASSERT_TRUE(control<QListView>(*find, "LstHits").uniformItemSizes());
    QSignalSpy batches(&find->hits(), &QAbstractItemModel::rowsInserted);
    int pumps = 0;
    boxes.service.onProcessMessages = [&] { ++pumps; };
    findText("EFI PART");
    EXPECT_FALSE(find->running());
    ASSERT_EQ(find->hits().rowCount(), static_cast<int>(places.size()));
    for (int row = 0; row < find->hits().rowCount(); ++row) {
        EXPECT_EQ(find->hits().hit(row).lba, places[static_cast<std::size_t>(row)].lba);
        EXPECT_EQ(find->hits().hit(row).offset, places[static_cast<std::size_t>(row)].offset);
    }
    EXPECT_EQ(find->hits().data(find->hits().index(0)).toString(),
              utf8("起始扇区 1  偏移 0  柱面 0 磁头 0 扇区 2"));
    // One event pump per read; far fewer row insertions than hits.
    EXPECT_EQ(pumps, 314);
    EXPECT_GE(batches.count(), 1);
    EXPECT_LT(batches.count(), static_cast<int>(places.size()));
    EXPECT_EQ(control<QLabel>(*find, "LblStatus").text(), utf8("查找完成；找到 101 处。"));
    EXPECT_EQ(control<QPushButton>(*find, "BtnBegin").text(), utf8(kFindStartCaption));
}

// On a failing disk the find goes on past the sectors it cannot read: the
// places around them are listed, the one inside them is not, and the end
// says how many sectors were passed over, with the search window's box.
TEST_F(FindFormTest, GoesOnPastUnreadableSectorsAndSaysSoAtTheEnd) {
    const std::uint64_t bad = places[50].lba;
    FaultyDeviceApi faulty(
        device, parseFaultList("bad=" + std::to_string(bad) + "-" + std::to_string(bad + 2)));
    find.reset();
    main = std::make_unique<TFmMain>(faulty, state);
    find = std::make_unique<TFmFind>(*main);
    main->show();
    find->show();
    findText("EFI PART");
    ASSERT_EQ(find->hits().rowCount(), static_cast<int>(places.size()) - 1);
    EXPECT_EQ(find->hits().hit(50).lba, places[51].lba);
    EXPECT_EQ(control<QLabel>(*find, "LblStatus").text(),
              utf8("查找完成；找到 100 处。3 个扇区无法读取，已跳过。"));
    ASSERT_FALSE(boxes.service.shown.empty());
    EXPECT_THAT(boxes.service.shown.back().text.toStdString(),
                HasSubstr("3 个扇区无法读取：\n扇区 " + std::to_string(bad) + " 至 " +
                          std::to_string(bad + 2)));
    find.reset();
    main.reset();
}

TEST_F(FindFormTest, ClickingAHitShowsItsSectorInTheMainWindow) {
    findText("efi part");  // no hit: the case differs
    EXPECT_EQ(find->hits().rowCount(), 0);
    control<QCheckBox>(*find, "ChkIgnoreCase").setChecked(true);
    find->BtnBeginClick();
    ASSERT_EQ(find->hits().rowCount(), 101);
    control<QListView>(*find, "LstHits").setCurrentIndex(find->hits().index(50));
    EXPECT_EQ(main->ViewLba, places[50].lba);
    EXPECT_EQ(main->EdtCurPos->text(), QString::number(places[50].lba));
}

TEST_F(FindFormTest, AtOneOffsetOfEachSectorFindsOnlyThere) {
    control<QCheckBox>(*find, "ChkAtOffset").setChecked(true);
    control<QLineEdit>(*find, "EdtAtOffset").setText("0");
    control<QComboBox>(*find, "CmbKind").setCurrentIndex(0);  // hex
    control<QLineEdit>(*find, "EdtPattern").setText("45 46 49 ?? 50");
    find->BtnBeginClick();
    std::vector<std::uint64_t> expected, found;
    for (const auto& place : places) {
        if (place.offset == 0) expected.push_back(place.lba);
    }
    for (int row = 0; row < find->hits().rowCount(); ++row)
        found.push_back(find->hits().hit(row).lba);
    EXPECT_EQ(found, expected);
    EXPECT_GE(expected.size(), 2u);  // sector 1 and one more
}

TEST_F(FindFormTest, PatternsAndOffsetsThatCannotBeAreRefusedWithABox) {
    const struct {
        int kind;
        const char* pattern;
        const char* offset;
        const char* box;
    } cases[] = {
        {0, "45 4", nullptr, "查找内容无效：hex pattern: an odd number of hex digits"},
        {1, "", nullptr, "查找内容无效：the pattern is empty"},
        {4, "中", nullptr, "查找内容无效：the text cannot be encoded in Latin-1"},
        {1, "EFI", "512", "扇区内偏移须为 0 - 511。"},
        {1, "EFI", "x", "扇区内偏移须为 0 - 511。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        boxes.service.shown.clear();
        control<QComboBox>(*find, "CmbKind").setCurrentIndex(c.kind);
        control<QCheckBox>(*find, "ChkAtOffset").setChecked(c.offset != nullptr);
        if (c.offset) control<QLineEdit>(*find, "EdtAtOffset").setText(c.offset);
        control<QLineEdit>(*find, "EdtPattern").setText(utf8(c.pattern));
        find->BtnBeginClick();
        ASSERT_EQ(boxes.service.shown.size(), 1u);
        EXPECT_THAT(boxes.service.shown[0].text.toStdString(), HasSubstr(c.box));
        EXPECT_EQ(find->hits().rowCount(), 0);
    }
}

// Stop pressed while it runs ends the find after the read it is in, with the
// hits so far listed.
TEST_F(FindFormTest, StopEndsTheFindWithTheHitsSoFar) {
    int pumps = 0;
    boxes.service.onProcessMessages = [&] {
        if (++pumps == 100) control<QPushButton>(*find, "BtnBegin").click();
    };
    findText("EFI PART");
    EXPECT_EQ(pumps, 100);
    EXPECT_GT(find->hits().rowCount(), 1);
    EXPECT_LT(find->hits().rowCount(), 101);
    EXPECT_THAT(control<QLabel>(*find, "LblStatus").text().toStdString(), HasSubstr("查找已停止"));
}

// Hits of one drive are not shown on another picked meanwhile.
TEST_F(FindFormTest, AHitOfAnotherDriveIsNotShown) {
    findText("EFI PART");
    main->ListDriver->setItemIndex(1);
    main->ListDriverClick();
    control<QListView>(*find, "LstHits").setCurrentIndex(find->hits().index(1));
    EXPECT_EQ(main->ViewLba, 0u);
    EXPECT_EQ(control<QLabel>(*find, "LblStatus").text(), utf8("这些结果属于另一个磁盘。"));
}

TEST_F(FindFormTest, ControlsCarryTheirNamesAndCtrlFOpensTheWindow) {
    for (const char* name : {"LstHits", "LblPattern", "EdtPattern", "LblKind", "CmbKind",
                             "ChkIgnoreCase", "ChkAtOffset", "EdtAtOffset", "LblAtOffsetTail",
                             "LblProgress", "WorkBar", "LblStatus", "BtnBegin", "BtnExit"}) {
        EXPECT_NE(find->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_EQ(find->objectName(), "FmFind");
    EXPECT_EQ(find->windowTitle(), utf8("查找"));
    EXPECT_FALSE(find->isVisible());
    main->openFindWindow();
    EXPECT_TRUE(find->isVisible());
    EXPECT_FALSE(find->isModal());
    find->BtnExitClick();
    EXPECT_FALSE(find->isVisible());
}

// A find off the window's thread, over a disk that holds the read of the
// 101st MiB until it is let go: the window is free meanwhile, the hits
// before the held read are listed, and Stop, 退出 and closing end the find
// at once, leaving the read to end by itself.
class FindOverAHeldDiskTest : public FindFormTest {
protected:
    // The read of the 101st MiB starts at sector 204800.
    static constexpr std::uint64_t kHeldOffset = 100u << 20;
    // Not in step: the find runs on as it does for a user.
    class FreeService : public RecordingAppService {
    public:
        bool keepsInStep() const override { return false; }
    };

    FindOverAHeldDiskTest() {
        previous_ = AppService::install(&free_);
        find.reset();
        main = std::make_unique<TFmMain>(held, state);
        find = std::make_unique<TFmFind>(*main);
        main->show();
        find->show();
    }
    ~FindOverAHeldDiskTest() override {
        find.reset();
        held.letGo();
        // The device outlives every read made of it.
        while (ReadingThreads::running() > 0) std::this_thread::sleep_for(1ms);
        main.reset();
        AppService::install(previous_);
    }

    // The hits that lie wholly before the held read.
    int hitsBeforeTheHeldRead() const {
        int before = 0;
        for (const auto& place : places) before += place.lba * 512 + 8 <= kHeldOffset ? 1 : 0;
        return before;
    }
    void startAndWaitForTheHeldRead() {
        findText("EFI PART");
        ASSERT_TRUE(find->running()) << "the click returned with the find running";
        held.waitUntilHeld();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return find->hits().rowCount() == hitsBeforeTheHeldRead(); }, 5000))
            << find->hits().rowCount() << " listed while the read is held";
        EXPECT_TRUE(find->running());
    }
    QString status() const { return control<QLabel>(*find, "LblStatus").text(); }

    HeldReadDevice held{device, kHeldOffset};
    FreeService free_;
    AppService* previous_ = nullptr;
};

TEST_F(FindOverAHeldDiskTest, ListsInBatchesAndEndsOnceTheDiskLetsGo) {
    QSignalSpy batches(&find->hits(), &QAbstractItemModel::rowsInserted);
    startAndWaitForTheHeldRead();
    EXPECT_EQ(status(), utf8("正在查找…"));
    held.letGo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !find->running(); }, 10000));
    EXPECT_EQ(find->hits().rowCount(), static_cast<int>(places.size()));
    EXPECT_EQ(find->hits().hit(100).lba, places[100].lba);
    EXPECT_GE(batches.count(), 2);  // before the held read, and after it
    EXPECT_LT(batches.count(), static_cast<int>(places.size()));
    EXPECT_EQ(status(), utf8("查找完成；找到 101 处。"));
    EXPECT_EQ(control<QProgressBar>(*find, "WorkBar").value(), 1000);
}

// Stop, 退出 and the close box each end the find at once, with the hits
// listed before the held read; what the read finds once the disk lets go
// is dropped, and no box is shown for a window that is hidden.
struct WayToEnd {
    const char* how;
    void (*end)(TFmFind& window);
    bool visibleAfter;
};

void PrintTo(const WayToEnd& way, std::ostream* out) {
    *out << way.how;
}

class EndWhileHeldTest : public FindOverAHeldDiskTest,
                         public testing::WithParamInterface<WayToEnd> {};

TEST_P(EndWhileHeldTest, EndsTheFindAtOnce) {
    startAndWaitForTheHeldRead();
    const std::size_t boxes = free_.shown.size();
    GetParam().end(*find);
    EXPECT_FALSE(find->running());
    EXPECT_EQ(find->isVisible(), GetParam().visibleAfter);
    const QString stopped = utf8("查找已停止；找到 %1 处。").arg(hitsBeforeTheHeldRead());
    EXPECT_EQ(status(), stopped);
    EXPECT_EQ(control<QPushButton>(*find, "BtnBegin").text(), utf8(kFindStartCaption));
    EXPECT_EQ(free_.shown.size(), boxes);
    // The read still held counts no more: nothing it finds is listed.
    held.letGo();
    ASSERT_TRUE(QTest::qWaitFor([] { return ReadingThreads::running() == 0; }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(find->hits().rowCount(), hitsBeforeTheHeldRead());
    EXPECT_EQ(status(), stopped);
}

INSTANTIATE_TEST_SUITE_P(
    StopExitAndClose, EndWhileHeldTest,
    testing::Values(
        WayToEnd{"Stop", [](TFmFind& w) { control<QPushButton>(w, "BtnBegin").click(); }, true},
        WayToEnd{"Exit", [](TFmFind& w) { control<QPushButton>(w, "BtnExit").click(); }, false},
        WayToEnd{"CloseBox", [](TFmFind& w) { w.close(); }, false}),
    [](const testing::TestParamInfo<WayToEnd>& info) { return std::string(info.param.how); });

// The window goes while its find is held in a read: the find ends alone,
// touching nothing of the window, once the disk lets go.
TEST_F(FindOverAHeldDiskTest, TheWindowMayGoWhileTheReadIsHeld) {
    startAndWaitForTheHeldRead();
    find.reset();
    held.letGo();
    ASSERT_TRUE(QTest::qWaitFor([] { return ReadingThreads::running() == 0; }, 10000));
    // Anything the find posted on its way out finds no window.
    QTest::qWait(50);
    main->showSector(3, std::nullopt);
    EXPECT_EQ(main->sectorInView(), 3u);
}

}  // namespace
