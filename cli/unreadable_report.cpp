/*
 * Reports sectors that could not be read while a command goes on past them. Each range given to
 * add() is kept and named on the error stream at once; summarize() later derives its totals from
 * the kept ranges, so it belongs after the last add(). The free functions word a range for a
 * person or as a line of JSON.
 */
#include "cli/unreadable_report.h"

#include <nlohmann/json.hpp>

#include "cli/error_line.h"
#include "cli/json_output.h"
#include "cli/sector_options.h"

std::string unreadableJsonLine(const UnreadableSectors& range) {
    return jsonText(nlohmann::ordered_json{
        {"unreadable", {{"first", range.first}, {"last", range.last}, {"reason", range.reason}}}});
}

std::string describeSectors(const DriveGeometry& geometry, const UnreadableSectors& range) {
    if (range.first == range.last) {
        return "sector " + std::to_string(range.first) + " (" + chsText(geometry, range.first) +
               ")";
    }
    return "sectors " + std::to_string(range.first) + " to " + std::to_string(range.last) + " (" +
           chsText(geometry, range.first) + " to " + chsText(geometry, range.last) + ")";
}

void UnreadableReport::add(const UnreadableSectors& range) {
    ranges_.push_back(range);
    // Flushed so the line shows while the command is still running, even if the stream is
    // buffered.
    errorLine(err_) << "cannot read " << describeSectors(geometry_, range) << " of " << drive_
                    << (range.reason.empty() ? "" : ": " + range.reason) << '\n'
                    << std::flush;
}

std::uint64_t UnreadableReport::sectorCount() const {
    std::uint64_t count = 0;
    // Both ends belong to the range: 30000 to 30015 is 16 sectors. Ranges are not merged, so the
    // total relies on their not overlapping.
    for (const auto& range : ranges_) count += range.last - range.first + 1;
    return count;
}

void UnreadableReport::summarize(std::string_view what) const {
    // Lets a command call this at its end without asking first whether anything failed.
    if (ranges_.empty()) return;
    const std::uint64_t count = sectorCount();
    errorLine(err_) << count << (count == 1 ? " sector of " : " sectors of ") << drive_
                    << " could not be read, in " << ranges_.size()
                    << (ranges_.size() == 1 ? " range" : " ranges") << "; the " << what
                    << " went on past them\n";
}
