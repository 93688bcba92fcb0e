// The drive map on Windows: the paths given, or the machine's disks as
// Windows numbers them, \\.\PhysicalDrive0 to 3.
#include <windows.h>
#include <winioctl.h>

#include <string>

#include "platform/device_path.h"
#include "platform/drive_map.h"

namespace {

// A disk that answers the geometry request, or one that exists but that this
// user may not open: its drive then says to run the program as administrator.
bool isListedDisk(const std::wstring& path) {
    HANDLE disk = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (disk == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_ACCESS_DENIED;
    DISK_GEOMETRY geometry{};
    DWORD returned = 0;
    const BOOL answered = DeviceIoControl(disk, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0,
                                          &geometry, sizeof geometry, &returned, nullptr);
    CloseHandle(disk);
    return answered != 0;
}

}  // namespace

std::vector<std::string> discoverWholeDisks(const std::string& /*sysRoot*/,
                                            const std::string& /*devRoot*/) {
    std::vector<std::string> disks;
    for (int n = 0; n < kDriveCount; ++n) {
        const std::string path = drivePathOf(n);
        if (isListedDisk(std::wstring(path.begin(), path.end()))) disks.push_back(path);
    }
    return disks;
}

std::vector<std::string> resolveDriveMap(const std::vector<std::string>& commandLinePaths,
                                         const std::string& sysRoot, const std::string& devRoot) {
    if (commandLinePaths.empty()) return discoverWholeDisks(sysRoot, devRoot);
    if (commandLinePaths.size() > kMaxDrives) {
        throw DriveMapError("at most " + std::to_string(kMaxDrives) +
                            " images or devices can be given, got " +
                            std::to_string(commandLinePaths.size()));
    }
    return commandLinePaths;
}
