#include "cli/addressed_sector.h"

#include "cli/exit_codes.h"
#include "cli/sector_options.h"

Result<AddressedSector, NoSectorExit> addressedSectorOf(const MappedDrives& drives,
                                                        const CommandLine& line,
                                                        std::ostream& err) {
    const auto selected = selectDrive(drives, line.drive, err);
    if (!selected) return Failure{"", NoSectorExit{kExitFailure}};
    const auto address = sectorAddressOf(drives, *selected, line, err);
    if (!address) return Failure{"", NoSectorExit{kExitUsage}};
    return AddressedSector{*selected, describeDrive(drives, selected->state.DevicePath), *address};
}
