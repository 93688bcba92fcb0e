/*
 * Resolves the sector address of a command line to an absolute sector number on the selected
 * drive, and turns such a number back into cylinder, head and sector for messages. The two forms
 * have different limits: --lba may reach the drive's last sector, while C,H,S exists only inside
 * the whole cylinders. An address past its limit is explained on err and comes back as nothing, so
 * a caller has no message of its own to add.
 */
#include "cli/sector_options.h"

#include <string>

#include "cli/error_line.h"
#include "disk/chs.h"

namespace {

// The geometry a --chs address must lie in, as a message shows it.
std::string rangesOf(const DriveGeometry& drive) {
    // Widened to a signed type before the subtraction: a count of 0 shows as "0 to -1" and cannot
    // wrap to a huge number.
    return "cylinders 0 to " + std::to_string(std::int64_t{drive.Cylinders} - 1) + ", heads 0 to " +
           std::to_string(std::int64_t{drive.TracksPerCylinder} - 1) + ", sectors 1 to " +
           std::to_string(drive.SectorsPerTrack);
}

}  // namespace

std::optional<std::uint64_t> sectorAddressOf(const MappedDrives& drives, const SelectedDrive& drive,
                                             const CommandLine& line, std::ostream& err) {
    const DriveState& state = drive.state;
    if (!line.chs) {
        // Without --chs, --lba must be set, as it is dereferenced unchecked. Numbers start at 0,
        // so a drive of 1000 sectors takes 999 and refuses 1000.
        if (*line.lba < drive.sectors) return *line.lba;
        errorLine(err) << "--lba " << *line.lba << " lies outside "
                       << describeDrive(drives, state.DevicePath) << ": "
                       << lastSectorText(drive.sectors) << '\n';
        return std::nullopt;
    }
    const Chs chs = *line.chs;
    // Cylinders and heads count from 0, sectors from 1: with 63 sectors per track, 1 to 63 pass, 0
    // and 64 do not.
    if (chs.cylinder >= state.Cylinders || chs.head >= state.TracksPerCylinder || chs.sector < 1 ||
        chs.sector > state.SectorsPerTrack) {
        errorLine(err) << "--chs " << chs.cylinder << ',' << chs.head << ',' << chs.sector
                       << " lies outside the geometry of "
                       << describeDrive(drives, state.DevicePath) << ": " << rangesOf(state)
                       << '\n';
        return std::nullopt;
    }
    return ChsToLba(state, chs.cylinder, chs.head, chs.sector);
}

std::string chsText(const DriveGeometry& geometry, std::uint64_t lba) {
    // Tested before the conversion, which has no answer there: with 10 cylinders of 255 heads and
    // 63 sectors, 160649 is the last sector converted.
    if (lba >= sectorsInCylinders(geometry)) return "outside the cylinders";
    const Chs chs = LbaToChs(geometry, lba);
    return "cylinder " + std::to_string(chs.cylinder) + ", head " + std::to_string(chs.head) +
           ", sector " + std::to_string(chs.sector);
}
