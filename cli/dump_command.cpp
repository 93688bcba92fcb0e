/*
 * Prints a run of sectors as hex rows, one sector to a read, and goes on past those that cannot be
 * read. Neighbouring unreadable sectors gather in pending, which becomes one line on out and one
 * entry in the report. It is told before any later row or error, so the output stays in sector
 * order. Passing the drive's end, or a failed read that names no unreadable sector, ends the
 * command at once.
 */
#include <optional>
#include <span>
#include <vector>

#include "cli/addressed_sector.h"
#include "cli/commands.h"
#include "cli/error_line.h"
#include "cli/exit_codes.h"
#include "cli/shown_text.h"
#include "cli/unreadable_report.h"
#include "disk/chs.h"
#include "disk/hex_row.h"
#include "disk/sector_reader.h"

int runDumpCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                   std::ostream& err) {
    const auto target = addressedSectorOf(drives, line, err);
    if (!target) return target.kind().code;
    const SelectedDrive& selected = target->selected;
    const DriveState& state = selected.state;
    const std::string& drive = target->drive;
    const std::uint64_t lba = target->lba;

    const SectorReader reader(drives.device, state);
    UnreadableReport report(state, drive, err);
    std::optional<UnreadableSectors> pending;  // unreadable sectors not yet told
    // In place of the rows of an unreadable range, one line on the output.
    const auto tellPending = [&] {
        if (!pending) return;
        out << "unreadable " << describeSectors(state, *pending)
            << (pending->reason.empty() ? "" : ": " + pending->reason) << '\n';
        report.add(*pending);
        pending.reset();
    };
    std::vector<std::uint8_t> sector(state.BytesPerSector);
    std::vector<UnreadableSectors> unreadable;
    for (std::uint32_t i = 0; i < line.count && out; ++i) {
        const std::uint64_t current = lba + i;
        // Checked for each sector, so a count that runs past the end still dumps what exists: with
        // 100 sectors, a start of 98 and a count of 5, sectors 98 and 99 are printed and 100 is
        // the error.
        if (current >= selected.sectors) {
            tellPending();
            errorLine(err) << "cannot read sector " << current << " of " << drive << ": "
                           << lastSectorText(selected.sectors) << '\n';
            return kExitFailure;
        }
        if (!reader.ReadSectorsSalvaging(current, 1, sector.data(), unreadable)) {
            if (!unreadable.empty()) {
                // This sector, and only it, could not be read: go on.
                const std::string& reason = unreadable.front().reason;
                // Sectors 7, 8 and 9 failing alike become one range, 7 to 9. A different reason
                // starts a new range, and so does a readable sector between, since it empties
                // pending.
                if (pending && pending->last + 1 == current && pending->reason == reason) {
                    pending->last = current;
                } else {
                    tellPending();
                    pending = UnreadableSectors{current, current, reason};
                }
                continue;
            }
            tellPending();
            // The read's own reason: the device's last error may be the close's.
            const std::string& why = reader.lastFailure();
            errorLine(err) << "cannot read sector " << current << " of " << drive
                           << (why.empty() ? "" : ": " + shownReason(why)) << '\n';
            return kExitFailure;
        }
        tellPending();
        // Offsets count from the start of the drive: with 512-byte sectors, sector 3 begins at
        // 1536.
        cutSectorIntoRows(std::span<const std::uint8_t>(sector), current * state.BytesPerSector,
                          [&out](const HexRow& row) {
                              out << row.OffsetText << ' ' << row.HexText << ' ' << row.AsciiText
                                  << '\n';
                          });
    }
    tellPending();
    if (!out) return kExitFailure;
    report.summarize("dump");
    return report.ranges().empty() ? kExitOk : kExitUnreadable;
}
