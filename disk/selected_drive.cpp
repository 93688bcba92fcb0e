#include "disk/selected_drive.h"

#include "disk/drive_probe.h"

SelectedDrive selectedDriveOf(DeviceApi& device, unsigned driveNumber,
                              const DriveGeometry& geometry) {
    SelectedDrive drive;
    selectDriveWithGeometry(drive.state, driveNumber, geometry);
    drive.sectors = drive.sectorsInCylinders();
    std::int64_t length = 0;
    if (queryDriveLength(device, drive.state.DevicePath, length) && length >= 0 &&
        geometry.BytesPerSector != 0) {
        drive.sectors = static_cast<std::uint64_t>(length) / geometry.BytesPerSector;
    }
    return drive;
}
