#pragma once

#include <ostream>

#include "cli/command_line.h"
#include "cli/drive_selection.h"

// The commands of sectorview-cli. Each prints its results on out, messages
// on err, and returns the exit code.
int runDrivesCommand(const MappedDrives& drives, std::ostream& out, std::ostream& err);
int runDumpCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                   std::ostream& err);
// progressBar: draw a progress bar on err (a terminal) while the scan runs.
int runScanCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                   std::ostream& err, bool progressBar);
