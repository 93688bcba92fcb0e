#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Which disk a path is, as the kernel knows it: the model and serial number
// a disk reports (sysfs, and the udev database where sysfs has none), or for
// a loop device the file behind it. Empty for an image file, and for what
// the kernel does not know.
struct DriveIdentity {
    std::string model;
    std::string serial;
};

[[nodiscard]] DriveIdentity identityOfDisk(const std::string& path,
                                           const std::string& sysRoot = "/sys");

// The same from a disk's folder under sysRoot/block alone, without udev.
[[nodiscard]] DriveIdentity identityFromSysfs(const std::filesystem::path& diskDir);
