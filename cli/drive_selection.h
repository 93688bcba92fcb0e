#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "disk/selected_drive.h"
#include "platform/device_api.h"

// The drives a command works on: the device interface, the image or device
// that stands behind each drive number (the drive map), and what the backend
// knows of each drive beside the interface.
struct Drives {
    DeviceApi& device;
    std::vector<std::string> backingPaths;
    // "raw", "ewf", "qcow2", "vmdk", "vhd" or "vhdx" of a drive that answered.
    std::function<std::string(const char* devicePath)> formatOf;
    // Why a drive cannot be read, in one line; "" when the backend cannot tell.
    std::function<std::string(const char* devicePath)> problemOf;

    // The backing path of a device path, or "" when nothing stands behind it.
    [[nodiscard]] std::string backingPathOf(const char* devicePath) const;
};

// "\\.\PhysicalDriveN (backing path)", the way messages name a drive.
[[nodiscard]] std::string describeDrive(const Drives& drives, const char* devicePath);

// Drive n selected; when it cannot be read says why on err, in one line, and
// gives nothing.
[[nodiscard]] std::optional<SelectedDrive> selectDrive(const Drives& drives,
                                                       std::uint32_t driveNumber,
                                                       std::ostream& err);

// Says on err how many sectors lie after the drive's last whole cylinder,
// which no cylinder, head and sector address (and so no scan) reaches; says
// nothing when there are none.
void notePartialCylinder(const Drives& drives, const SelectedDrive& drive, std::ostream& err);

// "the drive's last sector is N" or, for a drive without one, "the drive has
// no sectors".
[[nodiscard]] std::string lastSectorText(std::uint64_t sectors);
