/*
 * Hits gather in pending_ over calls of show and reach the list model as one batch per flush.
 */
#include "find/find_touch_points.h"

#include <QProgressBar>

FindFormTouchPoints::FindFormTouchPoints(FindHitModel& hits, QProgressBar& progress)
    : hits_(hits), progress_(progress) {
    sinceShown_.start();
}

void FindFormTouchPoints::show(const FindNews& news) {
    for (const FoundPlace& place : news.hits) pending_.push_back({place.lba, place.offset});
    for (const UnreadableSectors& range : news.unreadable) unreadable_.add(range);
    // Painting costs more than reading a cached MiB: at display rate only.
    const bool done = news.bytesDone >= news.bytesTotal;
    // Hits taken above wait in pending_; finished or ended finds pass whatever the time.
    if (sinceShown_.elapsed() < kDisplayIntervalMs && !done && !news.outcome) return;
    sinceShown_.restart();
    flush();
    if (news.bytesTotal == 0) return;  // nothing read yet
    // In thousandths: 512 of 2048 bytes gives 250. Floating point keeps the product from wrapping
    // 64 bits.
    progress_.setValue(
        static_cast<int>(static_cast<long double>(news.bytesDone) * 1000 / news.bytesTotal));
}

void FindFormTouchPoints::flush() {
    hits_.append(pending_);
    listed_ += pending_.size();
    pending_.clear();
}
