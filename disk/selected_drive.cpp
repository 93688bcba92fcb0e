/*
 * Fills in a drive's state and counts its sectors, preferring the length the device reports to the
 * geometry's cylinders.
 */
#include "disk/selected_drive.h"

#include "disk/drive_probe.h"

SelectedDrive selectedDriveOf(DeviceApi& device, unsigned driveNumber,
                              const DriveGeometry& geometry) {
    SelectedDrive drive;
    selectDriveWithGeometry(drive.state, driveNumber, geometry);
    // Must follow the selection, which fills the state this reads.
    drive.sectors = driveSectorsOf(device, drive.state);
    return drive;
}

std::uint64_t driveSectorsOf(DeviceApi& device, const DriveState& state) {
    std::int64_t length = 0;
    if (queryDriveLength(device, state.DevicePath, length) && length >= 0 &&
        state.BytesPerSector != 0) {
        // Rounds down: 1,000,000 bytes at 512 give 1953 sectors.
        return static_cast<std::uint64_t>(length) / state.BytesPerSector;
    }
    return sectorsInCylinders(state);
}
