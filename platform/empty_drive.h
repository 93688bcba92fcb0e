#pragma once

#include <cstdint>
#include <string>

// Why a disk or image of totalBytes in sectors of bytesPerSector holds no
// track to show, or "" when it holds one: an empty file, or fewer bytes than
// one sector. Such a drive is refused when it is opened, not listed with no
// cylinders.
[[nodiscard]] std::string whyNoTrack(std::uint64_t totalBytes, std::uint32_t bytesPerSector);
