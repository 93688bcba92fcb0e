/*
 * Fits 64-bit counts into a scroll bar's signed 32-bit positions. Values are held at the limit
 * while still 64 bits wide, before the narrowing cast.
 */
#include "browser/scroll_range.h"

#include <algorithm>

namespace {

// A count of positions from 0 as the scroll bar's last one: count − 1, held
// at the largest, and −1 when there is none.
std::int32_t lastPositionOf(std::uint64_t count) {
    // Tested first because 0 − 1 would wrap to 2^64 − 1 and come out as the largest position.
    if (count == 0) return -1;
    return static_cast<std::int32_t>(std::min<std::uint64_t>(count - 1, kLargestScrollPosition));
}

}  // namespace

std::int32_t sectorModeScrollMax(const DriveGeometry& drive) {
    return sectorModeScrollMax(sectorsInCylinders(drive));
}

std::int32_t sectorModeScrollMax(std::uint64_t sectors) {
    if (sectors == 0) return kSectorModeScrollMin;
    return static_cast<std::int32_t>(
        std::min<std::uint64_t>(sectors, static_cast<std::uint64_t>(kLargestScrollPosition)));
}

std::int32_t cylinderModeScrollMax(const DriveGeometry& drive) {
    return lastPositionOf(drive.Cylinders);
}

std::int32_t headModeScrollMax(const DriveGeometry& drive) {
    return lastPositionOf(std::uint64_t{drive.Cylinders} * drive.TracksPerCylinder);
}

std::uint64_t sectorWindowFor(std::uint64_t target, std::uint64_t sectors,
                              std::uint64_t currentWindow) {
    constexpr auto kSpan = static_cast<std::uint64_t>(kLargestScrollPosition);
    if (sectors <= kSpan) return 0;
    target = std::min(target, sectors - 1);
    // The first test keeps the unsigned subtraction from wrapping; the last drops a window that
    // would run past this drive's end.
    if (currentWindow <= target && target - currentWindow < kSpan &&
        currentWindow <= sectors - kSpan)
        return currentWindow;
    // With 2^31 + 9 sectors the last window starts at 10.
    return std::min(target, sectors - kSpan);
}
