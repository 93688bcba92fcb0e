#include "search/seek_touch_points.h"

#include <QByteArray>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QProgressBar>
#include <algorithm>

#include "disk/number_text.h"
#include "platform/code_page.h"
#include "widgets/app_service.h"
#include "widgets/click_list_box.h"
#include "widgets/number_fields.h"

namespace {

// The designed row height, for SimSun at 16 pixels; a stand-in font with a
// taller line gets rows of its own height, so no line is clipped.
int itemHeight(const QWidget* list) {
    return std::max(16, list->fontMetrics().height());
}

}  // namespace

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

void SeekTouchPoints::AddResultLine(const std::string& gbkLine) {
    // Shown as Unicode; the GBK bytes stay with the item for the jump back.
    auto* item = new QListWidgetItem(QString::fromStdString(gbkToUtf8(gbkLine)));
    item->setData(Qt::UserRole, QByteArray(gbkLine.data(), static_cast<qsizetype>(gbkLine.size())));
    item->setSizeHint(QSize(controls_.hits.fontMetrics().horizontalAdvance(item->text()) + 4,
                            itemHeight(&controls_.hits)));
    controls_.hits.addItem(item);
}

void SeekTouchPoints::PumpEvents() {
    if (!sinceShown_.isValid() || sinceShown_.elapsed() >= kDisplayIntervalMs) {
        showLastPosition();
        sinceShown_.start();
    }
    AppService::current().ProcessMessages();
}

void SeekTouchPoints::showLastPosition() {
    if (!attempted_) return;
    showUnsigned(&controls_.cylinder, cylinder_);
    showUnsigned(&controls_.head, head_);
    controls_.progress.setValue(progress_.percentThrough(cylinder_, head_));
}
