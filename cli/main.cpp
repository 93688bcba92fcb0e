// sectorview-cli: the sector viewer's drives, hex dump and boot signature
// scan on the command line. Read-only: nothing is ever opened for writing.
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "cli/fd_output.h"
#include "platform/faulty_device_api.h"
#include "platform/linux_device_api.h"
#include "platform/polkit_text_agent.h"
#include "platform/udisks_open.h"

int main(int argc, char** argv) {
    // The commands tell each drive's trouble themselves, so the backend keeps
    // its diagnostics to itself. SECTORVIEW_FAULTS simulates a failing disk
    // for manual checks, as in the window; unset, everything passes through.
    const WithDrives linuxDrives = [](const std::vector<std::string>& driveMap,
                                      const std::vector<std::string>& mapFiles,
                                      const std::function<int(const Drives&)>& command) {
        // A disk whose node this user may not open is asked of the system's
        // disk service; on a terminal polkit's text agent, started at the
        // first such disk and kept for the run, asks for the password there.
        PolkitTextAgent agent;
        bool agentTried = false;
        const PrivilegedOpen throughUdisks = [&](const std::string& path, std::string& whyNot) {
            if (!std::exchange(agentTried, true)) {
                agent = PolkitTextAgent::startForThisProcess(std::chrono::seconds(5));
            }
            return privilegedOpenThroughUdisks(agent.running())(path, whyNot);
        };
        LinuxDeviceOptions options{nullptr, "sectorview-cli", throughUdisks};
        options.mapFiles = mapFiles;
        LinuxDeviceApi device(driveMap, options);
        const std::unique_ptr<DeviceApi> faulty =
            wrapWithFaultsFromEnvironment(device, std::cerr, "sectorview-cli");
        const Drives drives{
            *faulty, driveMap,
            [&device](const char* devicePath) { return device.formatOf(devicePath); },
            [&device](const char* devicePath) { return device.problemOf(devicePath); }};
        return command(drives);
    };
    // Line-buffered on a terminal, block-buffered into a pipe or file; what
    // is held goes out before anything is said on standard error, so hits
    // and messages keep their order.
    FdOutputBuffer stdoutBuffer(STDOUT_FILENO);
    std::ostream out(&stdoutBuffer);
    std::cerr.tie(&out);
    return runCli(std::vector<std::string>(argv, argv + argc), linuxDrives,
                  {out, std::cerr, isatty(STDERR_FILENO) == 1,
                   [&stdoutBuffer] { return stdoutBuffer.error(); }});
}
