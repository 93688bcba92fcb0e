#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "disk/drive_state.h"

// The text of the box a failed sector read shows: the original line, then on
// a line of its own which sector (by absolute number, and by cylinder, head
// and sector) and why, when the device said why.
[[nodiscard]] QString readFailureText(const DriveGeometry& geometry, std::uint64_t lba,
                                      const std::string& reason);
