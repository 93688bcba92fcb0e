#pragma once

#include <cstdint>

#include "disk/drive_state.h"

// How far a scan from (startCylinder, startHead) has come: it visits every
// cylinder from the start one up and, in each, the heads from the start head
// up, so the tracks it will read are known before it begins.
class ScanProgress {
public:
    ScanProgress(const DriveState& geometry, std::uint32_t startCylinder, std::uint32_t startHead);

    [[nodiscard]] std::uint64_t tracksToScan() const { return cylinders_ * headsPerCylinder_; }
    // Tracks done once track (cylinder, head) of the scan has been attempted.
    [[nodiscard]] std::uint64_t tracksDoneThrough(std::uint32_t cylinder, std::uint32_t head) const;
    // The same as a share from 0 to 100, rounded down: 100 only for the last
    // track, 0 when there is nothing to scan.
    [[nodiscard]] int percentThrough(std::uint32_t cylinder, std::uint32_t head) const;

private:
    std::uint32_t startCylinder_;
    std::uint32_t startHead_;
    std::uint64_t cylinders_;
    std::uint64_t headsPerCylinder_;
};
