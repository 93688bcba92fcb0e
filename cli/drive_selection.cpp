#include "cli/drive_selection.h"

#include "cli/shown_text.h"
#include "disk/drive_probe.h"
#include "platform/device_path.h"

std::string Drives::backingPathOf(const char* devicePath) const {
    const auto number = driveNumberOf(devicePath);
    if (!number || *number >= backingPaths.size()) return {};
    return backingPaths[*number];
}

std::string describeDrive(const Drives& drives, const char* devicePath) {
    const std::string backing = drives.backingPathOf(devicePath);
    return std::string(devicePath) + " (" +
           (backing.empty() ? "nothing mapped" : shownPath(backing)) + ")";
}

std::uint64_t SelectedDrive::sectorsInCylinders() const {
    return std::uint64_t{state.Cylinders} * state.TracksPerCylinder * state.SectorsPerTrack;
}

std::optional<SelectedDrive> selectDrive(const Drives& drives, std::uint32_t driveNumber,
                                         std::ostream& err) {
    const char* path = drivePathOf(static_cast<int>(driveNumber));
    if (drives.backingPathOf(path).empty()) {
        err << "sectorview-cli: drive " << driveNumber << " has no image or device mapped to it\n";
        return std::nullopt;
    }
    DiskGeometry geometry;
    if (!QueryDriveGeometry(drives.device, path, geometry)) {
        const std::string why = drives.problemOf ? drives.problemOf(path) : std::string();
        err << "sectorview-cli: cannot read " << describeDrive(drives, path) << ": "
            << (why.empty() ? "it does not answer" : shownReason(why)) << '\n';
        return std::nullopt;
    }
    if (geometry.BytesPerSector == 0) {
        err << "sectorview-cli: cannot read " << describeDrive(drives, path)
            << ": it reports no sector size\n";
        return std::nullopt;
    }
    SelectedDrive drive;
    selectDrivePath(drive.state, driveNumber);
    static_cast<DriveGeometry&>(drive.state) = recordOf(geometry);
    drive.sectors = drive.sectorsInCylinders();
    std::int64_t length = 0;
    if (queryDriveLength(drives.device, path, length) && length >= 0) {
        drive.sectors = static_cast<std::uint64_t>(length) / geometry.BytesPerSector;
    }
    return drive;
}

void notePartialCylinder(const Drives& drives, const SelectedDrive& drive, std::ostream& err) {
    const std::uint64_t inCylinders = drive.sectorsInCylinders();
    if (drive.sectors <= inCylinders) return;
    const std::uint64_t after = drive.sectors - inCylinders;
    err << "sectorview-cli: " << describeDrive(drives, drive.state.DevicePath) << ": " << after
        << (after == 1 ? " sector lies" : " sectors lie") << " after the last whole cylinder ("
        << inCylinders << " to " << drive.sectors - 1
        << "), outside every cylinder, head and sector; dump --lba reaches "
        << (after == 1 ? "it" : "them") << '\n';
}

std::string lastSectorText(std::uint64_t sectors) {
    if (sectors == 0) return "the drive has no sectors";
    return "the drive's last sector is " + std::to_string(sectors - 1);
}
