#include "disk/background_scan.h"

#include "disk/reading_threads.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// The backlog a free scan may run ahead by, in reports, before it waits for
// the caller: bounds the memory a disk full of hits takes in flight.
constexpr std::size_t kMostWaiting = 65536;

struct Report {
    enum class Kind { Position, Hit, Unreadable, Pump } kind;
    std::uint32_t cylinder = 0;
    std::uint32_t head = 0;
    std::string line;
    UnreadableSectors range;
};

}  // namespace

struct BackgroundScan::Shared : ScanTouchPoints {
    Shared(DeviceApi& device, const DriveState& drive, Pace pace)
        : state(drive), reader(device, state), pace(pace) {}

    // The scan's side, on its own thread.
    void ShowScanPosition(std::uint32_t cylinder, std::uint32_t head) override {
        post({Report::Kind::Position, cylinder, head, {}, {}});
    }
    void AddResultLine(const std::string& gbkLine) override {
        post({Report::Kind::Hit, 0, 0, gbkLine, {}});
    }
    void AddUnreadableSectors(const UnreadableSectors& range) override {
        post({Report::Kind::Unreadable, 0, 0, {}, range});
    }
    void PumpEvents() override {
        std::unique_lock lock(mutex);
        reports.push_back({Report::Kind::Pump, 0, 0, {}, {}});
        ++pumpsPosted;
        if (pace == Pace::InStep) {
            news.notify_all();
            const std::uint64_t mine = pumpsPosted;
            taken.wait(lock, [&] { return pumpsHandedOn >= mine || stop; });
        }
        // Set by the scan itself at a drive it can no longer read, or asked.
        scanStop = scanStop || stop;
    }
    bool& StopRequested() override { return scanStop; }

    void post(Report report) {
        std::unique_lock lock(mutex);
        // A full backlog is taken at once, not at the caller's next look.
        if (reports.size() >= kMostWaiting) news.notify_all();
        taken.wait(lock, [&] { return reports.size() < kMostWaiting || stop; });
        reports.push_back(std::move(report));
    }

    void run(std::uint32_t cylinder, std::uint32_t head) {
        ScanBootSignatures(state, reader, *this, cylinder, head);
        const std::scoped_lock lock(mutex);
        // The scan set its own stop flag without being asked: the drive
        // could no longer be read.
        if (scanStop && !stop) why = reader.lastFailure();
        over = true;
        news.notify_all();
    }

    DriveState state;
    SectorReader reader;
    Pace pace;
    bool scanStop = false;  // the scan's own flag, on its thread

    std::mutex mutex;
    std::condition_variable news;   // a report or the end, for the caller
    std::condition_variable taken;  // reports handed on, or stop, for the scan
    std::deque<Report> reports;
    std::uint64_t pumpsPosted = 0;
    std::uint64_t pumpsHandedOn = 0;
    bool stop = false;
    bool over = false;
    std::optional<std::string> why;
};

BackgroundScan::BackgroundScan(const SectorReader& reader, const DriveState& state,
                               std::uint32_t startCylinder, std::uint32_t startHead, Pace pace)
    : shared_(std::make_shared<Shared>(reader.device(), state, pace)) {
    auto counted = std::make_unique<ReadingThreads::Counted>();
    std::thread([shared = shared_, startCylinder, startHead,
                 counted = std::move(counted)]() mutable {
        shared->run(startCylinder, startHead);
        shared.reset();  // before it counts as done
        counted.reset();
    }).detach();
}

BackgroundScan::~BackgroundScan() {
    std::unique_lock lock(shared_->mutex);
    shared_->stop = true;
    shared_->taken.notify_all();
    // A scan in step is never in a long read: it ends at its next track.
    if (shared_->pace == Pace::InStep) shared_->news.wait(lock, [&] { return shared_->over; });
}

bool BackgroundScan::handOn(ScanTouchPoints& touch, std::chrono::milliseconds wait) {
    std::deque<Report> batch;
    {
        std::unique_lock lock(shared_->mutex);
        if (shared_->stop) return false;
        shared_->news.wait_for(lock, wait,
                               [&] { return !shared_->reports.empty() || shared_->over; });
        batch.swap(shared_->reports);
        if (batch.empty() && shared_->over) return false;
        shared_->taken.notify_all();
    }
    // Ahead of the caller, the tracks of a batch are pumped for once, after
    // the last of them.
    const auto lastPump = std::find_if(batch.rbegin(), batch.rend(), [](const Report& report) {
                              return report.kind == Report::Kind::Pump;
                          }).base();
    for (auto at = batch.begin(); at != batch.end(); ++at) {
        Report& report = *at;
        if (report.kind == Report::Kind::Pump && shared_->pace == Pace::Free &&
            at + 1 != lastPump) {
            continue;
        }
        switch (report.kind) {
            case Report::Kind::Position:
                touch.ShowScanPosition(report.cylinder, report.head);
                break;
            case Report::Kind::Hit:
                touch.AddResultLine(report.line);
                break;
            case Report::Kind::Unreadable:
                touch.AddUnreadableSectors(report.range);
                break;
            case Report::Kind::Pump: {
                touch.PumpEvents();
                const bool stopping = touch.StopRequested();
                const std::scoped_lock lock(shared_->mutex);
                ++shared_->pumpsHandedOn;
                if (stopping) shared_->stop = true;
                shared_->taken.notify_all();
                if (stopping) return false;
                break;
            }
        }
    }
    return true;
}

std::optional<std::string> BackgroundScan::failure() const {
    const std::scoped_lock lock(shared_->mutex);
    return shared_->why;
}
