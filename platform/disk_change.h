#pragma once

#include <string>

// A whole disk that came or went while the program runs, as the system's
// watch tells it: udev on Linux, the device-change broadcast on Windows.
struct DiskChange {
    enum class Kind { Came, Went };
    Kind kind;
    std::string devicePath;  // /dev/sdb, /dev/loop3, \\.\PhysicalDrive2
};
