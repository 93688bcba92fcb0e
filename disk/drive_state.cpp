#include "disk/drive_state.h"

DriveState& theDriveState() {
    static DriveState state;
    return state;
}

void selectDrivePath(DriveState& state, unsigned driveNumber) {
    state.DevicePath[kDriveDigitIndex] =
        driveNumber >= 1 && driveNumber <= 3 ? static_cast<char>('0' + driveNumber) : '0';
}
