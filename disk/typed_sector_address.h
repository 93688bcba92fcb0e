#pragma once

#include <cstdint>
#include <string_view>

#include "platform/result/result.h"

// What a user types to go to a sector: an absolute sector number, in decimal
// ("8388607") or in hexadecimal after 0x ("0x7FFFFF"), as the command line's
// --lba takes it; or a byte offset, the same number after an @ ("@0x1BE",
// "@446"), which no number can be read as. Spaces around it are ignored.
struct SectorAddress {
    std::uint64_t sector = 0;
    bool fromBytes = false;  // typed as a byte offset
    bool aligned = true;     // a byte offset at the start of its sector
};

// The sector the text names on a drive of bytesPerSector, or why it names
// none (a Chinese text for the user).
[[nodiscard]] Result<SectorAddress> parseSectorAddress(std::string_view text,
                                                       std::uint32_t bytesPerSector);
