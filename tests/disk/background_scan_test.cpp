#include "disk/background_scan.h"
#include "disk/reading_threads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "disk/result_line.h"
#include "platform/faulty_device_api.h"
#include "tests/support/fake_device_api.h"
#include "tests/support/held_read_device.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

// Logs what it is handed, in order; stops after a given number of pumps.
class LoggingTouchPoints : public ScanTouchPoints {
public:
    void ShowScanPosition(std::uint32_t c, std::uint32_t h) override {
        log.push_back("at " + std::to_string(c) + "," + std::to_string(h));
    }
    void AddResultLine(const std::string& line) override { log.push_back(line); }
    void AddUnreadableSectors(const UnreadableSectors& range) override {
        log.push_back("unreadable " + std::to_string(range.first) + "-" +
                      std::to_string(range.last));
    }
    void PumpEvents() override {
        log.push_back("pump");
        if (++pumps == stopAtPump) stop = true;
    }
    bool& StopRequested() override { return stop; }

    std::vector<std::string> log;
    int pumps = 0;
    int stopAtPump = -1;
    bool stop = false;
};

class BackgroundScanTest : public testing::Test {
protected:
    BackgroundScanTest() {
        device.addDrive(drivePathOf(0), FakeDrive::withGeometry(3, 2, 4, 512));
        state.Cylinders = 3;
        state.TracksPerCylinder = 2;
        state.SectorsPerTrack = 4;
        state.BytesPerSector = 512;
        for (const std::uint64_t lba : {1u, 9u, 22u})
            device.drive(drivePathOf(0)).put((lba + 1) * 512 - 2, {0x55, 0xAA});
    }

    // Everything the scan reports, handed on until it is over.
    static void handOnAll(BackgroundScan& scan, LoggingTouchPoints& touch) {
        while (scan.handOn(touch, 5ms)) {
        }
    }

    FakeDeviceApi device;
    DriveState state;
};

// In step, what is handed on is what the scan on the caller's own thread
// reports, in the same order; read ahead, the same but for the pumps, which
// come once a batch and last.
TEST_F(BackgroundScanTest, HandsOnWhatTheScanReportsInItsOrder) {
    SectorReader reader(device, state);
    LoggingTouchPoints here;
    ScanBootSignatures(state, reader, here, 0, 1);
    EXPECT_THAT(here.log, ElementsAre("at 0,1", "pump", "at 1,1", "pump", "at 2,1",
                                      FormatResultLine(2, 1, 3), "pump"));
    const auto withoutPumps = [](std::vector<std::string> log) {
        std::erase(log, "pump");
        return log;
    };
    for (const auto pace : {BackgroundScan::Pace::Free, BackgroundScan::Pace::InStep}) {
        LoggingTouchPoints handedOn;
        BackgroundScan scan(reader, state, 0, 1, pace);
        handOnAll(scan, handedOn);
        if (pace == BackgroundScan::Pace::InStep) {
            EXPECT_EQ(handedOn.log, here.log);
        } else {
            EXPECT_EQ(withoutPumps(handedOn.log), withoutPumps(here.log));
            EXPECT_EQ(handedOn.log.back(), "pump");
        }
        EXPECT_TRUE(scan.outcome()) << scan.outcome().reason();
    }
}

// In step, the stop flag read after a track ends the scan there: no track
// after it is read.
TEST_F(BackgroundScanTest, InStepAStopAfterATrackReadsNoMore) {
    SectorReader reader(device, state);
    LoggingTouchPoints touch;
    touch.stopAtPump = 2;
    {
        BackgroundScan scan(reader, state, 0, 0, BackgroundScan::Pace::InStep);
        handOnAll(scan, touch);
    }
    EXPECT_THAT(touch.log,
                ElementsAre("at 0,0", FormatResultLine(0, 0, 2), "pump", "at 0,1", "pump"));
    EXPECT_EQ(device.callsOf(DeviceCall::Kind::ReadFile).size(), 2u);
}

// A read the disk holds up holds up neither the hand-over nor the end of the
// scan: the caller goes on, and the read ends by itself later, reported to
// nobody.
TEST_F(BackgroundScanTest, AHeldReadHoldsUpNeitherTheCallerNorTheStop) {
    HeldReadDevice held(device, 2 * 4 * 512);  // track 1,0
    SectorReader reader(held, state);
    LoggingTouchPoints touch;
    {
        BackgroundScan scan(reader, state, 0, 0, BackgroundScan::Pace::Free);
        held.waitUntilHeld();
        for (int look = 0; look < 3; ++look) EXPECT_TRUE(scan.handOn(touch, 1ms));
        EXPECT_EQ(touch.log.back(), "at 1,0");
        EXPECT_EQ(ReadingThreads::running(), 1);
    }  // stopped while the read is held
    const auto handedOn = touch.log;
    held.letGo();
    while (ReadingThreads::running() > 0) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(touch.log, handedOn);
    EXPECT_EQ(held.callsLock().try_lock(), true);
    held.callsLock().unlock();
}

// A drive that can no longer be read ends the scan, and says why.
TEST_F(BackgroundScanTest, ADriveGoneEndsTheScanWithItsReason) {
    FaultyDeviceApi vanishing(device, parseFaultList("vanish-after=6"));
    SectorReader reader(vanishing, state);
    LoggingTouchPoints touch;
    BackgroundScan scan(reader, state, 0, 0, BackgroundScan::Pace::Free);
    handOnAll(scan, touch);
    ASSERT_FALSE(scan.outcome());
    EXPECT_EQ(scan.outcome().reason(), "the device is gone (simulated by SECTORVIEW_FAULTS)");
    EXPECT_EQ(touch.log.back(), "pump");
}

}  // namespace
