#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/device_api.h"
#include "platform/drive_directory.h"
#include "platform/win32_device_api.h"

// The Windows backend as the command line assembles it: Win32DeviceApi over
// the drive map, behind the faults SECTORVIEW_FAULTS names (unset,
// everything passes through). Neither copied nor moved: the wrapper refers
// to it.
class Win32Backend {
public:
    struct Options {
        std::string program;         // the program named at the start of its messages
        std::ostream& messages;      // the simulated faults, and why the variable was ignored
        bool tellUnreadable = true;  // a line on messages per drive that cannot be opened
        std::vector<std::string> mapFiles{};  // a ddrescue mapfile per drive, "" for none
    };

    Win32Backend(std::vector<std::string> driveMap, const Options& options);
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    // Every read of the program goes through here.
    DeviceApi& device() { return *device_; }
    const DriveDirectory& directory() const { return win32_; }
    // The Win32 backend itself, for what follows the machine's disks.
    Win32DeviceApi& win32Device() { return win32_; }

private:
    Win32DeviceApi win32_;
    std::unique_ptr<DeviceApi> device_;
};
