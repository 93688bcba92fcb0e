#pragma once

#include <cstdint>

#include "platform/device_path.h"

// A drive's geometry as the probe records it: four 32-bit counts, the
// cylinders being the low 32 bits of what the drive reported.
struct DriveGeometry {
    std::uint32_t Cylinders = 0;
    std::uint32_t TracksPerCylinder = 0;
    std::uint32_t SectorsPerTrack = 0;
    std::uint32_t BytesPerSector = 0;
};

// Cylinders × heads × sectors per track, in 64 bits: the sectors of the
// drive's whole cylinders. At most (2^32 − 1)^3: the product may wrap 64 bits
// only for geometries no disk reports, and then it is merely a smaller count.
[[nodiscard]] std::uint64_t sectorsInCylinders(const DriveGeometry& drive);

// The selected drive and the current position: the one record that the
// browser, the search and the reader share. Counts and coordinates are the
// 32-bit numbers the probe records; the absolute sector is 64-bit, so a disk
// of any size has every sector under its own number. The geometry is written
// only as a whole, when a drive is selected.
struct DriveState : DriveGeometry {
    // "\\.\PhysicalDriveN": 18 characters, the drive digit at index 17, then NULs.
    char DevicePath[20] = "\\\\.\\PhysicalDrive0";
    std::uint32_t CurCylinder = 0;
    std::uint32_t CurHead = 0;
    std::uint32_t CurSector = 0;
    std::uint64_t CurLba = 0;
};

inline constexpr int kDriveDigitIndex = 17;

// The process-wide record, initialised before any window exists.
DriveState& theDriveState();

// Points the device path at drive n: '1'..'3' for drives 1 to 3, '0' for
// drive 0 and for any other number. Only the digit changes.
void selectDrivePath(DriveState& state, unsigned driveNumber);

// Selects drive n as picking it in the drive list does: the device path,
// then the geometry it reported, as a whole. The position stays as it was.
void selectDriveWithGeometry(DriveState& state, unsigned driveNumber,
                             const DriveGeometry& geometry);
