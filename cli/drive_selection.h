#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "disk/drive_state.h"
#include "platform/linux_device_api.h"

// "\\.\PhysicalDriveN (backing path)", the way messages name a drive.
[[nodiscard]] std::string describeDrive(const LinuxDeviceApi& device, const char* devicePath);

// Selects drive n as picking it in the drive list does: the device path
// points at it and the geometry it reports is copied in. When the drive does
// not answer (or reports no sector size) says why on err and returns false.
[[nodiscard]] bool selectDrive(LinuxDeviceApi& device, std::uint32_t driveNumber, DriveState& state,
                               std::ostream& err);
