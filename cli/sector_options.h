#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "cli/command_line.h"
#include "cli/drive_selection.h"

// The absolute sector that --lba or --chs names on the selected drive. A
// --lba past the drive's last sector, or a --chs address outside its
// geometry, is said on err and gives nothing (a usage error).
[[nodiscard]] std::optional<std::uint64_t> sectorAddressOf(const MappedDrives& drives,
                                                           const SelectedDrive& drive,
                                                           const CommandLine& line,
                                                           std::ostream& err);

// "cylinder C, head H, sector S" of a sector in a message, or "outside the
// cylinders" for one after the drive's last whole cylinder, which has none.
[[nodiscard]] std::string chsText(const DriveGeometry& geometry, std::uint64_t lba);
