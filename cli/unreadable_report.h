#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "disk/drive_state.h"
#include "disk/sector_reader.h"

// What a command that goes on past unreadable sectors tells of them: one
// line per range on the error stream as it is found (first and last sector,
// by number and by cylinder, head and sector, and the reason), one summary
// line at the end, and the ranges themselves for a mapfile. Text only: a
// machine-readable form of the same ranges hooks in at add().
class UnreadableReport {
public:
    UnreadableReport(const DriveGeometry& geometry, std::string drive, std::ostream& err)
        : geometry_(geometry), drive_(std::move(drive)), err_(err) {}

    void add(const UnreadableSectors& range);
    // "N sectors of DRIVE could not be read, in M ranges; the WHAT went on past them";
    // nothing when every sector read.
    void summarize(std::string_view what) const;

    [[nodiscard]] const std::vector<UnreadableSectors>& ranges() const { return ranges_; }
    [[nodiscard]] std::uint64_t sectorCount() const;

private:
    DriveGeometry geometry_;
    std::string drive_;
    std::ostream& err_;
    std::vector<UnreadableSectors> ranges_;
};

// {"unreadable":{"first":N,"last":M,"reason":"..."}}: the range as a line
// of --json output, among the hits.
[[nodiscard]] std::string unreadableJsonLine(const UnreadableSectors& range);

// "sector 116736 (cylinder 7, head 67, sector 61)" or "sectors 30000 to 30015
// (cylinder 1, head 221, sector 13 to cylinder 1, head 221, sector 28)".
[[nodiscard]] std::string describeSectors(const DriveGeometry& geometry,
                                          const UnreadableSectors& range);
