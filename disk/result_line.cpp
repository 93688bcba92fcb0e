#include "disk/result_line.h"

#include <cstdio>

#include "disk/number_text.h"

namespace {

// The three labels in GBK: 柱面号: 磁道号: 扇区号:
constexpr const char* kFormat =
    "\xD6\xF9\xC3\xE6\xBA\xC5:%8d  \xB4\xC5\xB5\xC0\xBA\xC5:%5d  \xC9\xC8\xC7\xF8\xBA\xC5:%5d";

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
    // "%ld" of a 32-bit long: numbers of 2^31 or more show negative.
    char line[80];
    const int length =
        std::snprintf(line, sizeof line, kFormat, static_cast<std::int32_t>(cylinder),
                      static_cast<std::int32_t>(head), static_cast<std::int32_t>(sector));
    return std::string(line, static_cast<std::size_t>(length));
}

Chs ParseResultLine(std::string_view gbkLine) {
    return {numberAt(gbkLine, 8, 8), numberAt(gbkLine, 25, 5), numberAt(gbkLine, 39, 5)};
}
