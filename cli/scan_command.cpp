#include <functional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/error_line.h"
#include "cli/exit_codes.h"
#include "cli/json_output.h"
#include "cli/progress_bar.h"
#include "cli/rescue_map_output.h"
#include "cli/shown_text.h"
#include "cli/structure_output.h"
#include "cli/unreadable_report.h"
#include "disk/boot_signature_scan.h"
#include "disk/chs.h"
#include "disk/scan_progress.h"
#include "platform/media/rescue_map.h"
#include "structures/describe.h"
#include "structures/model/reader_sector_source.h"

namespace {

// Appends the line printed for a hit at cylinder, head and sector.
using HitLine = std::function<void(std::string& line, std::uint32_t cylinder, std::uint32_t head,
                                   std::uint32_t sector)>;
// Appends the line printed for a hit after the last whole cylinder, by its
// sector number: it has no cylinder, head and sector.
using TailLine = std::function<void(std::string& line, std::uint64_t lba)>;

// Prints the hits as they come and shows the progress on the terminal.
class CliScanTouchPoints : public ScanTouchPoints, public TailTouchPoints {
public:
    CliScanTouchPoints(const DriveState& state, const ScanProgress& progress, std::ostream& out,
                       ProgressBar& bar, UnreadableReport& unreadable, HitLine hitLine,
                       TailLine tailLine, bool json)
        : state_(state),
          progress_(progress),
          trackBytes_(std::uint64_t{state.SectorsPerTrack} * state.BytesPerSector),
          out_(out),
          bar_(bar),
          unreadable_(unreadable),
          hitLine_(std::move(hitLine)),
          tailLine_(std::move(tailLine)),
          json_(json) {}

    void ShowScanPosition(std::uint32_t cylinder, std::uint32_t head) override {
        cylinder_ = cylinder;
        head_ = head;
    }
    void AddHit(std::uint32_t cylinder, std::uint32_t head, std::uint32_t sector) override {
        // A track's lines go out together once it has been tested.
        hitLine_(pending_, cylinder, head, sector);
        pending_.push_back('\n');
    }
    void AddTailHit(std::uint64_t lba) override {
        tailLine_(pending_, lba);
        pending_.push_back('\n');
        writePending();
    }
    void AddUnreadableSectors(const UnreadableSectors& range) override {
        writePending();
        bar_.clear();
        // Among the hits, in their order, for a program reading them.
        if (json_) out_ << unreadableJsonLine(range) << '\n';
        out_ << std::flush;
        unreadable_.add(range);
    }
    void PumpEvents() override {
        // Called once a track, after its read: a track that failed as a
        // whole stops the scan and was not read.
        if (!stop_) noteTrackRead();
        writePending();
        // The label is made only when it is drawn.
        if (!bar_.due()) return;
        bar_.showBytes(progress_.tracksDoneThrough(cylinder_, head_) * trackBytes_,
                       progress_.tracksToScan() * trackBytes_,
                       "cylinder " + std::to_string(cylinder_) + " head " + std::to_string(head_));
    }
    bool& StopRequested() override { return stop_; }
    // The bytes of the tracks read, joined where they follow on.
    const std::vector<ByteSpan>& spansRead() const { return spansRead_; }
    // The sectors after the last whole cylinder, first to last, were read.
    void noteTailRead(std::uint64_t first, std::uint64_t last) {
        const std::uint64_t from = first * state_.BytesPerSector;
        const std::uint64_t to = (last + 1) * state_.BytesPerSector;
        if (!spansRead_.empty() && spansRead_.back().to == from) {
            spansRead_.back().to = to;
        } else {
            spansRead_.push_back({from, to});
        }
    }

    std::uint32_t cylinder() const { return cylinder_; }
    std::uint32_t head() const { return head_; }

    // Writes the hits' lines that wait for their track's end.
    void writePending() {
        if (pending_.empty()) return;
        // The bar shares the terminal: take it away before hits are printed.
        bar_.clear();
        // Standard output decides when the lines go out: at once on a
        // terminal, a block at a time into a pipe or file.
        out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
        pending_.clear();
        // Hits that cannot be written end the scan: they would be lost.
        if (!out_) stop_ = true;
    }

private:
    void noteTrackRead() {
        const std::uint64_t from =
            (std::uint64_t{cylinder_} * state_.TracksPerCylinder + head_) * trackBytes_;
        if (!spansRead_.empty() && spansRead_.back().to == from) {
            spansRead_.back().to += trackBytes_;
        } else {
            spansRead_.push_back({from, from + trackBytes_});
        }
    }

