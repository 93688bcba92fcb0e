/*
 * Holds the one shared drive record and switches it to another drive, path first, then geometry.
 */
#include "disk/drive_state.h"

std::uint64_t sectorsInCylinders(const DriveGeometry& drive) {
    return std::uint64_t{drive.Cylinders} * drive.TracksPerCylinder * drive.SectorsPerTrack;
}

DriveState& theDriveState() {
    static DriveState state;
    return state;
}

void selectDrivePath(DriveState& state, unsigned driveNumber) {
    state.DevicePath[kDriveDigitIndex] =
        driveNumber >= 1 && driveNumber <= 3 ? static_cast<char>('0' + driveNumber) : '0';
}

void selectDriveWithGeometry(DriveState& state, unsigned driveNumber,
                             const DriveGeometry& geometry) {
    selectDrivePath(state, driveNumber);
    // Assigning through the base class replaces the four counts and leaves path and position
    // alone.
    static_cast<DriveGeometry&>(state) = geometry;
}
