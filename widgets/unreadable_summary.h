#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "disk/drive_state.h"
#include "disk/sector_reader.h"

// What a window keeps of the sectors a scan or a find could not read: how
// many, the first few ranges, and how many ranges in all.
class UnreadableSummary {
public:
    static constexpr std::size_t kRangesShown = 5;

    void add(const UnreadableSectors& range);
    [[nodiscard]] bool empty() const { return ranges_ == 0; }
    [[nodiscard]] std::uint64_t sectors() const { return sectors_; }

    // The text of the box at the end of the scan or find: how many sectors, the
    // first ranges by absolute sector and cylinder, head and sector, each
    // with its reason on a line of its own, and how many ranges more.
    [[nodiscard]] QString text(const DriveGeometry& geometry) const;

private:
    std::uint64_t sectors_ = 0;
    std::size_t ranges_ = 0;
    std::vector<UnreadableSectors> first_;
};

inline constexpr char kUnreadableSummaryCaption[] = "提示";
