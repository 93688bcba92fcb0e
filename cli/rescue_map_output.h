#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/drive_selection.h"
#include "cli/unreadable_report.h"
#include "platform/media/rescue_map.h"

// The GNU ddrescue mapfile that scan --map and find --map write of what they
// read: ddrescuelog and ddrescue itself take it.

// Whether a command may write its map at path: not when path names one of
// the drives' images or devices, or something that is no regular file; then
// says why on err ("--map PATH cannot take the map: ..."). Scan and find ask
// before they read a sector.
[[nodiscard]] bool mapFileUsable(const std::string& path, const MappedDrives& drives,
                                 std::ostream& err);

// Writes the map of a drive of deviceBytes bytes of which spansRead were read
// and the report's ranges could not be; madeBy names the command in its
// first comment. False, saying why on err, when it cannot.
bool writeRescueMap(const std::string& path, std::uint64_t deviceBytes,
                    const std::vector<ByteSpan>& spansRead, const UnreadableReport& unreadable,
                    std::uint32_t sectorBytes, std::string_view madeBy, std::ostream& err);
