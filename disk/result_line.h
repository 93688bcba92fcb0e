#pragma once

#include <cstdint>
#include <string>

// The text of one search hit, in GBK bytes:
// "柱面号:%8ld  磁道号:%5ld  扇区号:%5ld" with cylinder, head and sector.
// 43 bytes while the numbers fit their fields; the search window reads the
// numbers back at bytes 8, 25 and 39 (counted from 1).
[[nodiscard]] std::string FormatResultLine(std::uint32_t cylinder, std::uint32_t head,
                                           std::uint32_t sector);

inline constexpr std::size_t kResultLineLength = 43;
