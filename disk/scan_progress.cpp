/*
 * Works out a scan's progress from its start position and the drive's geometry. The constructor
 * fixes how many cylinders and heads per cylinder remain, and percentThrough builds on the track
 * count from tracksDoneThrough.
 */
#include "disk/scan_progress.h"

namespace {

// A start at or past the end gives 0 instead of wrapping.
std::uint64_t countFrom(std::uint32_t start, std::uint32_t end) {
    return start < end ? end - start : 0;
}

}  // namespace

ScanProgress::ScanProgress(const DriveState& geometry, std::uint32_t startCylinder,
                           std::uint32_t startHead)
    : startCylinder_(startCylinder),
      startHead_(startHead),
      cylinders_(countFrom(startCylinder, geometry.Cylinders)),
      headsPerCylinder_(countFrom(startHead, geometry.TracksPerCylinder)) {}

std::uint64_t ScanProgress::tracksDoneThrough(std::uint32_t cylinder, std::uint32_t head) const {
    if (cylinder < startCylinder_ || head < startHead_) return 0;
    // From cylinder 2, head 1 with 4 heads, track (3, 2) gives 1 * 3 + 1 + 1 = 5.
    const std::uint64_t done =
        (cylinder - startCylinder_) * headsPerCylinder_ + (head - startHead_) + 1;
    return done < tracksToScan() ? done : tracksToScan();
}

int ScanProgress::percentThrough(std::uint32_t cylinder, std::uint32_t head) const {
    const std::uint64_t total = tracksToScan();
    const std::uint64_t done = tracksDoneThrough(cylinder, head);
    if (total == 0) return 0;
    if (done >= total) return 100;
    // Up to 2^64 tracks: the product with 100 may not fit, the quotient does.
    const auto percent = static_cast<int>(static_cast<long double>(done) * 100 / total);
    // Rounding could lift a nearly complete share to 100, hence the cap.
    return percent < 99 ? percent : 99;
}
