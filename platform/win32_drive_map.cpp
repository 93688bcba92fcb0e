// The drive map on Windows: the paths given, or the machine's disks as
// Windows numbers them, \\.\PhysicalDrive0 to 3.
#include <string>

#include "platform/drive_map.h"
#include "platform/win32_disk_queries.h"

std::vector<std::string> discoverWholeDisks(const std::string& /*sysRoot*/,
                                            const std::string& /*devRoot*/) {
    return listWin32Disks(systemWin32Calls());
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
