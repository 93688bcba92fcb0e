/*
 * Renders the outcome of a read as map text in one forward sweep. formatRescueMap moves a position
 * from byte 0 to the end of the device and passes gaps, good stretches and bad runs to addArea,
 * which merges neighbours of equal status. The collected areas are then printed one per line.
 */
#include "platform/rescue_map.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string hex(std::uint64_t value) {
    char text[24];
    // Eight digits is a minimum width: 512 gives 0x00000200, and larger values simply grow longer.
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
    return text;
}

struct Area {
    std::uint64_t position, size;
    char status;
};

// Adds an area, joined to the one before when it has the same status.
void addArea(std::vector<Area>& areas, std::uint64_t position, std::uint64_t size, char status) {
    if (size == 0) return;
    if (!areas.empty() && areas.back().status == status) {
        // Adding the size is enough because formatRescueMap starts each area where the last one
        // ended.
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
        // Clamping keeps areas ordered and on the device: with deviceBytes 100, a span 90 to 120
        // becomes 90 to 100.
        const std::uint64_t from = std::clamp(span.from, position, deviceBytes);
        const std::uint64_t to = std::clamp(span.to, from, deviceBytes);
        addArea(areas, position, from - position, '?');
        position = from;
        // run carries over between spans. A span 0 to 50 with 5 bad bytes at 10 gives '+' 0-10,
        // '-' 10-15, '+' 15-50.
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
    map += hex(triedEnd) + "     +               1\n";
    map += "#      pos        size  status\n";
    for (const Area& area : areas) {
        map += hex(area.position) + "  " + hex(area.size) + "  " + area.status + '\n';
    }
    return map;
}