    const DriveState& state_;
    const ScanProgress& progress_;
    std::uint64_t trackBytes_;
    std::ostream& out_;
    ProgressBar& bar_;
    UnreadableReport& unreadable_;
    HitLine hitLine_;
    TailLine tailLine_;
    bool json_;
    std::string pending_;  // the lines of the track's hits, its room kept
    std::vector<ByteSpan> spansRead_;
    std::uint32_t cylinder_ = 0;
    std::uint32_t head_ = 0;
    bool stop_ = false;
};

// A hit as one line of JSON: where it lies, and what it is.
// A hit after the last whole cylinder, as JSON: its numbers null, as find
// gives them there.
TailLine jsonTailLine(const SectorSource& source) {
    return [&source](std::string& line, std::uint64_t lba) {
        const nlohmann::ordered_json json = structureJson(describeSector(source, lba));
        line += nlohmann::ordered_json{{"cylinder", nullptr},  {"head", nullptr},
                                       {"sector", nullptr},    {"lba", lba},
                                       {"kind", json["kind"]}, {"copy", json["copy"]}}
                    .dump();
    };
}

// "绝对扇区:655359  （柱面外）": the sector by its number, outside the cylinders.
void appendTailLine(std::string& line, std::uint64_t lba) {
    line += ownText("绝对扇区:") + std::to_string(lba) + ownText("  （柱面外）");
}

HitLine jsonHitLine(const DriveState& state, const SectorSource& source) {
    return [&state, &source](std::string& line, std::uint32_t cylinder, std::uint32_t head,
                             std::uint32_t sector) {
        const std::uint64_t lba = ChsToLba(state, cylinder, head, sector);
        const Structure structure = describeSector(source, lba);
        const nlohmann::ordered_json json = structureJson(structure);
        line += nlohmann::ordered_json{{"cylinder", cylinder}, {"head", head},
                                       {"sector", sector},     {"lba", lba},
                                       {"kind", json["kind"]}, {"copy", json["copy"]}}
                    .dump();  // numbers and the program's own names: UTF-8
    };
}

}  // namespace

int runScanCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                   std::ostream& err, bool progressBar) {
    if (line.mapFile && !mapFileUsable(*line.mapFile, drives, err)) return kExitUsage;
    const auto selected = selectDrive(drives, line.drive, err);
    if (!selected) return kExitFailure;
    const DriveState& state = selected->state;
    if (line.fromCylinder >= state.Cylinders || line.fromHead >= state.TracksPerCylinder) {
        errorLine(err) << "--from " << line.fromCylinder << ',' << line.fromHead
                       << " lies outside the geometry of "
                       << describeDrive(drives, state.DevicePath) << ": cylinders 0 to "
                       << std::int64_t{state.Cylinders} - 1 << ", heads 0 to "
                       << std::int64_t{state.TracksPerCylinder} - 1 << '\n';
        return kExitUsage;
    }
    const ScanProgress progress(state, line.fromCylinder, line.fromHead);
    ProgressBar bar(err, progressBar);
    const std::string drive = describeDrive(drives, state.DevicePath);
    UnreadableReport unreadable(state, drive, err);
    const SectorReader reader(drives.device, state);
    const ReaderSectorSource source(reader, state.BytesPerSector, selected->sectors);
    CliScanTouchPoints touch(state, progress, out, bar, unreadable,
                             line.json ? jsonHitLine(state, source) : HitLine(appendResultLine),
                             line.json ? jsonTailLine(source) : TailLine(appendTailLine),
                             line.json);
    ScanBootSignatures(state, reader, touch, line.fromCylinder, line.fromHead);
    touch.writePending();
    // A scan to the drive's end reads the sectors after its last whole
    // cylinder too, which no track holds.
    const std::uint64_t tail = selected->sectorsInCylinders();
    bool tailFailed = false;
    if (!touch.StopRequested() && tail < selected->sectors) {
        tailFailed = !ScanSectorsPastCylinders(state, reader, tail, selected->sectors - 1, touch);
        if (!tailFailed) touch.noteTailRead(tail, selected->sectors - 1);
    }
    bar.clear();
    out << std::flush;

    bool failed = !out;
    if (touch.StopRequested() && out) {
        // The read's own reason: the device's last error may be the close's.
        const std::string& why = reader.lastFailure();
        errorLine(err) << "read failed at cylinder " << touch.cylinder() << ", head "
                       << touch.head() << " of " << drive
                       << (why.empty() ? "" : ": " + shownReason(why)) << '\n';
        failed = true;
    }
    if (tailFailed && out) {
        const std::string& why = reader.lastFailure();
        errorLine(err) << "read failed at sector " << tail << ", after the last whole cylinder, of "
                       << drive << (why.empty() ? "" : ": " + shownReason(why)) << '\n';
        failed = true;
    }
    if (line.mapFile &&
        !writeRescueMap(*line.mapFile, selected->sectors * state.BytesPerSector, touch.spansRead(),
                        unreadable, state.BytesPerSector, "sectorview-cli scan", err)) {
        failed = true;
    }
    unreadable.summarize("scan");
    if (failed) return kExitFailure;
    return unreadable.ranges().empty() ? kExitOk : kExitUnreadable;
}
