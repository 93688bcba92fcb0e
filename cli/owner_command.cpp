#include <vector>

#include "cli/commands.h"
#include "cli/error_line.h"
#include "cli/exit_codes.h"
#include "cli/files_output.h"
#include "cli/json_output.h"
#include "cli/sector_options.h"
#include "disk/sector_reader.h"
#include "files/drive_files.h"
#include "structures/model/reader_sector_source.h"

// Says on err which sectors could not be read while answering, and gives the
// exit code: 3 when there were any, the answer then being incomplete.
int finishedExit(const std::vector<SectorRange>& unreadable, const std::string& drive,
                 std::ostream& err) {
    for (const SectorRange& range : unreadable) {
        errorLine(err) << "cannot read "
                       << (range.count == 1 ? "sector " + std::to_string(range.first)
                                            : "sectors " + std::to_string(range.first) + " to " +
                                                  std::to_string(range.first + range.count - 1))
                       << " of " << drive << "; what they hold is left out of the answer\n";
    }
    return unreadable.empty() ? kExitOk : kExitUnreadable;
}

int runOwnerCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                    std::ostream& err) {
    const auto selected = selectDrive(drives, line.drive, err);
    if (!selected) return kExitFailure;
    const DriveState& state = selected->state;
    const std::string drive = describeDrive(drives, state.DevicePath);
    const auto address = sectorAddressOf(drives, *selected, line, err);
    if (!address) return kExitUsage;

    const SectorReader reader(drives.device, state);
    const ReaderSectorSource source(reader, state.BytesPerSector, selected->sectors);
    DriveFiles files(source);
    const Result<SectorOwner> owner = files.ownerOf(*address);
    if (!owner) {
        errorLine(err) << owner.reason() << '\n';
        return kExitFailure;
    }
    if (line.json) {
        nlohmann::ordered_json json{{"drive", state.DevicePath}};
        json.update(ownerJson(*owner));
        out << jsonText(json, 2) << '\n';
    } else {
        writeOwnerText(out, *owner, drive);
    }
    if (!out) return kExitFailure;
    return finishedExit(owner->unreadable, drive, err);
}
