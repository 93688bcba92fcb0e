#include "cli/drive_selection.h"

#include <filesystem>
#include <system_error>

#include "disk/drive_probe.h"
#include "platform/device_path.h"

std::string Drives::backingPathOf(const char* devicePath) const {
    const auto number = driveNumberOf(devicePath);
    if (!number || *number >= backingPaths.size()) return {};
    return backingPaths[*number];
}

std::string describeDrive(const Drives& drives, const char* devicePath) {
    const std::string backing = drives.backingPathOf(devicePath);
    return std::string(devicePath) + " (" + (backing.empty() ? "nothing mapped" : backing) + ")";
}

bool selectDrive(const Drives& drives, std::uint32_t driveNumber, DriveState& state,
                 std::ostream& err) {
    const char* path = drivePathOf(static_cast<int>(driveNumber));
    DiskGeometry geometry;
    if (!QueryDriveGeometry(drives.device, path, geometry)) {
        const std::string backing = drives.backingPathOf(path);
        err << "sectorview-cli: drive " << driveNumber << ' ';
        if (backing.empty()) {
            err << "has no image or device mapped to it\n";
        } else {
            std::error_code error;
            const bool exists = std::filesystem::exists(backing, error);
            err << describeDrive(drives, path) << " does not answer"
                << (exists ? "" : ": no such file or directory") << '\n';
        }
        return false;
    }
    if (geometry.BytesPerSector == 0) {
        err << "sectorview-cli: " << describeDrive(drives, path) << " reports no sector size\n";
        return false;
    }
    selectDrivePath(state, driveNumber);
    static_cast<DriveGeometry&>(state) = recordOf(geometry);
    return true;
}
