#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_api.h"
#include "platform/disk_control_replies.h"
#include "platform/drive_identity.h"
#include "platform/win32_calls.h"

// What the Windows backend asks a disk through calls, each reply read by
// disk_control_replies.h: its geometry, sector sizes and identity, and which
// of \\.\PhysicalDrive0 to 3 are disks at all.

[[nodiscard]] std::optional<DiskGeometry> askDriveGeometry(Win32Calls& calls, DeviceHandle disk);

// The alignment reply's sizes, else the geometry's sector, else 512.
[[nodiscard]] SectorSizes askSectorSizes(Win32Calls& calls, DeviceHandle disk);

// The disk's length in bytes: its length reply, else a nonzero size the
// system gives its handle; none when neither answers (a device wine opens).
[[nodiscard]] std::optional<std::uint64_t> askDriveLength(Win32Calls& calls, DeviceHandle disk);

// The bytes a device reads before its end, found by reading one sector at a
// time: a read that gets less than a sector, or a position the system
// refuses, lies at the end. None when a read fails outright, since a
// failing sector tells nothing of where the device ends. Leaves disk's
// position anywhere.
[[nodiscard]] std::optional<std::uint64_t> measureReadableBytes(Win32Calls& calls,
                                                                DeviceHandle disk,
                                                                std::uint32_t sectorBytes);

[[nodiscard]] DriveIdentity askDeviceIdentity(Win32Calls& calls, DeviceHandle disk);

// The drives that answer the geometry request, and those this user may not
// open (their drive then says to run the program as administrator).
[[nodiscard]] std::vector<std::string> listWin32Disks(Win32Calls& calls);

// The identity of the disk at path ("\\.\..."), opened only to query it;
// empty for a file.
[[nodiscard]] DriveIdentity identityOfWin32Disk(Win32Calls& calls, const std::string& path);
