/*
 * Turns a drive number into a SelectedDrive and words the messages about drives. selectDrive
 * checks in a fixed order: a mapping, an answer with a geometry, a sector size above zero. The
 * first check that fails writes one line to err and gives nothing. Backing paths and failure
 * reasons come from the backend's directory, the geometry through the device interface.
 */
#include "cli/drive_selection.h"

#include "cli/error_line.h"
#include "cli/shown_text.h"
#include "disk/drive_probe.h"
#include "platform/device_path.h"

std::string describeDrive(const MappedDrives& drives, const char* devicePath) {
    const std::string backing = drives.directory.backingPathOf(devicePath);
    return std::string(devicePath) + " (" +
           (backing.empty() ? "nothing mapped" : shownPath(backing)) + ")";
}

void noteUnreadableDrive(const MappedDrives& drives, const char* devicePath, std::ostream& err) {
    // A drive can fail a query with no problem on record; a general wording then stands in for the
    // reason.
    const Result<void> readable = drives.directory.problemOf(devicePath);
    errorLine(err) << "cannot read " << describeDrive(drives, devicePath) << ": "
                   << (readable ? "it does not answer" : shownReason(readable.reason())) << '\n';
}

std::optional<SelectedDrive> selectDrive(const MappedDrives& drives, std::uint32_t driveNumber,
                                         std::ostream& err) {
    const char* path = drivePathOf(static_cast<int>(driveNumber));
    if (drives.directory.backingPathOf(path).empty()) {
        errorLine(err) << "drive " << driveNumber << " has no image or device mapped to it\n";
        return std::nullopt;
    }
    DiskGeometry geometry;
    if (!QueryDriveGeometry(drives.device, path, geometry)) {
        noteUnreadableDrive(drives, path, err);
        return std::nullopt;
    }
    if (geometry.BytesPerSector == 0) {
        errorLine(err) << "cannot read " << describeDrive(drives, path)
                       << ": it reports no sector size\n";
        return std::nullopt;
    }
    return selectedDriveOf(drives.device, driveNumber, recordOf(geometry));
}

void notePartialCylinder(const MappedDrives& drives, const SelectedDrive& drive,
                         std::ostream& err) {
    const std::uint64_t inCylinders = drive.sectorsInCylinders();
    // Returning here also keeps the unsigned subtraction from wrapping. With 1000 sectors, 945 of
    // them in cylinders, 55 are left over, numbered 945 to 999.
    if (drive.sectors <= inCylinders) return;
    const std::uint64_t after = drive.sectors - inCylinders;
    errorLine(err) << describeDrive(drives, drive.state.DevicePath) << ": " << after
                   << (after == 1 ? " sector lies" : " sectors lie")
                   << " after the last whole cylinder (" << inCylinders << " to "
                   << drive.sectors - 1
                   << "), outside every cylinder, head and sector; dump --lba reaches "
                   << (after == 1 ? "it" : "them") << '\n';
}

std::string lastSectorText(std::uint64_t sectors) {
    // Tested first because 0 - 1 would wrap to the largest 64-bit number.
    if (sectors == 0) return "the drive has no sectors";
    return "the drive's last sector is " + std::to_string(sectors - 1);
}
