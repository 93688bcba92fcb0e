// Disks plugged in and pulled out while the window is open, on Windows.
#include <mutex>

#include "platform/win32_device_api.h"

void Win32DeviceApi::plugDrive(std::size_t drive, const std::string& path) {
    const std::scoped_lock calls(callsLock());
    if (drive >= backingPaths_.size()) backingPaths_.resize(drive + 1);
    backingPaths_[drive] = path;
    letGo(drive);
    gone_.erase(drive);
    formats_.erase(drive);
    problems_.forget(drive);
}

void Win32DeviceApi::markGone(std::size_t drive) {
    const std::scoped_lock calls(callsLock());
    if (drive >= backingPaths_.size()) return;
    gone_.insert(drive);
    letGo(drive);
}
