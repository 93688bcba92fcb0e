#include "search/seek_touch_points.h"

#include <QLineEdit>
#include <QProgressBar>

#include "disk/number_text.h"
#include "search/seek_form.h"
#include "widgets/app_service.h"
#include "widgets/number_fields.h"
#include "widgets/result_list_box.h"

SeekTouchPoints::SeekTouchPoints(TFmSeekDisk& form, bool& stopRequested, const DriveState& geometry,
                                 std::uint32_t startCylinder, std::uint32_t startHead)
    : form_(form), stopRequested_(stopRequested), progress_(geometry, startCylinder, startHead) {}

void SeekTouchPoints::ShowScanPosition(std::uint32_t cylinder, std::uint32_t head) {
    attempted_ = true;
    cylinder_ = cylinder;
    head_ = head;
}

void SeekTouchPoints::AddResultLine(const std::string& gbkLine) {
    // Kept as GBK for the jump back; the rows show once per pump.
    form_.LstBox->append(gbkLine);
}

void SeekTouchPoints::PumpEvents() {
    form_.LstBox->commitRows();
    if (!sinceShown_.isValid() || sinceShown_.elapsed() >= kDisplayIntervalMs) {
        showLastPosition();
        sinceShown_.start();
    }
    // Events, and the list's layout with them, at most once a display
    // interval: a click on Stop or the close box is seen within one.
    AppService::current().ProcessMessagesEvery(std::chrono::milliseconds(kDisplayIntervalMs));
}

void SeekTouchPoints::showLastPosition() {
    form_.LstBox->commitRows();
    if (!attempted_) return;
    showUnsigned(form_.EdtCurCdr, cylinder_);
    showUnsigned(form_.EdtCurTrk, head_);
    form_.WorkBar->setValue(progress_.percentThrough(cylinder_, head_));
}
