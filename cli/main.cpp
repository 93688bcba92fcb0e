// sectorview-cli: the sector viewer's drives, hex dump and boot signature
// scan on the command line. Read-only: nothing is ever opened for writing.
#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/faulty_device_api.h"
#include "platform/linux_device_api.h"

int main(int argc, char** argv) {
    // SECTORVIEW_FAULTS simulates a failing disk for manual checks, as in
    // the window; unset, everything passes through.
    const WithDevice linuxDevice = [](const std::vector<std::string>& driveMap,
                                      const std::function<int(DeviceApi&)>& command) {
        LinuxDeviceApi device(driveMap, &std::cerr);
        const std::unique_ptr<DeviceApi> faulty =
            wrapWithFaultsFromEnvironment(device, std::cerr, "sectorview-cli");
        return command(*faulty);
    };
    return runCli(std::vector<std::string>(argv, argv + argc), linuxDevice,
                  {std::cout, std::cerr, isatty(STDERR_FILENO) == 1});
}
