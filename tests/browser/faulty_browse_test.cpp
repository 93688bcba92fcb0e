// The main window over a failing disk: every read that fails shows the
// failed-read box once and leaves the view empty, never the rows of an
// earlier sector and never bytes the disk did not deliver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

#include "browser/main_form.h"
#include "disk/chs.h"
#include "platform/faulty_device_api.h"
#include "tests/support/fake_device_api.h"
#include "tests/support/recording_app_service.h"
#include "widgets/app_service.h"
#include "widgets/click_list_box.h"
#include "widgets/hex_grid.h"
#include "widgets/strict_scroll_bar.h"

namespace {

// 10 cylinders of 2 heads of 4 sectors; every byte of sector n is n + 1, so a
// row shown for the wrong sector, or undelivered bytes, cannot pass.
constexpr std::uint32_t kCylinders = 10, kHeads = 2, kSectors = 4, kSectorBytes = 512;
constexpr std::uint32_t kDriveSectors = kCylinders * kHeads * kSectors;

std::uint8_t fillOf(std::uint32_t lba) {
    return static_cast<std::uint8_t>(lba + 1);
}

class BrowseOverFaults : public testing::Test {
protected:
    BrowseOverFaults() {
        previous_ = AppService::install(&boxes);
        for (int n : {0, 1}) {
            FakeDrive drive = FakeDrive::withGeometry(kCylinders, kHeads, kSectors, kSectorBytes);
            std::vector<std::uint8_t> bytes(std::size_t{kDriveSectors} * kSectorBytes);
            for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = fillOf(i / kSectorBytes);
            drive.put(0, bytes);
            fake.addDrive(drivePathOf(n), drive);
        }
    }
    ~BrowseOverFaults() override {
        form.reset();
        AppService::install(previous_);
    }

    TFmMain& open(const char* faults) {
        device = std::make_unique<FaultyDeviceApi>(fake, parseFaultList(faults));
        device->setSleeper([this](std::chrono::milliseconds) { ++waits; });
        form = std::make_unique<TFmMain>(*device, state);
        return *form;
    }

    // The view holds exactly the rows of sector lba.
    void expectShows(std::uint32_t lba) {
        HexGridModel& rows = form->Vst->hexModel();
        ASSERT_EQ(rows.rowCount(), static_cast<int>(kSectorBytes / 16)) << "sector " << lba;
        const std::vector<std::uint8_t> bytes(16, fillOf(lba));
        for (int r = 0; r < rows.rowCount(); ++r) {
            const HexRow expected =
                formatHexRow(bytes.data(), std::uint64_t{lba} * kSectorBytes + 16u * r);
            const HexRow* shown = rows.row(r);
            ASSERT_STREQ(shown->OffsetText, expected.OffsetText) << "sector " << lba;
            ASSERT_STREQ(shown->HexText, expected.HexText) << "sector " << lba << " row " << r;
            ASSERT_STREQ(shown->AsciiText, expected.AsciiText) << "sector " << lba;
        }
        EXPECT_EQ(form->ViewLba, lba);
    }
    // The last refresh failed at lba: one more box, an empty view, and the
    // position fields on the sector asked for.
    void expectFailedAt(std::uint32_t lba, std::size_t boxCount) {
        ASSERT_EQ(boxes.shown.size(), boxCount) << "sector " << lba;
        // The original line, then the sector and the reason on a line of their own.
        const Chs chs = LbaToChs(state, lba);
        EXPECT_EQ(boxes.shown.back().text.section(QLatin1Char('\n'), 0, 0),
                  QString::fromUtf8(kReadFailedText));
        EXPECT_TRUE(boxes.shown.back()
                        .text.section(QLatin1Char('\n'), 1)
                        .startsWith(QStringLiteral("扇区 %1（柱面 %2 磁头 %3 扇区 %4）：")
                                        .arg(lba)
                                        .arg(chs.cylinder)
                                        .arg(chs.head)
                                        .arg(chs.sector)))
            << boxes.shown.back().text.toStdString();
        EXPECT_EQ(boxes.shown.back().caption, QString::fromUtf8(kReadFailedCaption));
        EXPECT_EQ(boxes.shown.back().icon, MessageIcon::Error);
        EXPECT_EQ(form->Vst->hexModel().rowCount(), 0) << "sector " << lba;
        EXPECT_EQ(form->ViewLba, lba);
        EXPECT_EQ(form->EdtCurPos->text(), QString::number(lba));
        EXPECT_EQ(state.CurLba, lba);
    }
    void locate(std::uint32_t lba) {
        const Chs chs = LbaToChs(state, lba);
        form->EdtCurCdr->setText(QString::number(chs.cylinder));
        form->EdtCurTrk->setText(QString::number(chs.head));
        form->EdtCurStr->setText(QString::number(chs.sector));
        form->EdtCurChange();
        form->BtnReadClick();
    }

