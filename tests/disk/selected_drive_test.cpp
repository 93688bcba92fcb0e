/*
 * Checks what is gathered when a drive is selected: its path, its geometry and its number of
 * sectors. That number is the drive's length divided by the sector size, which can exceed what the
 * cylinders hold. If there is no length or the sector size is 0, the cylinders' count is used
 * instead. The table varies these inputs over one geometry of 16 sectors.
 */
#include "disk/selected_drive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/device_path.h"
#include "tests/support/fake_device_api.h"

namespace {

TEST(SectorsInCylindersTest, CountsInSixtyFourBits) {
    EXPECT_EQ(sectorsInCylinders(DriveGeometry{2, 2, 4, 512}), 16u);
    EXPECT_EQ(sectorsInCylinders(DriveGeometry{0xFFFFFFFFu, 255, 63, 512}),
              std::uint64_t{0xFFFFFFFFu} * 255 * 63);
    EXPECT_EQ(sectorsInCylinders(DriveGeometry{16, 0, 63, 512}), 0u);
}

// Drive 2 reports 2 cylinders of 2 heads of 4 sectors; how long it says it
// is decides how many sectors it has.
struct LengthCase {
    // Becomes part of the test's name, so it must be unique and may hold no spaces or punctuation.
    const char* name;
    std::uint64_t sizeBytes;
    bool openFails;  // no length can be asked for
    std::uint32_t bytesPerSector;
    std::uint64_t sectors;
};

class SelectedDriveTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(SelectedDriveTest, TakesThePathTheGeometryAndTheLength) {
    const LengthCase& c = GetParam();
    FakeDeviceApi device;
    FakeDrive drive;
    drive.sizeBytes = c.sizeBytes;
    drive.openFails = c.openFails;
    device.addDrive(drivePathOf(2), drive);

    const DriveGeometry geometry{2, 2, 4, c.bytesPerSector};
    const SelectedDrive selected = selectedDriveOf(device, 2, geometry);

    EXPECT_EQ(std::string(selected.state.DevicePath), drivePathOf(2));
    EXPECT_EQ(selected.state.Cylinders, 2u);
    EXPECT_EQ(selected.state.TracksPerCylinder, 2u);
    EXPECT_EQ(selected.state.SectorsPerTrack, 4u);
    EXPECT_EQ(selected.state.BytesPerSector, c.bytesPerSector);
    // Stays 2 * 2 * 4 whatever the length says.
    EXPECT_EQ(selected.sectorsInCylinders(), 16u);
    EXPECT_EQ(selected.sectors, c.sectors);
    // Asking for the length opens the drive, and that handle must be closed again.
    EXPECT_EQ(device.openHandleCount(), 0);
}

// 19 * 512 + 100 bytes divide into 19 sectors, and the last 100 bytes are not counted.
INSTANTIATE_TEST_SUITE_P(
    Lengths, SelectedDriveTest,
    ::testing::Values(LengthCase{"WholeCylinders", 16 * 512, false, 512, 16},
                      LengthCase{"SectorsAfterTheLastCylinder", 19 * 512, false, 512, 19},
                      LengthCase{"APartSectorAtTheEndIsNone", 19 * 512 + 100, false, 512, 19},
                      LengthCase{"FourKibibyteSectors", 20 * 4096, false, 4096, 20},
                      LengthCase{"NoLengthGivesTheCylinders", 19 * 512, true, 512, 16},
                      LengthCase{"NoSectorSizeGivesTheCylinders", 19 * 512, false, 0, 16}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
