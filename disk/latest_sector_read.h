#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "disk/drive_state.h"
#include "disk/latest_job.h"
#include "platform/device_api.h"
#include "platform/result/result.h"

// Reads the one sector a window shows, on a thread of its own, so that a
// read the disk holds for seconds never holds up the window. Only the latest
// request counts: one made while an earlier one waits replaces it, and the
// reply to an earlier one that is already being read is dropped.
class LatestSectorRead {
public:
    struct Reply {
        std::uint64_t lba = 0;
        // The sector, or why not as the device said.
        Result<std::vector<std::uint8_t>> bytes;
    };

    // replyWaiting is called on the reading thread whenever a reply to the
    // latest request is ready to be taken; it must only pass the news on
    // (post an event), since the reader is locked meanwhile.
    LatestSectorRead(DeviceApi& device, std::function<void()> replyWaiting)
        : device_(device), job_(std::move(replyWaiting)) {}

    // Asks for sector lba of the drive as drive describes it now; its ticket.
    std::uint64_t request(const DriveState& drive, std::uint64_t lba);
    // The reply to ticket, when it is the latest request and its reply came
    // within patience (or at once, when patience is empty: waits as long as
    // the read takes). Taken: it is handed out once.
    std::optional<Reply> waitFor(std::uint64_t ticket,
                                 std::optional<std::chrono::milliseconds> patience) {
        return job_.waitFor(ticket, patience);
    }
    // The reply to the latest request, when it has come and not been taken.
    std::optional<Reply> take() { return job_.take(); }

private:
    DeviceApi& device_;
    LatestJob<Reply> job_;
};
