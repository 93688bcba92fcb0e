#include "disk/latest_sector_read.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "disk/reading_threads.h"
#include "platform/faulty_device_api.h"
#include "tests/support/fake_device_api.h"
#include "tests/support/held_read_device.h"

namespace {

using namespace std::chrono_literals;

class LatestSectorReadTest : public testing::Test {
protected:
    LatestSectorReadTest() {
        device.addDrive(drivePathOf(0), FakeDrive::withGeometry(2, 2, 8, 512));
        state.Cylinders = 2;
        state.TracksPerCylinder = 2;
        state.SectorsPerTrack = 8;
        state.BytesPerSector = 512;
        for (std::uint8_t lba = 0; lba < 32; ++lba)
            device.drive(drivePathOf(0)).put(lba * 512, {lba});
    }
    ~LatestSectorReadTest() override {
        while (ReadingThreads::running() > 0) std::this_thread::sleep_for(1ms);
    }

    FakeDeviceApi device;
    DriveState state;
    std::atomic<int> told{0};
};

// A request made while an earlier one is held in the disk wins: the earlier
// reply is never handed out, nor is anybody told of it.
TEST_F(LatestSectorReadTest, ALaterRequestWinsOverOneHeldInTheDisk) {
    HeldReadDevice held(device, 5 * 512);
    LatestSectorRead read(held, [this] { ++told; });
    const std::uint64_t first = read.request(state, 5);
    held.waitUntilHeld();
    EXPECT_FALSE(read.waitFor(first, 1ms));
    const std::uint64_t second = read.request(state, 9);
    EXPECT_FALSE(read.waitFor(first, 1ms));
    held.letGo();
    const auto reply = read.waitFor(second, std::nullopt);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->lba, 9u);
    ASSERT_TRUE(reply->bytes) << reply->bytes.reason();
    EXPECT_EQ(reply->bytes->size(), 512u);
    EXPECT_EQ(reply->bytes->at(0), 9);
    EXPECT_FALSE(read.take());  // handed out once
    EXPECT_EQ(told.load(), 1);
}

// A reply that comes after the caller stopped waiting is there to take, with
// the device's reason when the sector could not be read.
TEST_F(LatestSectorReadTest, AReplyThatComesLateIsThereToTake) {
    FaultyDeviceApi failing(device, parseFaultList("bad=7"));
    LatestSectorRead read(failing, [this] { ++told; });
    read.request(state, 7);
    while (told.load() == 0) std::this_thread::sleep_for(1ms);
    const auto reply = read.take();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->lba, 7u);
    ASSERT_FALSE(reply->bytes);
    EXPECT_EQ(reply->bytes.reason(), "a bad sector (simulated by SECTORVIEW_FAULTS)");
}

// Gone while its read is held: nobody is told afterwards, and the thread ends
// with the read.
TEST_F(LatestSectorReadTest, EndsWithoutWaitingForAHeldRead) {
    HeldReadDevice held(device, 3 * 512);
    {
        LatestSectorRead read(held, [this] { ++told; });
        read.request(state, 3);
        held.waitUntilHeld();
    }
    EXPECT_EQ(ReadingThreads::running(), 1);
    held.letGo();
    while (ReadingThreads::running() > 0) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(told.load(), 0);
}

}  // namespace
