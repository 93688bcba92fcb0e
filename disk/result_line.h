#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "disk/chs.h"

// The text of one search hit, in GBK bytes:
// "柱面号:%8ld  磁道号:%5ld  扇区号:%5ld" with cylinder, head and sector.
// 43 bytes while the numbers fit their fields; the search window reads the
// numbers back at bytes 8, 25 and 39 (counted from 1).
[[nodiscard]] std::string FormatResultLine(std::uint32_t cylinder, std::uint32_t head,
                                           std::uint32_t sector);
// The same text written over line, whose room is kept (a scan's many hits).
void FormatResultLineInto(std::string& line, std::uint32_t cylinder, std::uint32_t head,
                          std::uint32_t sector);

// The three labels of a result line, each with the spaces before it and the
// colon after it: 柱面号: 磁道号: 扇区号: in GBK, or the same converted once to
// another character set, so that a scan's many lines are made in it directly.
struct ResultLineLabels {
    std::string_view cylinder;
    std::string_view head;
    std::string_view sector;
};
extern const ResultLineLabels kGbkResultLineLabels;

// The line with labels appended to line: FormatResultLine's text when the
// labels are GBK's.
void appendResultLineWith(std::string& line, std::uint32_t cylinder, std::uint32_t head,
                          std::uint32_t sector, const ResultLineLabels& labels);

inline constexpr std::size_t kResultLineLength = 43;

// Cuts the 8 bytes from byte 8, the 5 from byte 25 and the 5 from byte 39
// (counted from 1; a piece past the end is empty, one running over it is cut
// short) and converts each leniently: a piece that does not convert gives 0,
// and a negative number is kept as its 32-bit pattern.
[[nodiscard]] Chs ParseResultLine(std::string_view gbkLine);
