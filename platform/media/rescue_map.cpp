/*
 * Writes and reads ddrescue mapfiles, and tells early when a file is no text. Writing walks the
 * tried spans and the unreadable runs side by side, moving one position forward from byte 0 so
 * that the areas leave no gap and never overlap. Reading holds a file to the same shape: a status
 * line, then areas that each begin where the last one ended. It stops at the first line that
 * breaks a rule.
 */
#include "platform/media/rescue_map.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Pads to at least eight digits, so 512 becomes "0x00000200"; the buffer has room for the sixteen
// digits of the largest value.
std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
    return text;
}

struct Area {
    std::uint64_t position, size;
    char status;
};

// Adds an area, joined to the one before when it has the same status.
void addArea(std::vector<Area>& areas, std::uint64_t position, std::uint64_t size, char status) {
    // Callers pass gaps without testing them, so an empty one is dropped here; a mapfile area may
    // not have size 0.
    if (size == 0) return;
    if (!areas.empty() && areas.back().status == status) {
        areas.back().size += size;
        return;
    }
    areas.push_back({position, size, status});
}

}  // namespace

std::string formatRescueMap(std::uint64_t deviceBytes, const std::vector<ByteSpan>& tried,
                            const std::vector<UnreadableRun>& unreadable,
                            const std::string& madeBy) {
    std::vector<Area> areas;
    std::uint64_t position = 0;
    std::uint64_t triedEnd = 0;
    auto run = unreadable.begin();
    for (const ByteSpan& span : tried) {
        // Clamping to what is already covered and to the device's end keeps position from moving
        // back or past deviceBytes, which also keeps the bounds of each later clamp in order.
        const std::uint64_t from = std::clamp(span.from, position, deviceBytes);
        const std::uint64_t to = std::clamp(span.to, from, deviceBytes);
        addArea(areas, position, from - position, '?');
        position = from;
        // The run iterator carries on from span to span, which is why both lists must be in order.
        // With a device of 4096 bytes, the span [0, 2048) and a run of 512 bytes at 512, the areas
        // are '+' 0 to 512, '-' to 1024, '+' to 2048 and '?' to 4096.
        for (; run != unreadable.end() && run->offset < to; ++run) {
            const std::uint64_t start = std::clamp(run->offset, position, to);
            const std::uint64_t end = std::clamp(run->offset + run->length, start, to);
            addArea(areas, position, start - position, '+');
            addArea(areas, start, end - start, '-');
            position = end;
        }
        addArea(areas, position, to - position, '+');
        position = to;
        triedEnd = to;
    }
    addArea(areas, position, deviceBytes - position, '?');
    std::string map = "# Mapfile. Created by " + madeBy + "\n";
    map += "# current_pos  current_status  current_pass\n";
    // The current position is the end of the last tried span, or 0 when nothing was tried.
    map += hex(triedEnd) + "     +               1\n";
    map += "#      pos        size  status\n";
    for (const Area& area : areas) {
        map += hex(area.position) + "  " + hex(area.size) + "  " + area.status + '\n';
    }
    return map;
}

namespace {

// The next whitespace-separated word of line, or "" at its end.
std::string_view nextWord(std::string_view& line) {
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const std::size_t end = line.find_first_of(" \t\r");
    const std::string_view word = line.substr(0, end);
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    return word;
}

// A number as ddrescue writes them: decimal, 0x hex or 0 octal.
bool numberOf(std::string_view word, std::uint64_t& value) {
    // strtoull takes a sign and would turn "-1" into a huge number, so signs are refused first.
    if (word.empty() || word.front() == '-' || word.front() == '+') return false;
    const std::string text(word);
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text.c_str(), &end, 0);
    // Refuses overflow through errno, and words read only in part: "12x" stops at the x, and "08"
    // at the 8, which is no octal digit.
    return errno == 0 && end == text.c_str() + text.size();
}

// A word of the file as a message quotes it: a long one cut short, so a
// file that is no mapfile is refused in one short line.
std::string shortened(std::string_view word) {
    constexpr std::size_t kShown = 24;
    if (word.size() <= kShown) return std::string(word);
    return std::string(word.substr(0, kShown)) + "...";
}

bool isStatus(std::string_view word) {
    return word.size() == 1 &&
           std::string_view("?*/-+").find(word.front()) != std::string_view::npos;
}

}  // namespace

bool parseRescueMap(std::string_view text, std::uint64_t deviceBytes,
                    std::vector<RescueArea>& areas, RescueMapError& error) {
    // After a failure, areas still holds those read before the bad line.
    areas.clear();
    const auto fail = [&error](std::size_t line, std::string message) {
        error = {line, std::move(message)};
        return false;
    };
    bool statusSeen = false;
    std::uint64_t next = 0;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // A '#' ends the line wherever it stands, so a comment may follow an area.
        const std::size_t comment = line.find('#');
        if (comment != std::string_view::npos) line = line.substr(0, comment);
        const std::string_view first = nextWord(line);
        if (first.empty()) continue;
        std::uint64_t position = 0;
        if (!numberOf(first, position)) {
            return fail(lineNumber, "'" + shortened(first) + "' is not a position");
        }
        const std::string_view second = nextWord(line);
        if (!statusSeen) {
            // "current_pos current_status [current_pass]"
            if (!isStatus(second) && second != "F" && second != "G") {
                return fail(lineNumber, "the status line needs a position and a status");
            }
            statusSeen = true;
            continue;
        }
        std::uint64_t size = 0;
        const std::string_view status = nextWord(line);
        // The last test refuses a fourth word on the line.
        if (!numberOf(second, size) || !isStatus(status) || !nextWord(line).empty()) {
            return fail(lineNumber, "expected 'POSITION SIZE STATUS' with STATUS one of ? * / - +");
        }
        if (position != next) {
            return fail(lineNumber, "the area does not start where the one before it ends (" +
                                        std::to_string(next) + ")");
        }
        // The second test keeps position + size from wrapping, so next only grows.
        if (size == 0 || size > UINT64_MAX - position) {
            return fail(lineNumber, "the area's size is 0 or reaches past 2^64");
        }
        areas.push_back({position, size, status.front()});
        next = position + size;
    }
    if (next < deviceBytes) {
        // An empty text has read no line, yet line numbers in errors start at 1.
        return fail(std::max<std::size_t>(lineNumber, 1),
                    "the map ends at byte " + std::to_string(next) +
                        ", before the end of the image (" + std::to_string(deviceBytes) +
                        " bytes)");
    }
    return true;
}

std::string whyNoMapText(std::string_view text, std::uint64_t offset) {
    const auto binary = std::find_if(text.begin(), text.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // control bytes; this way UTF-8 text passes.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\n' && c != '\r' && c != '\t';
    });
    if (binary == text.end()) return "";
    return "is not a ddrescue mapfile: byte " +
           std::to_string(offset + static_cast<std::uint64_t>(binary - text.begin())) +
           " is no text";
}
