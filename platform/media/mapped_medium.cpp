/*
 * Lays a ddrescue map over another medium, so that a read succeeds only where the image yields the
 * bytes and the map marks them '+'. readThroughMap parses the map against the medium's size and
 * hands the areas to MappedMedium, whose readAt and salvageAt both ask unmapped() which parts of a
 * range the map rules out.
 */
#include "platform/media/mapped_medium.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

std::string statusText(char status) {
    switch (status) {
        case '-':
            return "a bad sector";
        case '?':
            return "not tried";
        case '*':
            return "not trimmed";
        case '/':
            return "not scraped";
        default:
            return std::string("'") + status + "'";
    }
}

}  // namespace

MappedMedium::MappedMedium(std::unique_ptr<Medium> inner, std::vector<RescueArea> areas,
                           std::string mapName)
    : inner_(std::move(inner)), areas_(std::move(areas)), mapName_(std::move(mapName)) {}

// The binary search needs the areas in ascending order. With '+' over 0-1000 and '-' over
// 1000-1500, a read of 200 bytes at 900 starts at the first area, skips it, and yields one run of
// 100 bytes at 1000.
std::vector<UnreadableRun> MappedMedium::unmapped(std::uint64_t offset, std::size_t length) const {
    std::vector<UnreadableRun> runs;
    const std::uint64_t end = offset + length;
    // The first area that ends after offset.
    auto area = std::upper_bound(
        areas_.begin(), areas_.end(), offset,
        [](std::uint64_t at, const RescueArea& a) { return at < a.position + a.size; });
    for (; area != areas_.end() && area->position < end; ++area) {
        if (area->status == '+') continue;
        const std::uint64_t from = std::max(offset, area->position);
        const std::uint64_t to = std::min(end, area->position + area->size);
        appendRun(runs, {from, to - from,
                         "not read by ddrescue: " + statusText(area->status) + " in " + mapName_});
    }
    return runs;
}

Result<void> MappedMedium::readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) {
    // The image's own failure is reported ahead of the map's.
    if (Result<void> read = inner_->readAt(offset, buffer, length); !read) return read;
    const auto runs = unmapped(offset, length);
    if (runs.empty()) return {};
    return Failure{runs.front().reason};
}

// The caller's reason goes unused: each run carries its own, from the map or from the inner
// medium.
std::vector<UnreadableRun> MappedMedium::salvageAt(std::uint64_t offset, std::uint8_t* buffer,
                                                   std::size_t length, const std::string&) {
    std::vector<UnreadableRun> runs = unmapped(offset, length);
    // The image's own failures come on top of what the map says.
    if (Result<void> read = inner_->readAt(offset, buffer, length); !read) {
        // The inner medium gets the reason of its own failed read, since the caller's may have
        // come from the map.
        for (auto& run : inner_->salvageAt(offset, buffer, length, read.reason())) {
            runs.push_back(std::move(run));
        }
        // Two lists were joined, and callers expect runs in disk order. Runs from the two may
        // overlap.
        std::sort(runs.begin(), runs.end(), [](const UnreadableRun& a, const UnreadableRun& b) {
            return a.offset < b.offset;
        });
    }
    // Bytes the map does not vouch for are not shown, even where the image has them.
    for (const auto& run : runs) {
        // Runs hold disk offsets: one at 1000 in a read at 900 starts at buffer + 100.
        std::fill_n(buffer + (run.offset - offset), run.length, std::uint8_t{0});
    }
    return runs;
}

Result<std::unique_ptr<Medium>> readThroughMap(std::unique_ptr<Medium> inner,
                                               std::string_view mapText,
                                               const std::string& mapName) {
    std::vector<RescueArea> areas;
    RescueMapError error;
    // Parsed before inner is moved from, as its size is needed here.
    if (!parseRescueMap(mapText, inner->sizeBytes(), areas, error)) {
        return Failure{mapName + " line " + std::to_string(error.line) + ": " + error.message};
    }
    return std::unique_ptr<Medium>(
        std::make_unique<MappedMedium>(std::move(inner), std::move(areas), mapName));
}
