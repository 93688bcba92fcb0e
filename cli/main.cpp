// sectorview-cli: the sector viewer's drives, hex dump and boot signature
// scan on the command line. Read-only: nothing is ever opened for writing.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/usage_text.h"
#include "platform/drive_map.h"
#include "platform/linux_device_api.h"

namespace {

int run(const CommandLine& line) {
    std::vector<std::string> backingPaths;
    try {
        backingPaths = resolveDriveMap(line.paths);
    } catch (const DriveMapError&) {
        throw UsageError(std::to_string(line.paths.size()) +
                             " images or devices given, but there are only " +
                             std::to_string(kMaxDrives) + " drives (0 to 3)",
                         line.command);
    }
    LinuxDeviceApi device(backingPaths, &std::cerr);
    switch (*line.command) {
        case Command::Drives:
            return runDrivesCommand(device, std::cout, std::cerr);
        case Command::Dump:
            return runDumpCommand(device, line, std::cout, std::cerr);
        case Command::Scan:
            return runScanCommand(device, line, std::cout, std::cerr);
    }
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const CommandLine line = parseCommandLine(std::vector<std::string>(argv, argv + argc));
        if (line.help) {
            std::cout << helpText(line.command);
            return kExitOk;
        }
        if (line.version) {
            std::cout << "sectorview-cli " << SECTORVIEW_VERSION << '\n';
            return kExitOk;
        }
        return run(line);
    } catch (const UsageError& error) {
        std::cerr << "sectorview-cli: " << error.what() << '\n' << helpHint(error.helpCommand());
        return kExitUsage;
    } catch (const std::exception& error) {
        std::cerr << "sectorview-cli: " << error.what() << '\n';
        return kExitFailure;
    }
}
