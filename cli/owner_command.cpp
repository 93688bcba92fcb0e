/*
 * Finds out what owns an addressed sector and prints the answer as JSON or text. runOwnerCommand
 * resolves the target, then builds a reader, a sector source and DriveFiles on top of each other;
 * ownerOf does the search while the bar shows how many files were seen. The answer goes to out
 * first, and finishedExit then names on err the sectors that could not be read and turns them into
 * the exit code.
 */
#include <vector>

#include "cli/addressed_sector.h"
#include "cli/commands.h"
#include "cli/error_line.h"
#include "cli/exit_codes.h"
#include "cli/files_output.h"
#include "cli/json_output.h"
#include "cli/progress_bar.h"
#include "disk/sector_reader.h"
#include "files/drive_files.h"
#include "structures/model/reader_sector_source.h"

// Says on err which sectors could not be read while answering, and gives the
// exit code: 3 when there were any, the answer then being incomplete.
int finishedExit(const std::vector<SectorRange>& unreadable, const std::string& drive,
                 std::ostream& err) {
    for (const SectorRange& range : unreadable) {
        // The count includes the first sector, hence the - 1: first 100 with count 8 is told as
        // sectors 100 to 107.
        errorLine(err) << "cannot read "
                       << (range.count == 1 ? "sector " + std::to_string(range.first)
                                            : "sectors " + std::to_string(range.first) + " to " +
                                                  std::to_string(range.first + range.count - 1))
                       << " of " << drive << "; what they hold is left out of the answer\n";
    }
    return unreadable.empty() ? kExitOk : kExitUnreadable;
}

int runOwnerCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                    std::ostream& err, bool progress) {
    const auto target = addressedSectorOf(drives, line, err);
    // The failure carries its own exit code, which is passed on unchanged.
    if (!target) return target.kind().code;
    const SelectedDrive& selected = target->selected;
    const SectorReader reader(drives.device, selected.state);
    const ReaderSectorSource source(reader, selected.state.BytesPerSector, selected.sectors);
    DriveFiles files(source);
    ProgressBar bar(err, progress);
    // Set before ownerOf, whose work it reports. The lambda holds bar by reference, so bar must
    // live through that call.
    files.watchIndexing(
        {[&bar](std::uint64_t filesSeen) { bar.showText(english(indexingWords(filesSeen))); }, {}});
    const Result<SectorOwner> owner = files.ownerOf(target->lba);
    bar.clear();
    if (!owner) {
        errorLine(err) << owner.reason() << '\n';
        return kExitFailure;
    }
    if (line.json) {
        // ordered_json keeps the order of insertion, so drive leads the object and the owner's
        // keys follow.
        nlohmann::ordered_json json{{"drive", selected.state.DevicePath}};
        json.update(ownerJson(*owner));
        out << jsonText(json, 2) << '\n';
    } else {
        writeOwnerText(out, *owner, target->drive);
    }
    // An answer that could not be written outranks unreadable sectors, which then go unnamed.
    if (!out) return kExitFailure;
    return finishedExit(owner->unreadable, target->drive, err);
}
