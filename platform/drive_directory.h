#pragma once

#include <string>
#include <vector>

#include "platform/result/result.h"

// What a backend knows of its drives beside the device interface: the image
// or device behind each drive number (the drive map), and what it found when
// it opened them.
class DriveDirectory {
public:
    virtual ~DriveDirectory() = default;

    // Drive n ("\\.\PhysicalDriveN") is backingPaths()[n].
    [[nodiscard]] virtual const std::vector<std::string>& backingPaths() const = 0;
    // "raw", "ewf", "qcow2", "vmdk", "vhd" or "vhdx" of a drive opened so far;
    // "" for any other.
    [[nodiscard]] virtual std::string formatOf(const char* devicePath) const = 0;
    // Whether the drive can be read now: a success when it can, or when the
    // backend cannot tell; else why not, in one line.
    [[nodiscard]] virtual Result<void> problemOf(const char* devicePath) const = 0;

    // The backing path of a device path, or "" when nothing stands behind it.
    [[nodiscard]] std::string backingPathOf(const char* devicePath) const;
};
