#include "browser/scroll_range.h"

#include <algorithm>
#include <limits>

std::int32_t sectorModeScrollMax(const DriveState& drive) {
    constexpr std::uint64_t kLargest = std::numeric_limits<std::int32_t>::max();
    const std::uint64_t sectors =
        std::uint64_t{drive.Cylinders} * drive.TracksPerCylinder * drive.SectorsPerTrack;
    if (sectors == 0) return kSectorModeScrollMin;
    return static_cast<std::int32_t>(std::min(sectors, kLargest));
}
