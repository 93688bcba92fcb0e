/*
 * Shows a drive's partition map as JSON or text. runPartsCommand selects the drive, wraps it in a
 * reader and a sector source, tries sector 0 and then lets readPartitionMap work from the same
 * source. Nothing goes to out before that trial has passed, so a failure there leaves only a
 * message on err.
 */
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/error_line.h"
#include "cli/exit_codes.h"
#include "cli/json_output.h"
#include "cli/partition_map_json.h"
#include "cli/partition_table_text.h"
#include "disk/sector_reader.h"
#include "structures/model/reader_sector_source.h"
#include "structures/partitions/read_partition_map.h"

int runPartsCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                    std::ostream& err) {
    const auto selected = selectDrive(drives, line.drive, err);
    if (!selected) return kExitFailure;
    const DriveState& state = selected->state;
    const SectorReader reader(drives.device, state);
    const ReaderSectorSource source(reader, state.BytesPerSector, selected->sectors);

    // Without its first sector a drive has no partition table to show.
    std::vector<std::uint8_t> first;
    // Only a trial: the bytes in first are not used again, and readPartitionMap is given the
    // source itself.
    if (const auto read = source.read(0, 1, first); !read) {
        errorLine(err) << "cannot read sector 0 of " << describeDrive(drives, state.DevicePath)
                       << ": " << read.reason() << '\n';
        return kExitFailure;
    }
    const PartitionMap map = readPartitionMap(source);
    if (line.json) {
        out << jsonText(partitionMapJson(map, drives.directory.backingPathOf(state.DevicePath)), 3)
            << '\n';
    } else {
        printPartitionTable(out, map, describeDrive(drives, state.DevicePath));
    }
    // Only the output decides here: a table whose checks failed still gives kExitOk.
    return out ? kExitOk : kExitFailure;
}
