/*
 * Runs the drive probe against an in-memory device and checks both what it shows and what it
 * records. Each probe test adds fake drives, calls EnumerateDrives, then compares the view's event
 * log with the slots and the list-to-drive map in ProbeResults. The log keeps the order of
 * effects, so a warning or selection at the wrong moment fails as surely as a missing one. The
 * last two tests call QueryDriveGeometry directly and read the device's call log for open
 * arguments, handle closing and failure behaviour.
 */
#include "disk/drive_probe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "disk/drive_state.h"
#include "tests/support/fake_device_api.h"

namespace {

using testing::ElementsAre;
using Kind = DeviceCall::Kind;

// Records the probe's window effects in the order they happen.
class RecordingProbeView : public ProbeView {
public:
    // Goes into both lists: items gives the drives alone, events places them among the other
    // effects.
    void listDrive(const std::string& devicePath) override {
        items.push_back(devicePath);
        events.push_back("add " + devicePath);
    }
    void markDrive(int listPosition) override {
        events.push_back("index " + std::to_string(listPosition));
    }
    void showWarning(const std::string& text, const std::string& caption) override {
        // The caption comes before the text, the reverse of the parameters; expected strings must
        // be built in the same order.
        events.push_back("warning " + caption + " " + text);
    }
    void selectMarkedDrive() override { events.push_back("click"); }

    std::vector<std::string> items;
    std::vector<std::string> events;
};

std::string path(int n) {
    return drivePathOf(n);
}

// GoogleTest builds a new fixture for each test, so the device, results and view start fresh every
// time.
class DriveProbe : public testing::Test {
protected:
    // The drive is taken by value, so a test must finish setting it up before adding it; later
    // changes to its own copy would not reach the device.
    void addDrive(int n, FakeDrive drive) { device.addDrive(path(n), std::move(drive)); }
    void probe() { EnumerateDrives(device, results, view); }

