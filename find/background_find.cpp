#include "find/background_find.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "disk/pattern_matcher.h"
#include "disk/reading_threads.h"
#include "disk/sector_reader.h"

struct BackgroundFind::Shared : FindTouchPoints {
    Shared(DeviceApi& device, const DriveState& drive, const FindPattern& pattern,
           std::uint64_t most, Pace findPace)
        : state(drive), reader(device, state), matcher(pattern), mostHits(most), pace(findPace) {}

    // The find's side, on its own thread.
    void AddHit(std::uint64_t lba, std::uint32_t offsetInSector) override {
        const std::scoped_lock lock(mutex);
        told.hits.push_back({lba, offsetInSector});
        // The list keeps at most mostHits: a pattern found everywhere (zeros
        // over zeros) would otherwise fill the memory.
        if (++hits >= mostHits) full = true;
        findStop = findStop || stopAsked || full;
    }
    void AddUnreadableSectors(const UnreadableSectors& range) override {
        const std::scoped_lock lock(mutex);
        told.unreadable.push_back(range);
    }
    void ShowProgress(std::uint64_t bytesDone, std::uint64_t bytesTotal) override {
        const std::scoped_lock lock(mutex);
        told.bytesDone = bytesDone;
        told.bytesTotal = bytesTotal;
    }
    void PumpEvents() override {
        std::unique_lock lock(mutex);
        ++told.reads;
        ++readsTold;
        news.notify_all();
        if (pace == Pace::InStep) {
            const std::uint64_t mine = readsTold;
            taken.wait(lock, [&] { return readsTaken >= mine || stopAsked; });
        }
        findStop = findStop || stopAsked;
    }
    bool& StopRequested() override { return findStop; }

    void run(const FindRequest& request) {
        FindOutcome outcome = FindOnDrive(state, reader, matcher, request, *this);
        const std::scoped_lock lock(mutex);
        told.outcome = std::move(outcome);
        told.listFull = full;
        over = true;
        news.notify_all();
    }

    DriveState state;
    SectorReader reader;
    PatternMatcher matcher;
    const std::uint64_t mostHits;
    const Pace pace;
    bool findStop = false;  // the find's own flag, on its thread
    std::uint64_t hits = 0;
    bool full = false;

    std::mutex mutex;
    std::condition_variable news;   // something told, for the caller
    std::condition_variable taken;  // a read taken, or a stop, for the find
    FindNews told;                  // told by the find, not yet taken
    std::uint64_t readsTold = 0;
    std::uint64_t readsHandedOut = 0;
    std::uint64_t readsTaken = 0;  // let go: the find may read on
    bool stopAsked = false;
    bool over = false;  // the find has ended, and told its outcome
};

BackgroundFind::BackgroundFind(DeviceApi& device, const DriveState& drive,
                               const FindPattern& pattern, const FindRequest& request,
                               std::uint64_t mostHits, Pace pace)
    : shared_(std::make_shared<Shared>(device, drive, pattern, mostHits, pace)) {
    auto counted = std::make_unique<ReadingThreads::Counted>();
    std::thread([shared = shared_, request, counted = std::move(counted)]() mutable {
        shared->run(request);
        shared.reset();  // before it counts as done
        counted.reset();
    }).detach();
}

BackgroundFind::~BackgroundFind() {
    std::unique_lock lock(shared_->mutex);
    shared_->stopAsked = true;
    shared_->taken.notify_all();
    // A find in step is never in a long read: it ends at its next hit or read.
    if (shared_->pace == Pace::InStep) {
        shared_->news.wait(lock, [&] { return shared_->over; });
    }
}

FindNews BackgroundFind::take(std::chrono::milliseconds wait) {
    std::unique_lock lock(shared_->mutex);
    // In step, the reads handed out last time are let go only now, once the
    // caller has done with them what it does after a read (pumped, looked
    // at its stop flag).
    shared_->readsTaken = shared_->readsHandedOut;
    shared_->taken.notify_all();
    const auto told = [&] {
        const FindNews& n = shared_->told;
        return n.reads > 0 || n.outcome || !n.hits.empty() || !n.unreadable.empty();
    };
    shared_->news.wait_for(lock, wait, told);
    FindNews news = std::exchange(shared_->told, FindNews{});
    // The progress stays where it was until the next read says more.
    shared_->told.bytesDone = news.bytesDone;
    shared_->told.bytesTotal = news.bytesTotal;
    shared_->readsHandedOut = shared_->readsTold;
    return news;
}

void BackgroundFind::stop() {
    const std::scoped_lock lock(shared_->mutex);
    shared_->stopAsked = true;
    shared_->taken.notify_all();
}
