#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a user types to go to a sector: an absolute sector number ("8388607"),
// or a byte offset, in hexadecimal after 0x ("0x100000") or in decimal
// before a B ("1048576B"). Spaces around it are ignored.
struct SectorAddress {
    std::uint64_t sector = 0;
    bool fromBytes = false;  // typed as a byte offset
    bool aligned = true;     // a byte offset at the start of its sector
};

// The sector the text names on a drive of bytesPerSector, or nothing with
// why set (a Chinese text for the user) when the text names none.
[[nodiscard]] std::optional<SectorAddress> parseSectorAddress(std::string_view text,
                                                              std::uint32_t bytesPerSector,
                                                              std::string& why);
