#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/drive_selection.h"
#include "files/file_answers.h"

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
// owner: whose the sector at --lba or --chs is. files: a folder's entries.
// file: where a file's bytes lie. Each exits 3 when sectors could not be
// read while answering. owner's progress: say on err (a terminal) how far the
// walk that indexes the partition's files has got.
int runOwnerCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                    std::ostream& err, bool progress);
int runFilesCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                    std::ostream& err);
int runFileCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                   std::ostream& err);
// Names on err the sectors an answer could not read, and gives the exit
// code: 3 when there were any, else 0.
int finishedExit(const std::vector<SectorRange>& unreadable, const std::string& drive,
                 std::ostream& err);
