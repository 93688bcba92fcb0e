#include "search/seek_touch_points.h"

#include <QLineEdit>
#include <QProgressBar>

#include "disk/number_text.h"
#include "widgets/app_service.h"
#include "widgets/number_fields.h"
#include "widgets/result_list_box.h"

SeekTouchPoints::SeekTouchPoints(const SeekControls& controls, bool& stopRequested,
                                 const DriveState& geometry, std::uint32_t startCylinder,
                                 std::uint32_t startHead)
    : controls_(controls),
      stopRequested_(stopRequested),
      progress_(geometry, startCylinder, startHead) {}

void SeekTouchPoints::ShowScanPosition(std::uint32_t cylinder, std::uint32_t head) {
    attempted_ = true;
    cylinder_ = cylinder;
    head_ = head;
}

void SeekTouchPoints::AddHitLine(const std::string& gbkLine, const Chs& hit) {
    // Kept as GBK for the jump back, with the numbers for whoever marks hits.
    controls_.hits.append(gbkLine, hit);
}

void SeekTouchPoints::AddResultLine(const std::string& gbkLine) {
    // Kept as GBK for the jump back; the rows show once per pump.
    controls_.hits.append(gbkLine);
}

void SeekTouchPoints::PumpEvents() {
    controls_.hits.commitRows();
    if (!sinceShown_.isValid() || sinceShown_.elapsed() >= kDisplayIntervalMs) {
        showLastPosition();
        sinceShown_.start();
    }
    // Events, and the list's layout with them, at most once a display
    // interval: a click on Stop or the close box is seen within one.
    AppService::current().ProcessMessagesEvery(std::chrono::milliseconds(kDisplayIntervalMs));
}

void SeekTouchPoints::showLastPosition() {
    controls_.hits.commitRows();
    if (!attempted_) return;
    showUnsigned(&controls_.cylinder, cylinder_);
    showUnsigned(&controls_.head, head_);
    controls_.progress.setValue(progress_.percentThrough(cylinder_, head_));
}
