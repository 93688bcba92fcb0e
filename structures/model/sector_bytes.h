#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "structures/model/sector_source.h"

// byteCount bytes from the start of sector lba (whole sectors are read);
// nothing when any of them cannot be read or lies past the end.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> readBytes(const SectorSource& source,
                                                                 std::uint64_t lba,
                                                                 std::uint64_t byteCount);
