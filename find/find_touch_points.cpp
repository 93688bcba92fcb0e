#include "find/find_touch_points.h"

#include <QProgressBar>
#include <QWidget>

#include "widgets/app_service.h"

FindFormTouchPoints::FindFormTouchPoints(FindHitModel& hits, QProgressBar& progress,
                                         const QWidget& mainWindow, bool& stopRequested)
    : hits_(hits), progress_(progress), mainWindow_(mainWindow), stopRequested_(stopRequested) {
    sinceShown_.start();
}

void FindFormTouchPoints::AddHit(std::uint64_t lba, std::uint32_t offsetInSector) {
    pending_.push_back({lba, offsetInSector});
    if (listFull()) stopRequested_ = true;
}

void FindFormTouchPoints::ShowProgress(std::uint64_t bytesDone, std::uint64_t bytesTotal) {
    // Painting costs more than reading a cached MiB: at display rate only.
    if (sinceShown_.elapsed() < kDisplayIntervalMs && bytesDone < bytesTotal) return;
    sinceShown_.restart();
    flush();
    const auto permille =
        bytesTotal == 0 ? 1000
                        : static_cast<int>(static_cast<long double>(bytesDone) * 1000 / bytesTotal);
    progress_.setValue(permille);
}

void FindFormTouchPoints::PumpEvents() {
    AppService::current().ProcessMessages();
    if (!mainWindow_.isVisible()) stopRequested_ = true;
}

void FindFormTouchPoints::flush() {
    hits_.append(pending_);
    listed_ += pending_.size();
    pending_.clear();
}
