#include "disk/chs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

DriveState geometry(std::uint32_t heads, std::uint32_t sectorsPerTrack) {
    DriveState state;
    state.TracksPerCylinder = heads;
    state.SectorsPerTrack = sectorsPerTrack;
    return state;
}

struct LbaCase {
    std::uint32_t heads, sectorsPerTrack;
    std::uint64_t lba;
    Chs chs;
};

class LbaToChsTable : public testing::TestWithParam<LbaCase> {};

TEST_P(LbaToChsTable, SplitsAndConvertsBack) {
    const LbaCase& c = GetParam();
    const DriveState state = geometry(c.heads, c.sectorsPerTrack);
    const Chs chs = LbaToChs(state, c.lba);
    EXPECT_EQ(chs, c.chs);
    EXPECT_EQ(ChsToLba(state, chs.cylinder, chs.head, chs.sector), c.lba);
}

INSTANTIATE_TEST_SUITE_P(
    Geometries, LbaToChsTable,
    testing::Values(LbaCase{2, 4, 0, {0, 0, 1}}, LbaCase{2, 4, 3, {0, 0, 4}},
                    LbaCase{2, 4, 4, {0, 1, 1}}, LbaCase{2, 4, 8, {1, 0, 1}},
                    LbaCase{2, 4, 15, {1, 1, 4}},
                    // Beyond any cylinder count: no clamping.
                    LbaCase{2, 4, 4294967295u, {536870911, 1, 4}},
                    LbaCase{255, 63, 16065, {1, 0, 1}}, LbaCase{16, 63, 12289, {12, 3, 5}},
                    // No drive: everything stays in the sector, nothing divides by zero.
                    LbaCase{0, 0, 0, {0, 0, 1}}, LbaCase{0, 0, 77, {0, 0, 78}},
                    LbaCase{0, 0, 4294967294u, {0, 0, 4294967295u}},
                    // Heads 0: no cylinder to divide out; the track still splits.
                    LbaCase{0, 63, 130, {0, 2, 5}},
                    // 65536 × 65536 sectors per cylinder need 33 bits and get them.
                    LbaCase{65536, 65536, 65537, {0, 1, 2}}));

// Disks of today at 255 heads and 63 sectors per track: the first sector, the
// last sector of the last whole cylinder and the last sector of 2 TiB, 3 TiB
// and 17 TiB disks, each under its own number.
INSTANTIATE_TEST_SUITE_P(LargeDisks, LbaToChsTable,
                         testing::Values(LbaCase{255, 63, 0, {0, 0, 1}},
                                         LbaCase{255, 63, 4294961684u, {267348, 254, 63}},  // 2 TiB
                                         LbaCase{255, 63, 4294967295u, {267349, 89, 4}},
                                         LbaCase{255, 63, 4294967296u, {267349, 89, 5}},
                                         LbaCase{255, 63, 6442450559u, {401023, 254, 63}},  // 3 TiB
                                         LbaCase{255, 63, 6442450943u, {401024, 6, 6}},
                                         LbaCase{
                                             255, 63, 36507214484u, {2272468, 254, 63}},  // 17 TiB
                                         LbaCase{255, 63, 36507222015u, {2272469, 119, 34}}));

struct ChsCase {
    std::uint32_t heads, sectorsPerTrack, cylinder, head, sector;
    std::uint64_t lba;
};

class ChsToLbaTable : public testing::TestWithParam<ChsCase> {};

TEST_P(ChsToLbaTable, GivesTheExactSector) {
    const ChsCase& c = GetParam();
    EXPECT_EQ(ChsToLba(geometry(c.heads, c.sectorsPerTrack), c.cylinder, c.head, c.sector), c.lba);
}

INSTANTIATE_TEST_SUITE_P(
    Geometries, ChsToLbaTable,
    testing::Values(ChsCase{2, 4, 1, 1, 4, 15}, ChsCase{16, 63, 12, 3, 5, 12289},
                    ChsCase{16, 63, 12, 3, 0, 12284},
                    // Sector 0 is one before the track: (0, 0, 0) is −1 in 64 bits.
                    ChsCase{2, 4, 0, 0, 0, 0xFFFFFFFFFFFFFFFFull},
                    // The first sector of cylinder 267350 lies past 2^32, and
                    // the 3 TiB disk's last whole cylinder ends at 6442450559.
                    ChsCase{255, 63, 267350, 0, 1, 4294977750u},
                    ChsCase{255, 63, 401023, 254, 63, 6442450559u},
                    // The largest address the 32-bit coordinates make.
                    ChsCase{255, 63, 4294967295u, 4294967295u, 4294967295u,
                            4294967295ull * 16065 + 4294967295ull * 63 + 4294967294ull},
                    ChsCase{65536, 65536, 5, 0, 1, 5ull << 32}, ChsCase{0, 0, 9, 9, 9, 8}));

TEST(DriveState, StartsOnDriveZeroWithNoGeometry) {
    const DriveState state;
    EXPECT_STREQ(state.DevicePath, "\\\\.\\PhysicalDrive0");
    EXPECT_EQ(state.DevicePath[18], '\0');
    EXPECT_EQ(state.DevicePath[19], '\0');
    EXPECT_EQ(state.CurSector, 0u);
    EXPECT_EQ(state.Cylinders | state.TracksPerCylinder | state.SectorsPerTrack |
                  state.BytesPerSector | state.CurLba | state.CurCylinder | state.CurHead,
              0u);
}

TEST(DriveState, SelectingADriveChangesOnlyTheDigit) {
    DriveState state;
    const struct {
        unsigned drive;
        const char* path;
    } steps[] = {{2, "\\\\.\\PhysicalDrive2"},
                 {0, "\\\\.\\PhysicalDrive0"},
                 {3, "\\\\.\\PhysicalDrive3"},
                 {7, "\\\\.\\PhysicalDrive0"},
                 {1, "\\\\.\\PhysicalDrive1"}};
    for (const auto& step : steps) {
        selectDrivePath(state, step.drive);
        EXPECT_STREQ(state.DevicePath, step.path) << "drive " << step.drive;
        EXPECT_EQ(state.DevicePath[18], '\0');
    }
    for (int n = 0; n < kDriveCount; ++n) {
        selectDrivePath(state, n);
        EXPECT_STREQ(state.DevicePath, drivePathOf(n));
    }
}

}  // namespace
