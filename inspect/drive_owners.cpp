/*
 * Keeps one drive's files open between requests and lets other threads follow or stop the walk
 * that indexes them. ownerOf goes through filesOf, which reopens only when the selection changes;
 * the callback it installs feeds indexing().
 */
#include "inspect/drive_owners.h"

#include <algorithm>

DriveOwners::~DriveOwners() = default;

DriveFiles& DriveOwners::filesOf(DeviceApi& device, const DriveState& drive,
                                 std::uint64_t selection, std::uint64_t driveSectors) {
    // selection_ starts at 0, so without the null test a first request for selection 0 would pass
    // as already opened.
    if (!opened_ || selection != selection_) {
        opened_.reset();
        std::stop_token stop;
        {
            // One lock covers the new stop source and its selection, so abandonBefore cannot stop
            // the new drive's walk on the old one's number.
            const std::scoped_lock lock(wantedMutex_);
            walkStop_ = std::stop_source();
            // A drive left already: nobody waits for its walk from the start.
            if (selection < wantedFrom_) walkStop_.request_stop();
            stop = walkStop_.get_token();
            selection_ = selection;
        }
        opened_ = std::make_unique<Opened>(device, drive, driveSectors);
        opened_->files.watchIndexing({[this](std::uint64_t filesSeen) {
                                          // The count is stored before the flag, so indexing()
                                          // does not pair a new walk with an old count.
                                          filesSeen_ = filesSeen;
                                          walking_ = true;
                                      },
                                      stop});
    }
    return opened_->files;
}

std::optional<SectorOwner> DriveOwners::ownerOf(DeviceApi& device, const DriveState& drive,
                                                std::uint64_t selection, std::uint64_t driveSectors,
                                                std::uint64_t lba) {
    DriveFiles& files = filesOf(device, drive, selection, driveSectors);
    filesSeen_ = 0;
    Result<SectorOwner> owner = files.ownerOf(lba);
    walking_ = false;
    if (!owner) return std::nullopt;
    return std::move(*owner);
}

std::optional<std::uint64_t> DriveOwners::indexing() const {
    if (!walking_) return std::nullopt;
    return filesSeen_.load();
}

void DriveOwners::abandonBefore(std::uint64_t selection) {
    const std::scoped_lock lock(wantedMutex_);
    wantedFrom_ = std::max(wantedFrom_, selection);
    if (selection_ < selection) walkStop_.request_stop();
}
