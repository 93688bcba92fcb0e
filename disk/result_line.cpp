#include "disk/result_line.h"

#include <algorithm>
#include <cstdint>

#include "disk/number_text.h"

namespace {

// Each number takes at most 11 characters: "-2147483648".
constexpr std::size_t kNumberMost = 11;

// value as "%<width>d" writes it, at out: right-aligned in width columns,
// wider when it needs more. Returns the end of what it wrote.
char* writeNumber(char* out, std::int32_t value, std::size_t width) {
    const bool negative = value < 0;
    std::uint32_t magnitude =
        negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    std::size_t used = negative ? 2 : 1;
    for (std::uint32_t rest = magnitude; rest >= 10; rest /= 10) ++used;
    char* const end = out + std::max(used, width);
    char* at = end;
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) *--at = '-';
    while (at != out) *--at = ' ';
    return end;
}

char* writeText(char* out, std::string_view text) {
    return std::copy(text.begin(), text.end(), out);
}

// The piece of count bytes from the 1-based position start.
std::string_view piece(std::string_view text, std::size_t start, std::size_t count) {
    if (start > text.size()) return {};
    return text.substr(start - 1, count);
}

std::uint32_t numberAt(std::string_view line, std::size_t start, std::size_t count) {
    return static_cast<std::uint32_t>(textToInt(piece(line, start, count), 0));
}

}  // namespace

// 柱面号: 磁道号: 扇区号:
const ResultLineLabels kGbkResultLineLabels{
    "\xD6\xF9\xC3\xE6\xBA\xC5:", "  \xB4\xC5\xB5\xC0\xBA\xC5:", "  \xC9\xC8\xC7\xF8\xBA\xC5:"};

std::string FormatResultLine(std::uint32_t cylinder, std::uint32_t head, std::uint32_t sector) {
    std::string line;
    line.reserve(64);
    FormatResultLineInto(line, cylinder, head, sector);
    return line;
}

void FormatResultLineInto(std::string& line, std::uint32_t cylinder, std::uint32_t head,
                          std::uint32_t sector) {
    line.clear();
    appendResultLineWith(line, cylinder, head, sector, kGbkResultLineLabels);
}

void appendResultLineWith(std::string& line, std::uint32_t cylinder, std::uint32_t head,
                          std::uint32_t sector, const ResultLineLabels& labels) {
    // Room for the longest line, written in place and cut to what it took:
    // a scan's many lines pay no growth checks but this one.
    const std::size_t start = line.size();
    line.resize(start + labels.cylinder.size() + labels.head.size() + labels.sector.size() +
                3 * kNumberMost);
    char* out = line.data() + start;
    // "%ld" of a 32-bit long: numbers of 2^31 or more show negative.
    out = writeText(out, labels.cylinder);
    out = writeNumber(out, static_cast<std::int32_t>(cylinder), 8);
    out = writeText(out, labels.head);
    out = writeNumber(out, static_cast<std::int32_t>(head), 5);
    out = writeText(out, labels.sector);
    out = writeNumber(out, static_cast<std::int32_t>(sector), 5);
    line.resize(static_cast<std::size_t>(out - line.data()));
}

Chs ParseResultLine(std::string_view gbkLine) {
    return {numberAt(gbkLine, 8, 8), numberAt(gbkLine, 25, 5), numberAt(gbkLine, 39, 5)};
}
