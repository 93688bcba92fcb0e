#include "disk/latest_sector_read.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "disk/reading_threads.h"
#include "disk/sector_reader.h"

struct LatestSectorRead::Shared {
    Shared(DeviceApi& disk, std::function<void()> waiting)
        : device(disk), replyWaiting(std::move(waiting)) {}

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return quit || wanted; });
            if (quit) return;
            const std::uint64_t ticket = latest;
            const DriveState drive = *wanted;
            const std::uint64_t lba = wantedLba;
            wanted.reset();
            lock.unlock();

            Reply answer{ticket, lba, false, {}, {}};
            answer.bytes.assign(drive.BytesPerSector, 0);
            const SectorReader reader(device, drive);
            {
                // Counted while in the read only: a thread waiting for a
                // request holds up nothing at the program's end.
                const ReadingThreads::Counted reading;
                answer.ok = reader.ReadSectors(lba, 1, answer.bytes.data()) != 0;
            }
            if (!answer.ok) {
                answer.bytes.clear();
                answer.why = reader.lastFailure();
            }

            lock.lock();
            if (quit) return;
            // A later request wins: this one's reply is dropped.
            if (ticket != latest) continue;
            reply = std::move(answer);
            changed.notify_all();
            // Told under the lock, so that once the owner has asked the
            // thread to end, nobody is told any more.
            replyWaiting();
        }
    }

    DeviceApi& device;
    std::function<void()> replyWaiting;
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t latest = 0;
    std::optional<DriveState> wanted;  // the latest request, not yet begun
    std::uint64_t wantedLba = 0;
    std::optional<Reply> reply;  // the latest request's, not yet taken
    bool quit = false;
};

LatestSectorRead::LatestSectorRead(DeviceApi& device, std::function<void()> replyWaiting)
    : shared_(std::make_shared<Shared>(device, std::move(replyWaiting))) {
    std::thread([shared = shared_] { shared->run(); }).detach();
}

LatestSectorRead::~LatestSectorRead() {
    const std::scoped_lock lock(shared_->mutex);
    shared_->quit = true;
    shared_->changed.notify_all();
}

std::uint64_t LatestSectorRead::request(const DriveState& drive, std::uint64_t lba) {
    const std::scoped_lock lock(shared_->mutex);
    shared_->wanted = drive;
    shared_->wantedLba = lba;
    shared_->reply.reset();
    shared_->changed.notify_all();
    return ++shared_->latest;
}

std::optional<LatestSectorRead::Reply> LatestSectorRead::waitFor(
    std::uint64_t ticket, std::optional<std::chrono::milliseconds> patience) {
    std::unique_lock lock(shared_->mutex);
    const auto came = [&] { return shared_->latest != ticket || shared_->reply.has_value(); };
    if (patience) {
        shared_->changed.wait_for(lock, *patience, came);
    } else {
        shared_->changed.wait(lock, came);
    }
    if (shared_->latest != ticket || !shared_->reply) return std::nullopt;
    return std::exchange(shared_->reply, std::nullopt);
}

std::optional<LatestSectorRead::Reply> LatestSectorRead::take() {
    const std::scoped_lock lock(shared_->mutex);
    return std::exchange(shared_->reply, std::nullopt);
}
