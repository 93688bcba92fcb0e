#pragma once

#include <cstddef>
#include <string>

// A backend whose drives follow the machine's disks: drive n is path from
// now on (a disk that came, or came back), or is gone, so nothing more is
// read from it and its next open says why, once. The numbers are chosen by
// DriveNumbers (drive_numbers.h).
class PluggableDrives {
public:
    virtual ~PluggableDrives() = default;
    virtual void plugDrive(std::size_t drive, const std::string& path) = 0;
    virtual void markGone(std::size_t drive) = 0;
};

// What a gone drive's open says.
inline constexpr char kDriveGoneReason[] =
    "the drive is gone: it was removed, and nothing more is read from it";
