/*
 * Searches a drive for a byte pattern, prints each hit as it is found and sums the run up in an
 * exit code. runFindCommand checks the map file, the drive and the range before it searches, then
 * hands FindOnDrive a touch-point object through which hits, unreadable ranges and progress come
 * back. That object writes the hits to out, draws the bar and raises the stop flag when out fails
 * or Ctrl-C came. What it and the unreadable report have gathered then goes into the rescue map
 * and the exit code.
 */
#include <string>

#include <nlohmann/json.hpp>
#include "cli/commands.h"
#include "cli/error_line.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/json_output.h"
#include "cli/progress_bar.h"
#include "cli/rescue_map_output.h"
#include "cli/unreadable_report.h"
#include "disk/chs.h"
#include "disk/drive_find.h"

namespace {

// Writes the hits as they come, draws the bar on a terminal and sees Ctrl-C.
class CliFindTouchPoints : public FindTouchPoints {
public:
    CliFindTouchPoints(const SelectedDrive& drive, const CommandLine& line, std::ostream& out,
                       ProgressBar& bar, UnreadableReport& unreadable, bool outIsTerminal)
        : drive_(drive),
          json_(line.json),
          out_(out),
          bar_(bar),
          unreadable_(unreadable),
          outIsTerminal_(outIsTerminal) {}

    void AddHit(std::uint64_t lba, std::uint32_t offset) override {
        // The bar shares the terminal: take it away before the hit is printed.
        bar_.clear();
        out_ << hitLine(lba, offset) << '\n';
        // Line by line to a terminal; into a pipe in blocks, flushed per read.
        if (outIsTerminal_) out_.flush();
        // Hits that cannot be written end the find: they would be lost.
        if (!out_ || InterruptCatcher::requested()) stop_ = true;
        written_ = true;
    }
    void AddUnreadableSectors(const UnreadableSectors& range) override {
        bar_.clear();
        // Among the hits, in their order, for a program reading them.
        if (json_) out_ << unreadableJsonLine(range) << '\n';
        // Hits still held go out before the report takes the range, in text mode too.
        out_.flush();
        unreadable_.add(range);
    }
    void ShowProgress(std::uint64_t done, std::uint64_t total) override {
        bytesRead_ = done;
        // Sends on the hits written since the last call; a stretch without hits costs no flush.
        if (written_) out_.flush();
        written_ = false;
        bar_.showBytes(done, total, "");
    }
    void PumpEvents() override {
        // The same test as in AddHit, so that a stop need not wait for the next hit.
        if (!out_ || InterruptCatcher::requested()) stop_ = true;
    }
    bool& StopRequested() override { return stop_; }
    // The bytes read from the first sector on, as far as the find came.
    [[nodiscard]] std::uint64_t bytesRead() const { return bytesRead_; }

private:
    std::string hitLine(std::uint64_t lba, std::uint32_t offset) const {
        // lba is 64 bits wide, so the product is too: sector 3 of 512 bytes with offset 16 gives
        // byte 1552.
        const std::uint64_t byte = lba * drive_.state.BytesPerSector + offset;
        // Sectors from sectorsInCylinders() on have no C/H/S to show: JSON keeps the three keys
        // with null, text prints a dash.
        const bool inCylinders = lba < drive_.sectorsInCylinders();
        const Chs chs = LbaToChs(drive_.state, lba);
        if (json_) {
            nlohmann::ordered_json hit{{"lba", lba}, {"offset", offset}, {"byte", byte}};
            hit["cylinder"] = inCylinders ? nlohmann::ordered_json(chs.cylinder) : nullptr;
            hit["head"] = inCylinders ? nlohmann::ordered_json(chs.head) : nullptr;
            hit["sector"] = inCylinders ? nlohmann::ordered_json(chs.sector) : nullptr;
            return hit.dump();
        }
        return "LBA " + std::to_string(lba) + ", offset " + std::to_string(offset) + ", byte " +
               std::to_string(byte) + ", C/H/S " +
               (inCylinders ? std::to_string(chs.cylinder) + '/' + std::to_string(chs.head) + '/' +
                                  std::to_string(chs.sector)
                            : std::string("-"));
    }

