#pragma once

#include <cstdint>
#include <optional>
#include <ostream>

#include "cli/command_line.h"
#include "cli/drive_selection.h"

// The absolute sector that --lba or --chs names on the selected drive. A
// --chs address outside the drive's geometry is said on err and gives
// nothing (a usage error).
[[nodiscard]] std::optional<std::uint64_t> sectorAddressOf(const MappedDrives& drives,
                                                           const SelectedDrive& drive,
                                                           const CommandLine& line,
                                                           std::ostream& err);
