#include "browser/scroll_range.h"

#include <gtest/gtest.h>

namespace {

TEST(sectorModeScrollMax, HoldsWhatTheScrollBarCanTake) {
    const struct {
        std::uint32_t cylinders, heads, sectors;
        std::int32_t max;
    } cases[] = {
        {16, 255, 63, 16 * 255 * 63},
        {133674, 255, 63, 2147472810},  // just under 2^31 sectors
        {133675, 255, 63, 2147483647},  // 2^31 and more: held at the largest
        {267349, 255, 63, 2147483647},  // 2 TiB: the product reads negative as signed
        {65536, 65536, 1, 2147483647},  // the 32-bit product wraps to 0
        {0, 255, 63, 1},                // no whole cylinder
        {0, 0, 0, 1},                   // no drive
    };
    for (const auto& c : cases) {
        DriveState drive;
        drive.Cylinders = c.cylinders;
        drive.TracksPerCylinder = c.heads;
        drive.SectorsPerTrack = c.sectors;
        EXPECT_EQ(sectorModeScrollMax(drive), c.max) << c.cylinders << '/' << c.heads;
    }
}

}  // namespace
