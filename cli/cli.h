#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/drive_selection.h"

// sectorview-cli as a library: the whole program but the choice of backend.

// Builds the drives the drive map stands for, each read through its ddrescue
// mapfile where mapFiles names one (by drive, "" for none), runs command on
// them and returns what command returns. The program builds the Linux
// backend; tests pass in-memory drives.
using WithDrives = std::function<int(const std::vector<std::string>& driveMap,
                                     const std::vector<std::string>& mapFiles,
                                     const std::function<int(const MappedDrives&)>& command)>;

struct CliStreams {
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;  // a scan then draws its progress bar on err
    // The errno of a write to out that failed; 0 when it cannot tell.
    std::function<int()> outError;
    bool outIsTerminal = false;  // hits of a find are then flushed line by line
    // Told before a command writes JSON to out (UTF-8 whatever the locale).
    std::function<void()> outCarriesJson{};
};

// Parses args (args[0] is the program), answers help and version, resolves
// the drive map and runs the command. Returns the exit code. Output that
// cannot be written is told on err and fails the run, whatever the command.
[[nodiscard]] int runCli(const std::vector<std::string>& args, const WithDrives& withDrives,
                         const CliStreams& streams);
