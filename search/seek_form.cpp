#include "search/seek_form.h"

#include <QByteArray>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>
#include <string_view>

#include "disk/number_text.h"
#include "disk/result_line.h"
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

TFmSeekDisk::TFmSeekDisk(TFmMain& mainForm, QWidget* parent)
    : QDialog(parent), mainForm_(mainForm) {
    buildLayout();
    mainForm_.FmSeekDisk = this;
}

TFmSeekDisk::~TFmSeekDisk() {
    if (mainForm_.FmSeekDisk == this) mainForm_.FmSeekDisk = nullptr;
}

void TFmSeekDisk::showModalFrom(std::uint32_t cylinder, std::uint32_t head) {
    EdtBgnCdr->setText(unsignedField(cylinder));
    EdtBgnTrk->setText(unsignedField(head));
    centreOnMainWindow();
    setWindowModality(Qt::ApplicationModal);
    exec();
    // The main window takes the keyboard back; without a window manager
    // nobody else would hand it over, and its accelerators would go dead.
    mainForm_.window()->activateWindow();
}

void TFmSeekDisk::centreOnMainWindow() {
    const QWidget* owner = mainForm_.window();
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
        DriveState& state = mainForm_.driveState();
        SeekTouchPoints touch(*this, StopRequested, state, cylinder, head);
        ScanBootSignatures(state, mainForm_.reader(), touch, cylinder, head);
        touch.showLastPosition();
        // Stopped with the caption still on stop: nobody asked, a track could
        // not be read. The search ends as a stop does, and says where and why.
        if (StopRequested && BtnBegin->text() == QString::fromUtf8(kStopCaption)) {
            BtnBegin->setText(QString::fromUtf8(kStartCaption));
            AppService::current().MessageBox(
                QString::fromUtf8(kTrackUnreadableText)
                    .arg(EdtCurCdr->text(), EdtCurTrk->text(),
                         QString::fromStdString(mainForm_.reader().lastFailure())),
                QString::fromUtf8(kTrackUnreadableCaption), MessageIcon::Error);
        }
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

void TFmSeekDisk::LstBoxClick() {
    const int index = LstBox->ItemIndex();
    if (index < 0) return;
    const Chs hit = ParseResultLine(LstBox->lines().gbkLine(index));

    DriveState& state = mainForm_.driveState();
    state.CurCylinder = hit.cylinder;
    state.CurHead = hit.head;
    state.CurSector = hit.sector;
    mainForm_.EdtCurCdr->setText(unsignedField(hit.cylinder));
    mainForm_.EdtCurTrk->setText(unsignedField(hit.head));
    mainForm_.EdtCurStr->setText(unsignedField(hit.sector));
    mainForm_.EdtCurChange();
    mainForm_.BtnRead->click();
}
