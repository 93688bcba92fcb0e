#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/disk_change.h"
#include "platform/drive_map.h"

// What a change does to the drive list: drive lists path (a new disk, or
// one back under its old number), or drive is gone.
struct DriveStep {
    enum class Kind { Listed, Gone };
    Kind kind;
    std::size_t drive;
    std::string path;

    bool operator==(const DriveStep&) const = default;
};

// The rules the drive numbers follow as disks come and go, on every system:
// a disk that comes takes the first number no disk ever had, a disk that
// comes back takes its old one, and one that goes keeps its number, marked
// gone. Nothing renumbers; once all numbers are given, a new disk is not
// listed.
class DriveNumbers {
public:
    explicit DriveNumbers(std::vector<std::string> paths, std::size_t capacity = kMaxDrives);

    // Nothing when the list stays as it is: a listed disk that only changed
    // (its partition table read again), a disk never listed going, a gone
    // one going again, or no number left.
    [[nodiscard]] std::optional<DriveStep> follow(const DiskChange& change);

    // Drive n is paths()[n], gone or not.
    [[nodiscard]] const std::vector<std::string>& paths() const { return paths_; }
    [[nodiscard]] bool isGone(std::size_t drive) const { return gone_.count(drive) != 0; }

private:
    std::vector<std::string> paths_;
    std::set<std::size_t> gone_;
    std::size_t capacity_;
};