    FakeDeviceApi device;
    ProbeResults results;
    RecordingProbeView view;
};

TEST_F(DriveProbe, OnlyDriveTwoAnswers) {
    addDrive(2, FakeDrive::withGeometry(100, 16, 63, 512));
    probe();
    EXPECT_THAT(view.events, ElementsAre("add " + path(2), "index 0", "click"));
    // The index is the list position and the value the drive number: position 0 holds drive 2.
    // Unused positions stay 0, which is also drive 0's number, so the map alone cannot tell how
    // many drives were listed.
    EXPECT_THAT(results.ListToDrive, ElementsAre(2, 0, 0, 0));
    for (int n : {0, 1, 3}) EXPECT_EQ(results.DriveSlots[n].Cylinders, 0u) << n;
    EXPECT_EQ(results.DriveSlots[2].Cylinders, 100u);
    EXPECT_EQ(results.DriveSlots[2].TracksPerCylinder, 16u);
}

TEST_F(DriveProbe, ListsAnsweringDrivesInProbeOrderAndSkipsTheRestSilently) {
    addDrive(0, FakeDrive::withGeometry(10, 255, 63, 512));
    FakeDrive refusing = FakeDrive::withGeometry(10, 255, 63, 512);
    refusing.openFails = true;
    addDrive(1, refusing);
    FakeDrive mute = FakeDrive::withGeometry(10, 255, 63, 512);
    mute.geometry.reset();  // opens, answers neither request
    addDrive(2, mute);
    addDrive(3, FakeDrive::withGeometry(20, 255, 63, 4096));
    probe();
    EXPECT_THAT(view.items, ElementsAre(path(0), path(3)));
    // Skipped drives leave no gap: drive 3 takes list position 1, while its record stays in slot
    // 3.
    EXPECT_THAT(results.ListToDrive, ElementsAre(0, 3, 0, 0));
    EXPECT_EQ(results.DriveSlots[2].Cylinders, 0u);
    EXPECT_EQ(results.DriveSlots[3].BytesPerSector, 4096u);
    EXPECT_EQ(view.events.back(), "click");
}

TEST_F(DriveProbe, NoDriveLeavesEverythingEmptyAndSelectsNothing) {
    probe();
    EXPECT_TRUE(view.events.empty());
    EXPECT_THAT(results.ListToDrive, ElementsAre(0, 0, 0, 0));
    // All four drive numbers are tried even though every open fails.
    EXPECT_EQ(device.callsOf(Kind::CreateFile).size(), 4u);
}

TEST_F(DriveProbe, FallsBackToTheFirstMediaTypesEntry) {
    // No geometry is set, so the first request fails and only the media types reply can supply the
    // numbers.
    FakeDrive drive;
    drive.mediaTypesReply =
        FakeDrive::mediaTypesReplyFor(DiskMediaInfo{1024, kFixedMedia, 64, 32, 2048, 1, 0});
    addDrive(1, drive);
    probe();
    const DriveRecord& slot = results.DriveSlots[1];
    EXPECT_EQ(slot.Cylinders, 1024u);
    EXPECT_EQ(slot.TracksPerCylinder, 64u);
    EXPECT_EQ(slot.SectorsPerTrack, 32u);
    EXPECT_EQ(slot.BytesPerSector, 2048u);
    // The product is 4294967296, one more than 32 bits can hold, so a total computed in 32 bits
    // would come out as 0. The ll suffix keeps the expected value itself in 64 bits.
    EXPECT_EQ(slot.TotalBytes, 1024ll * 64 * 32 * 2048);
    const auto ioctls = device.callsOf(Kind::DeviceIoControl);
    ASSERT_EQ(ioctls.size(), 2u);
    EXPECT_EQ(ioctls[0].controlCode, kIoctlDiskGetDriveGeometry);
    EXPECT_EQ(ioctls[0].outSize, 24u);
    EXPECT_EQ(ioctls[1].controlCode, kIoctlStorageGetMediaTypesEx);
    EXPECT_EQ(ioctls[1].outSize, 520u);
    EXPECT_TRUE(ioctls[1].inBufferNull);
    EXPECT_EQ(ioctls[1].inSize, 0u);
}

TEST_F(DriveProbe, AnEmptyMediaTypesReplyRecordsZerosNotGarbage) {
    FakeDrive drive;
    drive.mediaTypesReply = std::vector<std::uint8_t>{7, 0, 0, 0, 0, 0, 0, 0};  // no entry
    addDrive(0, drive);
    probe();
    // The request itself succeeded, so the drive is still listed, though its record holds zeros.
    EXPECT_THAT(view.items, ElementsAre(path(0)));
    EXPECT_EQ(results.DriveSlots[0].Cylinders, 0u);
    EXPECT_EQ(results.DriveSlots[0].BytesPerSector, 0u);
}

struct CapacityCase {
    std::int64_t cylinders;
    bool warns;
    // The low 32 bits of the cylinder count; totalBytes is computed from the full 64-bit count.
    std::uint32_t listedCylinders;
    std::int64_t totalBytes;
};

class CapacityTable : public testing::TestWithParam<CapacityCase> {};

TEST_P(CapacityTable, WarnsOnlyWhenTheHighHalfIsPositive) {
    const CapacityCase& c = GetParam();
    FakeDeviceApi device;
    device.addDrive(path(0), FakeDrive::withGeometry(c.cylinders, 255, 63, 512));
    ProbeResults results;
    RecordingProbeView view;
    EnumerateDrives(device, results, view);
    const std::string warning =
        std::string("warning ") + kCapacityWarningCaption + " " + kCapacityWarningText;
    const std::vector<std::string> expected =
        c.warns ? std::vector<std::string>{"add " + path(0), warning, "index 0", "click"}
                : std::vector<std::string>{"add " + path(0), "index 0", "click"};
    // Comparing the whole log pins the warning between adding the drive and marking it.
    EXPECT_EQ(view.events, expected);
    EXPECT_EQ(results.DriveSlots[0].Cylinders, c.listedCylinders);
    EXPECT_EQ(results.DriveSlots[0].TotalBytes, c.totalBytes);
}

// One cylinder is 255 * 63 * 512 = 8225280 bytes. A count of 2^32 + 5 has a high half of 1, so it
// warns and lists 5. In the last case the product is taken unsigned because signed overflow is
// undefined; the top bit times an even number drops out, leaving 7 * 8225280 = 57576960.
INSTANTIATE_TEST_SUITE_P(
    Cylinders, CapacityTable,
    testing::Values(CapacityCase{30401, false, 30401, 250056737280},
                    CapacityCase{(1ll << 32) + 5, true, 5, ((1ll << 32) + 5) * 8225280},
                    // A negative count (top bit set) has a negative high half: no warning.
                    CapacityCase{static_cast<std::int64_t>(0x8000000000000007ull), false, 7,
                                 static_cast<std::int64_t>(0x8000000000000007ull * 8225280ull)}));

TEST(QueryDriveGeometry, PassesTheOpenArgumentsAndClosesEveryHandle) {
    FakeDeviceApi device;
    device.addDrive(path(0), FakeDrive::withGeometry(5, 4, 3, 512));
    DiskGeometry geometry;
    ASSERT_NE(QueryDriveGeometry(device, path(0).c_str(), geometry), 0);
    EXPECT_EQ(geometry.Cylinders, 5);
    const DeviceCall& open = device.calls().front();
    EXPECT_EQ(open.kind, Kind::CreateFile);
    EXPECT_EQ(open.access, kGenericRead);
    EXPECT_EQ(open.shareMode, kFileShareRead | kFileShareWrite);
    EXPECT_EQ(open.disposition, kOpenExisting);
    EXPECT_EQ(open.flags, 0u);
    EXPECT_EQ(device.calls().back().kind, Kind::CloseHandle);
    EXPECT_EQ(device.openHandleCount(), 0);
}

TEST(QueryDriveGeometry, LeavesTheRecordUntouchedOnFailure) {
    FakeDeviceApi device;
    FakeDrive mute;
    device.addDrive(path(0), mute);
    // Recognisable values, so that any write to the record by a failed query shows up.
    DiskGeometry geometry{123, 0, 4, 5, 6};
    EXPECT_EQ(QueryDriveGeometry(device, path(0).c_str(), geometry), 0);
    // The missing drive must be queried last, since the check on the final call below relies on
    // it.
    EXPECT_EQ(QueryDriveGeometry(device, path(1).c_str(), geometry), 0);
    EXPECT_EQ(geometry.Cylinders, 123);
    EXPECT_EQ(geometry.BytesPerSector, 6u);
    EXPECT_EQ(device.openHandleCount(), 0);
    // The missing drive made no call after its failed open.
    EXPECT_EQ(device.calls().back().kind, Kind::CreateFile);
}

}  // namespace
