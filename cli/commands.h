#pragma once

#include <ostream>

#include "cli/command_line.h"
#include "cli/drive_selection.h"

// The commands of sectorview-cli. Each prints its results on out, messages
// on err, and returns the exit code.
// json: one JSON object per drive, its columns as named keys.
int runDrivesCommand(const MappedDrives& drives, bool json, std::ostream& out, std::ostream& err);
int runDumpCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                   std::ostream& err);
// progressBar: draw a progress bar on err (a terminal) while the scan runs.
int runScanCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                   std::ostream& err, bool progressBar);
int runExplainCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                      std::ostream& err);
int runPartsCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                    std::ostream& err);
// Where find's output goes: a bar on err (a terminal), and hits flushed line
// by line when out is a terminal, else per read.
struct FindStreams {
    bool progressBar = false;
    bool outIsTerminal = false;
};
int runFindCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                   std::ostream& err, const FindStreams& streams);
