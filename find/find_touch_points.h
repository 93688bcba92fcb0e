#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <vector>

#include "find/background_find.h"
#include "find/find_hit_model.h"
#include "widgets/unreadable_summary.h"

class QProgressBar;

// Binds one find to the find window, on the window's thread: what the find
// told is handed to the list in batches and the progress bar written at
// display rate, so that a find over a cached disk costs no painting per read.
class FindFormTouchPoints {
public:
    FindFormTouchPoints(FindHitModel& hits, QProgressBar& progress);

    // Takes what the find told since the last look.
    void show(const FindNews& news);
    // Hands the hits waiting for the next display interval to the list.
    void flush();

    [[nodiscard]] std::uint64_t listed() const { return listed_; }
    // The sectors the find passed over, for the box at its end.
    [[nodiscard]] const UnreadableSummary& unreadable() const { return unreadable_; }

    // The list keeps at most this many hits: a pattern found everywhere
    // (zeros over zeros) would otherwise fill the memory.
    static constexpr std::uint64_t kMostListed = 1000000;
    static constexpr qint64 kDisplayIntervalMs = 16;

private:
    FindHitModel& hits_;
    QProgressBar& progress_;
    std::vector<FindHitModel::Hit> pending_;
    std::uint64_t listed_ = 0;
    QElapsedTimer sinceShown_;
    UnreadableSummary unreadable_;
};
