#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// Which Linux device or image file stands for each of the drives 0 to 3.

class DriveMapError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

inline constexpr std::size_t kMaxDrives = 4;

// The whole-disk block devices under sysRoot/block as paths under devRoot:
// first the disks, sd*, vd*, nvme*n*, mmcblk* (not their boot or rpmb
// areas), hd*, xvd*, sorted by name; then the loop devices that have a
// backing file, by number. Never partitions (they are not listed under
// block/), ram, zram, empty (size 0) devices, or read-only squashfs loops
// (snap packages).
[[nodiscard]] std::vector<std::string> discoverWholeDisks(const std::string& sysRoot = "/sys",
                                                          const std::string& devRoot = "/dev");

// Whether the block device NAME is one discoverWholeDisks would list now.
[[nodiscard]] bool isDriveCandidate(const std::string& name, const std::string& sysRoot = "/sys");

// The drive map: the paths given on the command line, in order, when there
// are any (more than four is a DriveMapError); otherwise the first four
// discovered whole disks.
[[nodiscard]] std::vector<std::string> resolveDriveMap(
    const std::vector<std::string>& commandLinePaths, const std::string& sysRoot = "/sys",
    const std::string& devRoot = "/dev");
