#pragma once

#include <cstdint>

#include "disk/drive_state.h"
#include "platform/device_api.h"

// A drive selected as picking it in the drive list does: its path and the
// geometry it reports, and how many sectors the whole drive has (whole
// cylinders and the sectors after the last of them).
struct SelectedDrive {
    DriveState state;
    std::uint64_t sectors = 0;

    [[nodiscard]] std::uint64_t sectorsInCylinders() const { return ::sectorsInCylinders(state); }
};

// Drive n selected with the geometry it reported; its sectors are the length
// the device reports in whole sectors, or those of its whole cylinders when it
// reports no length (or no sector size).
[[nodiscard]] SelectedDrive selectedDriveOf(DeviceApi& device, unsigned driveNumber,
                                            const DriveGeometry& geometry);

// Every sector of the drive state names: the length the device reports in
// whole sectors, or its whole cylinders' when it reports no length (or no
// sector size). Asks the device, so a window asks it off its own thread.
[[nodiscard]] std::uint64_t driveSectorsOf(DeviceApi& device, const DriveState& state);
