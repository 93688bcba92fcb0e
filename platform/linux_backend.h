#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/device_api.h"
#include "platform/drive_directory.h"
#include "platform/linux_device_api.h"
#include "platform/udisks/polkit_text_agent.h"
#include "platform/udisks/udisks_open.h"

// Who may ask for a password when udisks2 needs an administrator's
// authentication to open a disk.
enum class PasswordAsker {
    // The desktop's polkit agent; every request may ask.
    Desktop,
    // polkit's text agent on this process's terminal, started at the first
    // such disk and kept for the run; without a terminal nobody is asked.
    Terminal,
};

// The Linux backend as both programs assemble it: LinuxDeviceApi over the
// drive map, asking udisks2 for a disk whose node this user may not open,
// behind the faults SECTORVIEW_FAULTS names (unset, everything passes
// through). Neither copied nor moved: the udisks2 request refers to it.
class LinuxBackend {
public:
    struct Options {
        std::string program;         // the program named at the start of its messages
        std::ostream& messages;      // the simulated faults, and why the variable was ignored
        bool tellUnreadable = true;  // a line on messages per drive that cannot be opened
        PasswordAsker asker = PasswordAsker::Desktop;
        // A GNU ddrescue mapfile per drive, "" for none (LinuxDeviceOptions).
        std::vector<std::string> mapFiles{};
    };

    LinuxBackend(std::vector<std::string> driveMap, const Options& options);
    LinuxBackend(const LinuxBackend&) = delete;
    LinuxBackend& operator=(const LinuxBackend&) = delete;

    // Every read of the programs goes through here.
    DeviceApi& device() { return *device_; }
    const DriveDirectory& directory() const { return linux_; }
    // The Linux backend itself, for what follows the machine's disks.
    LinuxDeviceApi& linuxDevice() { return linux_; }

private:
    Result<UniqueFd, UdisksRefusal> openThroughUdisks(const std::string& path);

    PasswordAsker asker_;
    PolkitTextAgent agent_;
    bool agentTried_ = false;
    LinuxDeviceApi linux_;
    std::unique_ptr<DeviceApi> device_;
};
