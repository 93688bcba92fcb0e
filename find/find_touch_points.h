#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <vector>

#include "disk/drive_find.h"
#include "find/find_hit_model.h"
#include "widgets/unreadable_summary.h"

class QProgressBar;
class QWidget;

// Binds one find to the find window: hits gathered and handed to the list
// in batches, the progress bar written at display rate, events pumped after
// every read. The find stops when asked, when the list is full, or when the
// main window has gone.
class FindFormTouchPoints : public FindTouchPoints {
public:
    FindFormTouchPoints(FindHitModel& hits, QProgressBar& progress, const QWidget& mainWindow,
                        bool& stopRequested);

    void AddHit(std::uint64_t lba, std::uint32_t offsetInSector) override;
    void AddUnreadableSectors(const UnreadableSectors& range) override { unreadable_.add(range); }
    void ShowProgress(std::uint64_t bytesDone, std::uint64_t bytesTotal) override;
    void PumpEvents() override;
    bool& StopRequested() override { return stopRequested_; }

    // Hands the hits gathered since the last batch to the list.
    void flush();
    [[nodiscard]] bool listFull() const { return listed_ + pending_.size() >= kMostListed; }
    // The sectors the find passed over, for the box at its end.
    [[nodiscard]] const UnreadableSummary& unreadable() const { return unreadable_; }

    // The list keeps at most this many hits: a pattern found everywhere
    // (zeros over zeros) would otherwise fill the memory.
    static constexpr std::uint64_t kMostListed = 1000000;
    static constexpr qint64 kDisplayIntervalMs = 16;

private:
    FindHitModel& hits_;
    QProgressBar& progress_;
    const QWidget& mainWindow_;
    bool& stopRequested_;
    std::vector<FindHitModel::Hit> pending_;
    std::uint64_t listed_ = 0;
    QElapsedTimer sinceShown_;
    UnreadableSummary unreadable_;
};
