#pragma once

#include <filesystem>

// What sysfs tells of a loop device (its folder under /sys/block): whether a
// file backs it, and whether it is a read-only squashfs image, as every snap
// package is mounted; such a loop is a package, never a disk to look at.
struct LoopDevice {
    bool hasBackingFile = false;
    bool readOnlySquashfs = false;
};

[[nodiscard]] LoopDevice loopDeviceOf(const std::filesystem::path& sysDeviceDir);
