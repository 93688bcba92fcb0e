#include <span>
#include <vector>

#include "cli/commands.h"
#include "cli/drive_selection.h"
#include "cli/exit_codes.h"
#include "disk/chs.h"
#include "disk/hex_row.h"
#include "disk/sector_reader.h"

int runDumpCommand(const Drives& drives, const CommandLine& line, std::ostream& out,
                   std::ostream& err) {
    DriveState state;
    if (!selectDrive(drives, line.drive, state, err)) return kExitFailure;

    std::uint32_t lba = 0;
    if (line.chs) {
        const Chs chs = *line.chs;
        if (chs.head >= state.TracksPerCylinder || chs.sector < 1 ||
            chs.sector > state.SectorsPerTrack) {
            err << "sectorview-cli: --chs " << chs.cylinder << ',' << chs.head << ',' << chs.sector
                << " lies outside the geometry of " << describeDrive(drives, state.DevicePath)
                << ": heads 0 to " << state.TracksPerCylinder - 1 << ", sectors 1 to "
                << state.SectorsPerTrack << '\n';
            return kExitUsage;
        }
        lba = ChsToLba(state, chs.cylinder, chs.head, chs.sector);
    } else {
        lba = *line.lba;
    }

    const SectorReader reader(drives.device, state);
    std::vector<std::uint8_t> sector(state.BytesPerSector);
    for (std::uint32_t i = 0; i < line.count; ++i) {
        const std::uint32_t current = lba + i;
        if (!reader.ReadSectors(current, 1, sector.data())) {
            out.flush();
            err << "sectorview-cli: cannot read sector " << current << " of "
                << describeDrive(drives, state.DevicePath) << '\n';
            return kExitFailure;
        }
        cutSectorIntoRows(std::span<const std::uint8_t>(sector),
                          std::uint64_t{current} * state.BytesPerSector, [&out](const HexRow& row) {
                              out << row.OffsetText << ' ' << row.HexText << ' ' << row.AsciiText
                                  << '\n';
                          });
    }
    return kExitOk;
}
