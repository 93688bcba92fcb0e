#include "disk/result_line.h"

#include <charconv>
#include <cstdint>

#include "disk/number_text.h"

namespace {

// The three labels in GBK: 柱面号: 磁道号: 扇区号:
constexpr std::string_view kCylinderLabel = "\xD6\xF9\xC3\xE6\xBA\xC5:";
constexpr std::string_view kHeadLabel = "  \xB4\xC5\xB5\xC0\xBA\xC5:";
constexpr std::string_view kSectorLabel = "  \xC9\xC8\xC7\xF8\xBA\xC5:";

// value as "%<width>d" writes it: right-aligned in width columns, wider when
// it needs more.
void appendNumber(std::string& line, std::int32_t value, std::size_t width) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    if (length < width) line.append(width - length, ' ');
    line.append(digits, length);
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

std::string FormatResultLine(std::uint32_t cylinder, std::uint32_t head, std::uint32_t sector) {
    std::string line;
    line.reserve(64);
    FormatResultLineInto(line, cylinder, head, sector);
    return line;
}

void FormatResultLineInto(std::string& line, std::uint32_t cylinder, std::uint32_t head,
                          std::uint32_t sector) {
    // "%ld" of a 32-bit long: numbers of 2^31 or more show negative.
    line.assign(kCylinderLabel);
    appendNumber(line, static_cast<std::int32_t>(cylinder), 8);
    line.append(kHeadLabel);
    appendNumber(line, static_cast<std::int32_t>(head), 5);
    line.append(kSectorLabel);
    appendNumber(line, static_cast<std::int32_t>(sector), 5);
}

Chs ParseResultLine(std::string_view gbkLine) {
    return {numberAt(gbkLine, 8, 8), numberAt(gbkLine, 25, 5), numberAt(gbkLine, 39, 5)};
}
