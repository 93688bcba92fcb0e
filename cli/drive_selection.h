#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "disk/drive_state.h"
#include "platform/device_api.h"

// The drives a command works on: the device interface, and the image or
// device that stands behind each drive number (the drive map).
struct Drives {
    DeviceApi& device;
    std::vector<std::string> backingPaths;

    // The backing path of a device path, or "" when nothing stands behind it.
    [[nodiscard]] std::string backingPathOf(const char* devicePath) const;
};

// "\\.\PhysicalDriveN (backing path)", the way messages name a drive.
[[nodiscard]] std::string describeDrive(const Drives& drives, const char* devicePath);

// Selects drive n as picking it in the drive list does: the device path
// points at it and the geometry it reports is copied in. When the drive does
// not answer (or reports no sector size) says why on err and returns false.
[[nodiscard]] bool selectDrive(const Drives& drives, std::uint32_t driveNumber, DriveState& state,
                               std::ostream& err);
