#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/disk_change.h"
#include "platform/result/result.h"

// Whole disks coming and going while the program runs, as udev announces
// them (sd-device): a disk plugged in, a loop device attached, a disk pulled
// out or a loop detached. The owner waits for fd() to be readable and then
// takes what happened; nothing blocks.
class DiskWatch {
public:
    using Change = DiskChange;

    // Refused, saying why, where udev cannot be watched (no udevd, no netlink).
    [[nodiscard]] static Result<std::unique_ptr<DiskWatch>> start(std::string sysRoot = "/sys");
    ~DiskWatch();
    DiskWatch(const DiskWatch&) = delete;
    DiskWatch& operator=(const DiskWatch&) = delete;

    [[nodiscard]] int fd() const;
    // What udev told since the last call: a disk that can now be read came,
    // one that cannot any more went.
    [[nodiscard]] std::vector<Change> take();

    struct Handles;  // the event loop and the monitor, sd-device's

private:
    explicit DiskWatch(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> handles_;
};
