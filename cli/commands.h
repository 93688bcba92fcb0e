#pragma once

#include <ostream>

#include "cli/command_line.h"
#include "platform/linux_device_api.h"

// The commands of sectorview-cli. Each prints its results on out, messages
// on err, and returns the exit code.
int runDrivesCommand(LinuxDeviceApi& device, std::ostream& out, std::ostream& err);
int runDumpCommand(LinuxDeviceApi& device, const CommandLine& line, std::ostream& out,
                   std::ostream& err);
int runScanCommand(LinuxDeviceApi& device, const CommandLine& line, std::ostream& out,
                   std::ostream& err);
