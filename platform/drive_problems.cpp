/*
 * Keeps each drive's current reason apart from the set of drives already told of, so a reason can
 * be replaced or cleared without the drive being announced again.
 */
#include "platform/drive_problems.h"

#include "platform/device_path.h"

bool DriveProblems::record(std::size_t drive, const std::string& why) {
    problems_[drive] = why;
    return told_.insert(drive).second;
}

void DriveProblems::forget(std::size_t drive) {
    problems_.erase(drive);
    told_.erase(drive);
}

Result<void> DriveProblems::problemOf(const char* devicePath) const {
    const auto number = driveNumberOf(devicePath);
    if (!number) return {};
    const auto problem = problems_.find(*number);
    if (problem == problems_.end()) return {};
    return Failure{problem->second};
}
