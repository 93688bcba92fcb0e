#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>

#include "platform/result/result.h"

// Why each drive of a backend cannot be read now, as the backend found it
// when it opened the drive, and which drives it has told of already: a
// drive's trouble is told once, though it is found at every open.
class DriveProblems {
public:
    // Drive cannot be read, for why. True the first time since the drive was
    // forgotten: the one time to tell of it.
    bool record(std::size_t drive, const std::string& why);
    // Drive opened: it has no problem now, and a new one is not told again.
    void clear(std::size_t drive) { problems_.erase(drive); }
    // Drive stands for another disk now: nothing of the old one is kept.
    void forget(std::size_t drive);

    // The problem of the drive devicePath names; a success when it has none
    // or the path names no drive.
    [[nodiscard]] Result<void> problemOf(const char* devicePath) const;

private:
    std::map<std::size_t, std::string> problems_;
    std::set<std::size_t> told_;
};
