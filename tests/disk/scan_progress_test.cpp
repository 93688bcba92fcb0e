/*
 * Checks how many tracks a scan has to do, how many are done and what percentage that makes. A
 * scan runs from the start cylinder to the last one and, in each cylinder, from the start head up.
 * Each table row builds a ScanProgress from a geometry and a start, then asks about one track.
 */
#include "disk/scan_progress.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

DriveState Geometry(std::uint32_t cylinders, std::uint32_t heads) {
    DriveState state;
    state.Cylinders = cylinders;
    state.TracksPerCylinder = heads;
    state.SectorsPerTrack = 63;
    state.BytesPerSector = 512;
    return state;
}

struct ProgressCase {
    std::uint32_t cylinders, heads;
    std::uint32_t startCylinder, startHead;
    std::uint32_t cylinder, head;  // the track just attempted
    std::uint64_t total, done;
    // Rounded down: 1 of 8 tracks is 12.5 and gives 12. A scan of no tracks gives 0, with no
    // division by the zero total.
    int percent;
};

TEST(ScanProgressTest, CountsTheTracksOfTheScanFromItsStart) {
    constexpr std::uint32_t kMax = 0xFFFFFFFFu;
    // One factor is widened first, or the product would wrap at 32 bits. The result just fits in
    // 64 bits, but a hundred times it does not, so a percentage cannot be had by multiplying by
    // 100 first in 64 bits.
    constexpr std::uint64_t kMaxTracks = std::uint64_t{kMax} * kMax;
    const ProgressCase cases[] = {
        {4, 2, 0, 0, 0, 0, 8, 1, 12},
        {4, 2, 0, 0, 1, 1, 8, 4, 50},
        {4, 2, 0, 0, 3, 1, 8, 8, 100},
        // Heads below the start head are scanned in no cylinder.
        {4, 16, 1, 5, 1, 15, 33, 11, 33},
        {4, 16, 1, 5, 2, 5, 33, 12, 36},
        {4, 16, 1, 5, 3, 15, 33, 33, 100},
        // Nothing to scan.
        {4, 2, 4, 0, 4, 0, 0, 0, 0},
        {4, 2, 0, 2, 0, 2, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        // The largest drive: the count needs all 64 bits, and only the last
        // track makes 100.
        {kMax, kMax, 0, 0, kMax - 1, kMax - 2, kMaxTracks, kMaxTracks - 1, 99},
        {kMax, kMax, 0, 0, kMax - 1, kMax - 1, kMaxTracks, kMaxTracks, 100},
        {kMax, kMax, 0, 0, kMax / 2, 0, kMaxTracks, std::uint64_t{kMax / 2} * kMax + 1, 49},
    };
    // From cylinder 1, head 5 of a 4 by 16 drive there are 3 * 11 = 33 tracks. At cylinder 2, head
    // 5 one cylinder and one track are done, 12 in all, or 36 percent.
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.cylinders << "x" << c.heads << " from " << c.startCylinder << ","
                     << c.startHead << " at " << c.cylinder << "," << c.head);
        const ScanProgress progress(Geometry(c.cylinders, c.heads), c.startCylinder, c.startHead);
        EXPECT_EQ(progress.tracksToScan(), c.total);
        EXPECT_EQ(progress.tracksDoneThrough(c.cylinder, c.head), c.done);
        EXPECT_EQ(progress.percentThrough(c.cylinder, c.head), c.percent);
    }
}

}  // namespace
