#include "search/seek_form.h"

#include <QByteArray>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "disk/background_scan.h"
#include "disk/chs.h"
#include "disk/number_text.h"
#include "disk/result_line.h"
#include "platform/code_page.h"
#include "search/seek_touch_points.h"
#include "widgets/app_service.h"
#include "widgets/number_fields.h"
#include "widgets/result_list_box.h"

namespace {

std::uint32_t startField(const QLineEdit* field) {
    return static_cast<std::uint32_t>(textToIntStrict(field->text().toStdString()));
}

// Counts a handler that pumps events as running while it is on the stack.
class Pumping {
public:
    explicit Pumping(int& count) : count_(count) { ++count_; }
    ~Pumping() { --count_; }
    Pumping(const Pumping&) = delete;
    Pumping& operator=(const Pumping&) = delete;

private:
    int& count_;
};

}  // namespace

TFmSeekDisk::TFmSeekDisk(BesideHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    buildLayout();
    host_.attachSeekWindow(this);
}

TFmSeekDisk::~TFmSeekDisk() {
    host_.detachSeekWindow(this);
}

void TFmSeekDisk::showModalFrom(std::uint32_t cylinder, std::uint32_t head) {
    EdtBgnCdr->setText(unsignedField(cylinder));
    EdtBgnTrk->setText(unsignedField(head));
    centreOnMainWindow();
    setWindowModality(Qt::ApplicationModal);
    exec();
    // The main window takes the keyboard back; without a window manager
    // nobody else would hand it over, and its accelerators would go dead.
    host_.hostWindow()->activateWindow();
}

void TFmSeekDisk::centreOnMainWindow() {
    const QWidget* owner = host_.hostWindow();
    // Kept above its owner by the window manager while it is shown.
    if (QWindow* ownerWindow = owner->windowHandle()) {
        winId();
        windowHandle()->setTransientParent(ownerWindow);
    }
    QRect frame = frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    move(frame.topLeft());
}

void TFmSeekDisk::BtnBeginClick() {
    if (BtnBegin->text() == QString::fromUtf8(kStopCaption)) {
        StopRequested = true;
        BtnBegin->setText(QString::fromUtf8(kStartCaption));
        return;
    }
    BtnBegin->setText(QString::fromUtf8(kStopCaption));
    LstBox->clear();
    noteRow_.reset();
    WorkBar->setValue(0);
    // A start field that does not convert raises ConvertError to the
    // application's exception display; no scan starts.
    const std::uint32_t cylinder = startField(EdtBgnCdr);
    const std::uint32_t head = startField(EdtBgnTrk);
    runScan(cylinder, head);
}

void TFmSeekDisk::runScan(std::uint32_t cylinder, std::uint32_t head) {
    enterPumpingHandler();
    {
        const Pumping pumping(pumpingHandlers_);
        const DriveState& state = host_.driveState();
        SeekTouchPoints touch({*LstBox, *EdtCurCdr, *EdtCurTrk, *WorkBar}, StopRequested, state,
                              cylinder, head);
        const Result<void> scanned = scanOffThisThread(touch, cylinder, head);
        touch.showLastPosition();
        // The drive could no longer be read: the search ends as a stop does,
        // and says where and why.
        if (!scanned && BtnBegin->text() == QString::fromUtf8(kStopCaption)) {
            StopRequested = true;
            BtnBegin->setText(QString::fromUtf8(kStartCaption));
            AppService::current().MessageBox(QString::fromUtf8(kTrackUnreadableText)
                                                 .arg(EdtCurCdr->text(), EdtCurTrk->text(),
                                                      QString::fromStdString(scanned.reason())),
                                             QString::fromUtf8(kTrackUnreadableCaption),
                                             MessageIcon::Error);
        }
        if (scanned && !StopRequested) noteSectorsPastCylinders();
        // The scan went on past sectors it could not read: one box at the end
        // says how many and where.
        if (!touch.unreadable().empty() && isVisible()) {
            AppService::current().MessageBox(touch.unreadable().text(state),
                                             QString::fromUtf8(kUnreadableSummaryCaption),
                                             MessageIcon::Warning);
        }
    }
    leavePumpingHandler();
}

Result<void> TFmSeekDisk::scanOffThisThread(SeekTouchPoints& touch, std::uint32_t cylinder,
                                            std::uint32_t head) {
    const bool inStep = AppService::current().keepsInStep();
    StopRequested = false;
    BackgroundScan scan(host_.reader(), host_.driveState(), cylinder, head,
                        inStep ? BackgroundScan::Pace::InStep : BackgroundScan::Pace::Free);
    const auto interval = std::chrono::milliseconds(SeekTouchPoints::kDisplayIntervalMs);
    while (scan.handOn(touch, interval)) {
        // A read that takes long holds up no event: the window is pumped
        // between looks, and a stop leaves the read to end by itself.
        if (inStep) continue;
        touch.PumpEvents();
        if (StopRequested) return {};
    }
    if (StopRequested) return {};
    return scan.outcome();
}

void TFmSeekDisk::BtnExitClick() {
    enterPumpingHandler();
    {
        const Pumping pumping(pumpingHandlers_);
        StopRequested = true;
        AppService::current().ProcessMessages();
        BtnBegin->setText(QString::fromUtf8(kStartCaption));
        close();
    }
    leavePumpingHandler();
}

void TFmSeekDisk::enterPumpingHandler() {
    // Only a handler left by an exception can have left a close noted.
    if (pumpingHandlers_ == 0) closePending_ = false;
}

void TFmSeekDisk::leavePumpingHandler() {
    // Back in the modal loop: a close asked for meanwhile is decided now.
    if (pumpingHandlers_ == 0 && closePending_) {
        closePending_ = false;
        reject();
    }
}

bool TFmSeekDisk::FormClose() {
    if (BtnBegin->text() != QString::fromUtf8(kStopCaption)) return true;
    AppService::current().MessageBox(QString::fromUtf8(kCloseGuardText),
                                     QString::fromUtf8(kCloseGuardCaption), MessageIcon::Warning);
    return false;
}

void TFmSeekDisk::reject() {
    if (pumpingHandlers_ > 0) {
        closePending_ = true;
        return;
    }
    if (FormClose()) QDialog::reject();
}

void TFmSeekDisk::keyPressEvent(QKeyEvent* event) {
    // Past QDialog, which would click a default button on Return and reject on
    // Escape.
    QWidget::keyPressEvent(event);
}

void TFmSeekDisk::noteSectorsPastCylinders() {
    const std::uint64_t inCylinders = sectorsInCylinders(host_.driveState());
    const std::uint64_t sectors = host_.driveSectors();
    if (sectors <= inCylinders) return;
    const QString note = QString::fromUtf8(kPastCylindersNote).arg(sectors - inCylinders);
    const auto gbk = utf8ToEncoding(note.toStdString(), "GBK");
    if (!gbk) return;
    noteRow_ = LstBox->lines().rowCount();
    LstBox->append(*gbk);
    LstBox->commitRows();
}

void TFmSeekDisk::LstBoxClick() {
    const int index = LstBox->ItemIndex();
    if (index < 0 || index == noteRow_) return;
    // A hit lies in the whole cylinders the scan reads: it has an address.
    const Chs hit = ParseResultLine(LstBox->lines().gbkLine(index));
    host_.showSector(ChsToLba(host_.driveState(), hit.cylinder, hit.head, hit.sector),
                     std::nullopt);
}