    FakeDeviceApi fake;
    std::unique_ptr<FaultyDeviceApi> device;
    DriveState state;
    RecordingAppService boxes;
    std::unique_ptr<TFmMain> form;
    int waits = 0;

private:
    AppService* previous_ = nullptr;
};

TEST_F(BrowseOverFaults, ScrollingAcrossBadSectorsShowsTheBoxOnlyThere) {
    TFmMain& fm = open("bad=5,40-42,79");
    expectShows(0);
    std::size_t failures = 0;
    // Line down through the whole drive, then line up back to the start, as
    // the scroll bar's arrows do.
    for (const auto action :
         {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub}) {
        for (std::uint32_t step = 1; step < kDriveSectors; ++step) {
            fm.SclBar->triggerAction(action);
            const auto lba = static_cast<std::uint32_t>(fm.SclBar->Position() - 1);
            const bool bad = lba == 5 || (lba >= 40 && lba <= 42) || lba == 79;
            if (bad) {
                expectFailedAt(lba, ++failures);
            } else {
                expectShows(lba);
                ASSERT_EQ(boxes.shown.size(), failures);
            }
        }
    }
    EXPECT_EQ(failures, 9u);  // five bad sectors, 79 passed once
    EXPECT_EQ(fm.SclBar->Position(), 1);
}

TEST_F(BrowseOverFaults, ShortReadsNeverShowUndeliveredOrEarlierBytes) {
    TFmMain& fm = open("drive=1;short=256");
    expectShows(0);
    fm.SclBar->setPosition(9);
    expectShows(8);

    // Drive 1 delivers half a sector at a time: nothing of it is shown, and
    // nothing of drive 0's sector 8 stays on screen. The switch refreshes
    // twice: once as the position moves back to 1, once directly.
    fm.ListDriver->setItemIndex(1);
    fm.ListDriverClick();
    std::size_t failures = 2;
    expectFailedAt(0, failures);
    for (int position : {2, 50, 80}) {
        fm.SclBar->setPosition(position);
        expectFailedAt(position - 1, ++failures);
    }

    fm.ListDriver->setItemIndex(0);
    fm.ListDriverClick();
    expectShows(0);
    EXPECT_EQ(boxes.shown.size(), failures);
}

TEST_F(BrowseOverFaults, AfterTheDiskVanishesEveryRefreshFailsAndNothingStale) {
    // The probe of drive 0 takes three calls, asking its length three more,
    // and showing a sector four.
    TFmMain& fm = open("drive=0;vanish-after=14");
    expectShows(0);
    fm.SclBar->setPosition(33);
    expectShows(32);
    std::size_t failures = 0;
    for (int position : {34, 35, 1, 80}) {
        fm.SclBar->setPosition(position);
        expectFailedAt(position - 1, ++failures);
    }
    locate(17);
    expectFailedAt(17, ++failures);
    EXPECT_TRUE(device->vanished());
    EXPECT_EQ(fake.openHandleCount(), 0);
}

TEST_F(BrowseOverFaults, LocateOnABadSectorShowsTheBoxAndTheNextLocateShowsRows) {
    TFmMain& fm = open("bad=21");
    fm.StlCdr->setChecked(true);  // locate always goes back to sector mode
    locate(21);
    expectFailedAt(21, 1);
    EXPECT_EQ(fm.EdtCurCdr->text(), "2");
    EXPECT_EQ(fm.EdtCurTrk->text(), "1");
    EXPECT_EQ(fm.EdtCurStr->text(), "2");
    EXPECT_FALSE(fm.StlCdr->isChecked());
    locate(22);
    expectShows(22);
    locate(21);
    expectFailedAt(21, 2);
    locate(0);
    expectShows(0);
    EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(BrowseOverFaults, SlowReadsStillShowEverySectorAndWaitOncePerRead) {
    TFmMain& fm = open("slow-ms=5");
    for (int position = 2; position <= 12; ++position) {
        fm.SclBar->setPosition(position);
        expectShows(position - 1);
    }
    EXPECT_EQ(waits, 12);  // the first sector and eleven more
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(BrowseOverFaults, StartingOnAFailingDisk) {
    const struct {
        const char* faults;
        int listed;
        std::size_t boxes;
    } cases[] = {
        {"bad=0", 2, 1},                   // listed, but the first sector fails
        {"vanish-after=0", 0, 0},          // nothing answers: nothing to show, no box
        {"drive=0;vanish-after=1", 1, 0},  // drive 0 opens, then answers nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faults);
        boxes.shown.clear();
        TFmMain& fm = open(c.faults);
        EXPECT_EQ(fm.ListDriver->count(), c.listed);
        EXPECT_EQ(boxes.shown.size(), c.boxes);
        if (c.boxes > 0) {
            expectFailedAt(0, c.boxes);
        } else if (c.listed > 0) {
            expectShows(0);
        } else {
            EXPECT_EQ(fm.Vst->hexModel().rowCount(), 0);
        }
        form.reset();
    }
}

}  // namespace

namespace {

// The arrow of the scroll bar held down over a disk that is gone: the first
// step fails and shows its box, and the box, taking the mouse, lets the arrow
// go; no repeat opens another one, and once it is closed nothing more comes.
TEST_F(BrowseOverFaults, AHeldArrowOverAVanishedDiskGivesOneBox) {
    // The probe, the length and one refresh, then gone.
    TFmMain& fm = open("drive=0;vanish-after=10");
    expectShows(0);
    fm.show();
    const QPoint downArrow(fm.SclBar->width() / 2, fm.SclBar->height() - 4);
    QTest::mousePress(fm.SclBar, Qt::LeftButton, {}, downArrow);
    QTest::qWait(1500);  // the arrow repeats after half a second, then every 50 ms
    EXPECT_EQ(boxes.shown.size(), 1u);
    QTest::mouseRelease(fm.SclBar, Qt::LeftButton, {}, downArrow);
    QTest::qWait(300);
    EXPECT_EQ(boxes.shown.size(), 1u);
    expectFailedAt(1, 1);
}

// The same with the real message box, whose own event loop runs while it is
// open: the arrow, still held, must not go on stepping onto the next bad
// sector behind the box and stack box on box. Each box is closed once the
// arrow would have repeated many times.
TEST_F(BrowseOverFaults, AHeldArrowOntoABadSectorGivesOneRealBox) {
    TFmMain& fm = open("bad=1-30");
    expectShows(0);
    fm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fm));
    AppService::install(nullptr);  // the real box
    const std::uint64_t before = AppService::boxesShown();
    int closed = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->close();
            ++closed;
        }
    });
    closer.start(1500);  // the arrow repeats after half a second, then every 50 ms
    const QPoint downArrow(fm.SclBar->width() / 2, fm.SclBar->height() - 4);
    QTest::mousePress(fm.SclBar, Qt::LeftButton, {}, downArrow);
    QTest::qWait(300);
    QTest::mouseRelease(fm.SclBar, Qt::LeftButton, {}, downArrow);
    closer.stop();
    AppService::install(&boxes);
    EXPECT_EQ(AppService::boxesShown() - before, 1u);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(fm.ViewLba, 1u);
}

}  // namespace
