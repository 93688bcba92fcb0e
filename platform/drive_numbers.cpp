/*
 * Turns disk arrivals and departures into steps for the drive list. A path's index in an
 * append-only list is its drive number, and the set of gone indexes tells a disk that returns from
 * one that merely changed.
 */
#include "platform/drive_numbers.h"

#include <algorithm>
#include <utility>

DriveNumbers::DriveNumbers(std::vector<std::string> paths, std::size_t capacity)
    : paths_(std::move(paths)), capacity_(capacity) {}

std::optional<DriveStep> DriveNumbers::follow(const DiskChange& change) {
    const auto found = std::find(paths_.begin(), paths_.end(), change.devicePath);
    const bool known = found != paths_.end();
    const auto drive = static_cast<std::size_t>(found - paths_.begin());
    if (change.kind == DiskChange::Kind::Went) {
        // For an unknown path drive equals paths_.size(), so known is tested first to keep that
        // number out of gone_.
        if (!known || !gone_.insert(drive).second) return std::nullopt;
        return DriveStep{DriveStep::Kind::Gone, drive, change.devicePath};
    }
    if (known) {
        if (gone_.erase(drive) == 0) return std::nullopt;
        return DriveStep{DriveStep::Kind::Listed, drive, change.devicePath};
    }
    if (paths_.size() >= capacity_) return std::nullopt;
    paths_.push_back(change.devicePath);
    return DriveStep{DriveStep::Kind::Listed, paths_.size() - 1, change.devicePath};
}
