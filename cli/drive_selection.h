#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "disk/selected_drive.h"
#include "platform/device_api.h"
#include "platform/drive_directory.h"

// The drives a command works on: the device interface every read goes
// through, and the backend's directory of the drives behind it (the drive
// map, and what the backend found when it opened each drive).
struct MappedDrives {
    DeviceApi& device;
    const DriveDirectory& directory;
};

// "\\.\PhysicalDriveN (backing path)", the way messages name a drive.
[[nodiscard]] std::string describeDrive(const MappedDrives& drives, const char* devicePath);

// Says on err that the drive cannot be read, and why as the backend tells it.
void noteUnreadableDrive(const MappedDrives& drives, const char* devicePath, std::ostream& err);

// Drive n selected; when it cannot be read says why on err, in one line, and
// gives nothing.
[[nodiscard]] std::optional<SelectedDrive> selectDrive(const MappedDrives& drives,
                                                       std::uint32_t driveNumber,
                                                       std::ostream& err);

// Says on err how many sectors lie after the drive's last whole cylinder,
// which no cylinder, head and sector address (and so no scan) reaches; says
// nothing when there are none.
void notePartialCylinder(const MappedDrives& drives, const SelectedDrive& drive, std::ostream& err);

// "the drive's last sector is N" or, for a drive without one, "the drive has
// no sectors".
[[nodiscard]] std::string lastSectorText(std::uint64_t sectors);
