#include "disk/drive_state.h"

DriveState& TheDriveState() {
    static DriveState state;
    return state;
}

void SelectDrivePath(DriveState& state, unsigned driveNumber) {
    state.DevicePath[kDriveDigitIndex] =
        driveNumber >= 1 && driveNumber <= 3 ? static_cast<char>('0' + driveNumber) : '0';
}

const char* DrivePathOf(int driveNumber) {
    static constexpr const char* kPaths[kDriveCount] = {
        "\\\\.\\PhysicalDrive0", "\\\\.\\PhysicalDrive1", "\\\\.\\PhysicalDrive2",
        "\\\\.\\PhysicalDrive3"};
    return kPaths[driveNumber];
}
