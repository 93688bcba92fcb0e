#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/drive_selection.h"
#include "cli/unreadable_report.h"
#include "platform/media/rescue_map.h"
#include "platform/result/result.h"

// The GNU ddrescue mapfile that scan --map and find --map write of what they
// read: ddrescuelog and ddrescue itself take it.

// Whether a command may write its map at path: a failure, saying why, when
// path names one of the drives' images or devices, or something that is no
// regular file.
[[nodiscard]] Result<void> mayTakeTheMap(const std::string& path, const MappedDrives& drives);

// Writes the map of a drive of deviceBytes bytes of which spansRead were read
// and the report's ranges could not be; madeBy names the command in its
// first comment. False, saying why on err, when it cannot.
bool writeRescueMap(const std::string& path, std::uint64_t deviceBytes,
                    const std::vector<ByteSpan>& spansRead, const UnreadableReport& unreadable,
                    std::uint32_t sectorBytes, std::string_view madeBy, std::ostream& err);
