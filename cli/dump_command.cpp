#include <span>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/sector_address.h"
#include "cli/shown_text.h"
#include "disk/chs.h"
#include "disk/hex_row.h"
#include "disk/sector_reader.h"

int runDumpCommand(const MappedDrives& drives, const CommandLine& line, std::ostream& out,
                   std::ostream& err) {
    const auto selected = selectDrive(drives, line.drive, err);
    if (!selected) return kExitFailure;
    const DriveState& state = selected->state;
    const std::string drive = describeDrive(drives, state.DevicePath);

    const auto address = sectorAddressOf(drives, *selected, line, err);
    if (!address) return kExitUsage;
    const std::uint64_t lba = *address;

    const SectorReader reader(drives.device, state);
    std::vector<std::uint8_t> sector(state.BytesPerSector);
    for (std::uint32_t i = 0; i < line.count && out; ++i) {
        const std::uint64_t current = lba + i;
        if (current >= selected->sectors) {
            err << "sectorview-cli: cannot read sector " << current << " of " << drive << ": "
                << lastSectorText(selected->sectors) << '\n';
            return kExitFailure;
        }
        if (!reader.ReadSectors(current, 1, sector.data())) {
            const std::string why = drives.device.lastErrorMessage();
            err << "sectorview-cli: cannot read sector " << current << " of " << drive
                << (why.empty() ? "" : ": " + shownReason(why)) << '\n';
            return kExitFailure;
        }
        cutSectorIntoRows(std::span<const std::uint8_t>(sector), current * state.BytesPerSector,
                          [&out](const HexRow& row) {
                              out << row.OffsetText << ' ' << row.HexText << ' ' << row.AsciiText
                                  << '\n';
                          });
    }
    return out ? kExitOk : kExitFailure;
}
