#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "cli/command_line.h"
#include "cli/drive_selection.h"
#include "platform/result/result.h"

// What a command on one sector (dump, explain, owner) starts from: the drive
// the line selects, its name as messages give it, and the sector --lba or
// --chs names on it.
struct AddressedSector {
    SelectedDrive selected;
    std::string drive;  // "\\.\PhysicalDriveN (backing path)"
    std::uint64_t lba = 0;
};

// The exit code of a command that has no sector to work on.
struct NoSectorExit {
    int code = 0;
};

// The drive and sector the line names. When the drive cannot be read, or the
// address lies outside it, says why on err and fails with the code to exit
// with: kExitFailure for the drive, kExitUsage for the address.
[[nodiscard]] Result<AddressedSector, NoSectorExit> addressedSectorOf(const MappedDrives& drives,
                                                                      const CommandLine& line,
                                                                      std::ostream& err);
