#include "disk/background_scan.h"

#include "disk/reading_threads.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The backlog a free scan may run ahead by, in reports, before it waits for
// the caller: bounds the memory a disk full of hits takes in flight.
constexpr std::size_t kMostWaiting = 65536;

struct Report {
    enum class Kind { Position, Hit, Unreadable, Pump } kind;
    // Position: the cylinder and the head. Hit: where its line starts in the
    // batch's lines, and its length (its address is the batch's next in
    // hits). Unreadable: its place in the batch's runs.
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

// What the scan reported since the caller last took it, in order; the hits'
// lines are kept end to end, so a hit costs no allocation of its own.
struct Batch {
    std::vector<Report> reports;
    std::string lines;
    std::vector<Chs> hits;
    std::vector<UnreadableSectors> runs;

    void clear() {
        reports.clear();
        lines.clear();
        hits.clear();
        runs.clear();
    }
};

}  // namespace

struct BackgroundScan::Shared : ScanTouchPoints {
    Shared(DeviceApi& device, const DriveState& drive, Pace pace)
        : state(drive), reader(device, state), pace(pace) {}

    // The scan's side, on its own thread.
    void ShowScanPosition(std::uint32_t cylinder, std::uint32_t head) override {
        std::unique_lock lock = roomToPost();
        pending.reports.push_back({Report::Kind::Position, cylinder, head});
    }
    void AddHitLine(const std::string& gbkLine, const Chs& hit) override {
        std::unique_lock lock = roomToPost();
        pending.reports.push_back({Report::Kind::Hit,
                                   static_cast<std::uint32_t>(pending.lines.size()),
                                   static_cast<std::uint32_t>(gbkLine.size())});
        pending.lines.append(gbkLine);
        pending.hits.push_back(hit);
    }
    void AddUnreadableSectors(const UnreadableSectors& range) override {
        std::unique_lock lock = roomToPost();
        pending.reports.push_back(
            {Report::Kind::Unreadable, static_cast<std::uint32_t>(pending.runs.size()), 0});
        pending.runs.push_back(range);
    }
    void PumpEvents() override {
        std::unique_lock lock(mutex);
        pending.reports.push_back({Report::Kind::Pump, 0, 0});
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

    // The lock, once the backlog has room for one more report.
    std::unique_lock<std::mutex> roomToPost() {
        std::unique_lock lock(mutex);
        // A full backlog is taken at once, not at the caller's next look.
        if (pending.reports.size() >= kMostWaiting) news.notify_all();
        taken.wait(lock, [&] { return pending.reports.size() < kMostWaiting || stop; });
        return lock;
    }

    void run(std::uint32_t cylinder, std::uint32_t head) {
        ScanBootSignatures(state, reader, *this, cylinder, head);
        const std::scoped_lock lock(mutex);
        // The scan set its own stop flag without being asked: the drive
        // could no longer be read.
        if (scanStop && !stop) outcome = Failure{reader.lastFailure()};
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
    Batch pending;                  // posted by the scan, not yet taken
    Batch taking;                   // the caller's, kept for its room
    std::uint64_t pumpsPosted = 0;
    std::uint64_t pumpsHandedOn = 0;
    bool stop = false;
    bool over = false;
    Result<void> outcome;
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
    Batch& batch = shared_->taking;  // only ever touched on the caller's thread
    batch.clear();
    {
        std::unique_lock lock(shared_->mutex);
        if (shared_->stop) return false;
        shared_->news.wait_for(lock, wait,
                               [&] { return !shared_->pending.reports.empty() || shared_->over; });
        std::swap(batch, shared_->pending);
        if (batch.reports.empty() && shared_->over) return false;
        shared_->taken.notify_all();
    }
    // Ahead of the caller, the tracks of a batch are pumped for once, after
    // the last of them.
    const auto& reports = batch.reports;
    const auto lastPump = std::find_if(reports.rbegin(), reports.rend(), [](const Report& report) {
                              return report.kind == Report::Kind::Pump;
                          }).base();
    std::string line;
    std::size_t nextHit = 0;  // hits are never passed over, so they come in order
    for (auto at = reports.begin(); at != reports.end(); ++at) {
        const Report& report = *at;
        if (report.kind == Report::Kind::Pump && shared_->pace == Pace::Free &&
            at + 1 != lastPump) {
            continue;
        }
        switch (report.kind) {
            case Report::Kind::Position:
                touch.ShowScanPosition(report.first, report.second);
                break;
            case Report::Kind::Hit:
                line.assign(batch.lines, report.first, report.second);
                touch.AddHitLine(line, batch.hits[nextHit++]);
                break;
            case Report::Kind::Unreadable:
                touch.AddUnreadableSectors(batch.runs[report.first]);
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

Result<void> BackgroundScan::outcome() const {
    const std::scoped_lock lock(shared_->mutex);
    return shared_->outcome;
}
