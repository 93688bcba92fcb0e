#pragma once

#include <functional>
#include <vector>

#include "platform/disk_change.h"

// Where the window hears of disks coming and going: udev on Linux
// (udev_drive_watch.h), the device-change broadcast on Windows
// (win32_drive_watch.h). The listener is called on the window's thread.
class DriveWatch {
public:
    using Listener = std::function<void(const std::vector<DiskChange>&)>;

    virtual ~DriveWatch() = default;
    virtual void listen(Listener listener) = 0;
};
