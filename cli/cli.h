#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/device_api.h"

// sectorview-cli as a library: the whole program but the choice of backend.

// Builds the device the drive map stands for, runs command on it and returns
// what command returns. The program builds the Linux backend; tests pass a
// fake.
using WithDevice = std::function<int(const std::vector<std::string>& driveMap,
                                     const std::function<int(DeviceApi&)>& command)>;

struct CliStreams {
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;  // a scan then draws its progress bar on err
};

// Parses args (args[0] is the program), answers help and version, resolves
// the drive map and runs the command. Returns the exit code.
[[nodiscard]] int runCli(const std::vector<std::string>& args, const WithDevice& withDevice,
                         const CliStreams& streams);
