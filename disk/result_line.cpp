#include "disk/result_line.h"

#include <cstdio>

namespace {

// The three labels in GBK: 柱面号: 磁道号: 扇区号:
constexpr const char* kFormat =
    "\xD6\xF9\xC3\xE6\xBA\xC5:%8d  \xB4\xC5\xB5\xC0\xBA\xC5:%5d  \xC9\xC8\xC7\xF8\xBA\xC5:%5d";

}  // namespace

std::string FormatResultLine(std::uint32_t cylinder, std::uint32_t head, std::uint32_t sector) {
    // "%ld" of a 32-bit long: numbers of 2^31 or more show negative.
    char line[80];
    const int length =
        std::snprintf(line, sizeof line, kFormat, static_cast<std::int32_t>(cylinder),
                      static_cast<std::int32_t>(head), static_cast<std::int32_t>(sector));
    return std::string(line, static_cast<std::size_t>(length));
}