    // Held by reference: the drive, the stream, the bar and the report must outlive this object,
    // so runFindCommand makes it after them.
    const SelectedDrive& drive_;
    bool json_;
    std::ostream& out_;
    ProgressBar& bar_;
    UnreadableReport& unreadable_;
    bool outIsTerminal_;
    bool written_ = false;
    // Handed out by reference through StopRequested(); once true, nothing in this class sets it
    // back.
    bool stop_ = false;
    std::uint64_t bytesRead_ = 0;
};

// The range and offset asked for fit the drive; otherwise says why on err.
bool fitsTheDrive(const MappedDrives& drives, const SelectedDrive& drive, const CommandLine& line,
                  std::ostream& err) {
    const std::string name = describeDrive(drives, drive.state.DevicePath);
    const std::uint32_t sectorBytes = drive.state.BytesPerSector;
    // Offsets count from 0: with 512-byte sectors 511 passes and 512 is refused.
    if (line.atOffset && *line.atOffset >= sectorBytes) {
        errorLine(err) << "--at " << *line.atOffset << " lies past the end of a " << sectorBytes
                       << "-byte sector of " << name << ": offsets 0 to "
                       << std::int64_t{sectorBytes} - 1 << '\n';
        return false;
    }
    // Each bound is checked only when it was given. On a drive of 1000 sectors 999 is the last
    // that passes; on one of 0 sectors any given bound is refused.
    for (const auto& [option, sector] : {std::pair{"--from", line.fromLba}, {"--to", line.toLba}}) {
        if (sector && *sector >= drive.sectors) {
            errorLine(err) << option << ' ' << *sector << " lies outside " << name << ": "
                           << lastSectorText(drive.sectors) << '\n';
            return false;
        }
    }
    return true;
}

}  // namespace

int runFindCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                   std::ostream& err, const FindStreams& streams) {
    // Checked before anything is read, so that a long find does not end with a path that could
    // never take its map.
    if (line.mapFile && !mapFileUsable(*line.mapFile, drives, err)) return kExitUsage;
    const auto selected = selectDrive(drives, line.drive, err);
    if (!selected) return kExitFailure;
    if (!fitsTheDrive(drives, *selected, line, err)) return kExitUsage;
    // Must come before the request is made: without sectors there is no last one, and sectors - 1
    // would name none.
    if (selected->sectors == 0) return kExitOk;

    const FindRequest request{line.fromLba.value_or(0), line.toLba.value_or(selected->sectors - 1),
                              line.atOffset, line.maxHits};
    // Lives until the function returns, so a first Ctrl-C while the map is being written is only
    // noted too, and requested() can still be asked below.
    const InterruptCatcher interrupt;
    ProgressBar bar(err, streams.progressBar);
    UnreadableReport unreadable(selected->state, describeDrive(drives, selected->state.DevicePath),
                                err);
    CliFindTouchPoints touch(*selected, line, out, bar, unreadable, streams.outIsTerminal);
    const SectorReader reader(drives.device, selected->state);
    // Needs line.pattern to hold a value by now.
    const PatternMatcher matcher(*line.pattern);
    const FindOutcome outcome = FindOnDrive(selected->state, reader, matcher, request, touch);
    // The bar goes first, so that the last hits and the messages below do not land on its line.
    bar.clear();
    out.flush();

    const std::uint32_t sectorBytes = selected->state.BytesPerSector;
    const std::uint64_t from = request.firstSector * sectorBytes;
    // Written however the find ended, so a stopped one leaves its map too. With --from 100,
    // 512-byte sectors and 4096 bytes read, the span runs from 51200 to 55296.
    const bool mapWritten =
        !line.mapFile || writeRescueMap(*line.mapFile, selected->sectors * sectorBytes,
                                        {{from, from + touch.bytesRead()}}, unreadable, sectorBytes,
                                        "sectorview-cli find", err);
    // The order of these tests sets which exit code wins: lost output or a lost map, then a read
    // failure that ended the find, then Ctrl-C, and last the unreadable sectors in the report.
    if (!out || !mapWritten) return kExitFailure;
    if (outcome.end == FindEnd::Unreadable) {
        errorLine(err) << "read failed at sector " << outcome.unreadableSector << " of "
                       << describeDrive(drives, selected->state.DevicePath)
                       << (outcome.why.empty() ? "" : ": " + outcome.why) << '\n';
        return kExitFailure;
    }
    // Ctrl-C counts only when the find was stopped; one that came after it had run to its end
    // leaves the usual code.
    if (outcome.end == FindEnd::Stopped && InterruptCatcher::requested()) return kExitInterrupted;
    unreadable.summarize("find");
    return unreadable.ranges().empty() ? kExitOk : kExitUnreadable;
}
