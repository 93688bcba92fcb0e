#include "browser/scroll_range.h"

#include <gtest/gtest.h>

namespace {

DriveGeometry drive(std::uint32_t cylinders, std::uint32_t heads, std::uint32_t sectors) {
    DriveGeometry geometry;
    geometry.Cylinders = cylinders;
    geometry.TracksPerCylinder = heads;
    geometry.SectorsPerTrack = sectors;
    return geometry;
}

TEST(ScrollRange, EachModeHoldsWhatTheScrollBarCanTake) {
    const struct {
        std::uint32_t cylinders, heads, sectors;
        std::int32_t sectorMax, cylinderMax, headMax;
    } cases[] = {
        {16, 255, 63, 16 * 255 * 63, 15, 16 * 255 - 1},
        {133674, 255, 63, 2147472810, 133673, 133674 * 255 - 1},  // just under 2^31 sectors
        {133675, 255, 63, 2147483647, 133674, 133675 * 255 - 1},  // 2^31 and more: held
        {401024, 255, 63, 2147483647, 401023, 401024 * 255 - 1},  // 3 TiB
        {65536, 65536, 1, 2147483647, 65535, 2147483647},         // 2^32 tracks: held too
        {4294967295u, 255, 63, 2147483647, 2147483647, 2147483647},
        {0, 255, 63, 1, -1, -1},  // no whole cylinder: the bar refuses the other modes
        {0, 0, 0, 1, -1, -1},     // no drive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cylinders << '/' << c.heads << '/' << c.sectors);
        const DriveGeometry g = drive(c.cylinders, c.heads, c.sectors);
        EXPECT_EQ(sectorModeScrollMax(g), c.sectorMax);
        EXPECT_EQ(cylinderModeScrollMax(g), c.cylinderMax);
        EXPECT_EQ(headModeScrollMax(g), c.headMax);
    }
}

// On a drive of more sectors than positions, sector mode shows a window of
// 2^31 − 1 sectors that moves to whatever is located, and stays put while
// the sector located lies in it.
TEST(ScrollRange, TheSectorWindowSlidesToTheSectorLocated) {
    constexpr std::uint64_t kSpan = 2147483647;
    constexpr std::uint64_t k3TiB = 6442450560;  // sectors of 401024 cylinders
    const struct {
        std::uint64_t target, sectors, current, window;
    } cases[] = {
        {5000, 1008000, 0, 0},                        // a small drive: always 0
        {999999999999, 1008000, 0, 0},                // even past its end
        {5, k3TiB, 0, 0},                             // inside the first window
        {kSpan - 1, k3TiB, 0, 0},                     // its last sector
        {kSpan, k3TiB, 0, kSpan},                     // one past: the window starts there
        {6442450559, k3TiB, 0, k3TiB - kSpan},        // the last sector: the last window
        {~0ull, k3TiB, 0, k3TiB - kSpan},             // past the end: as the last sector
        {3000000000, k3TiB, 2500000000, 2500000000},  // inside the current window
        {100, k3TiB, 2500000000, 100},                // before it
    };
    for (const auto& c : cases) {
        const std::uint64_t window = sectorWindowFor(c.target, c.sectors, c.current);
        EXPECT_EQ(window, c.window) << c.target << " of " << c.sectors << " from " << c.current;
        if (c.sectors > kSpan) {
            // The target's position lies in the scroll bar's range.
            const std::uint64_t shown = std::min(c.target, c.sectors - 1);
            EXPECT_GE(shown, window);
            EXPECT_LT(shown - window, kSpan);
            EXPECT_LE(window + kSpan, c.sectors);
        }
    }
}

}  // namespace
