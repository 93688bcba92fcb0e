#include "browser/main_form.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "browser/go_to_sector_dialog.h"
#include "browser/read_failure_text.h"
#include "browser/scroll_range.h"
#include "disk/chs.h"
#include "disk/number_text.h"
#include "disk/selected_drive.h"
#include "disk/typed_sector_address.h"
#include "widgets/app_service.h"
#include "widgets/click_list_box.h"
#include "widgets/form_fonts.h"
#include "widgets/hex_grid.h"
#include "widgets/number_fields.h"
#include "widgets/strict_scroll_bar.h"
#include "widgets/up_down.h"

namespace {

// The probe's window effects, routed to the form's list and boxes.
class FormProbeView : public ProbeView {
public:
    explicit FormProbeView(TFmMain& form) : form_(form) {}
    void listDrive(const std::string& devicePath) override {
        form_.ListDriver->addItem(QString::fromStdString(devicePath));
    }
    void markDrive(int listPosition) override { form_.ListDriver->setItemIndex(listPosition); }
    void showWarning(const std::string& text, const std::string& caption) override {
        AppService::current().MessageBox(QString::fromStdString(text),
                                         QString::fromStdString(caption), MessageIcon::Warning);
    }
    void selectMarkedDrive() override { form_.ListDriverClick(); }

private:
    TFmMain& form_;
};

// A field of a row. Row texts hold 7-bit characters only, where the GBK code
// page and Latin-1 agree.
QString ansiText(const char* field) {
    return QString::fromLatin1(field);
}

std::uint32_t fieldOf(const QLineEdit* edit) {
    return static_cast<std::uint32_t>(textToInt(edit->text().toStdString(), 0));
}

}  // namespace

TFmMain::TFmMain(DeviceApi& device, DriveState& state, QWidget* parent)
    : QWidget(parent), state_(state), reader_(device, state), device_(device) {
    // A sector that comes after the view stopped waiting for it is shown
    // from the window's own thread, unless a later move asked for another.
    sectorRead_ = std::make_unique<LatestSectorRead>(device, [this] {
        QMetaObject::invokeMethod(
            this, [this] { showLateSector(); }, Qt::QueuedConnection);
    });
    buildLayout();
    EnumerateDrives();
}

TFmMain::~TFmMain() = default;

int TFmMain::ReadSectors(std::uint64_t lba, std::uint32_t count, std::uint8_t* buffer) const {
    return reader_.ReadSectors(lba, count, buffer);
}

void TFmMain::EnumerateDrives() {
    FormProbeView view(*this);
    ::EnumerateDrives(device_, Probe, view);
}

void TFmMain::describeDrives(const std::function<DriveFacts(const char* devicePath)>& factsOf) {
    for (int i = 0; i < ListDriver->count() && i < kDriveCount; ++i) {
        if (!(ListDriver->item(i)->flags() & Qt::ItemIsEnabled)) continue;  // gone: says so
        const DriveRecord& drive = Probe.DriveSlots[Probe.ListToDrive[i]];
        const std::string devicePath = ListDriver->item(i)->text().toStdString();
        std::int64_t length = 0;
        if (!queryDriveLength(device_, devicePath.c_str(), length) || length < 0) length = 0;
        const QString text = driveDescription(
            factsOf(devicePath.c_str()), static_cast<std::uint64_t>(length), drive.BytesPerSector);
        ListDriver->item(i)->setToolTip(text);
        ListDriver->item(i)->setData(Qt::AccessibleDescriptionRole, text);
    }
}

int TFmMain::listPositionOf(unsigned drive) const {
    for (int i = 0; i < ListDriver->count() && i < kDriveCount; ++i)
        if (Probe.ListToDrive[i] == drive) return i;
    return -1;
}

void TFmMain::addDrive(unsigned n) {
    if (n >= kDriveCount) return;
    DiskGeometry geometry;
    if (!QueryDriveGeometry(device_, drivePathOf(static_cast<int>(n)), geometry)) return;
    Probe.DriveSlots[n] = recordOf(geometry);
    int position = listPositionOf(n);
    if (position < 0) {
        if (ListDriver->count() >= kDriveCount) return;
        position = ListDriver->count();
        ListDriver->addItem(QString::fromLatin1(drivePathOf(static_cast<int>(n))));
        Probe.ListToDrive[position] = static_cast<std::uint8_t>(n);
    }
    QListWidgetItem* item = ListDriver->item(position);
    item->setFlags(item->flags() | Qt::ItemIsEnabled);
    // A window that had no drive shows the first one that comes.
    if (ListDriver->ItemIndex() < 0) {
        ListDriver->setItemIndex(position);
        ListDriverClick();
    }
}

void TFmMain::markDriveGone(unsigned n) {
    const int position = listPositionOf(n);
    if (position < 0) return;
    QListWidgetItem* item = ListDriver->item(position);
    const QString text = QString::fromUtf8(kDriveGoneText);
    item->setToolTip(text);
    item->setData(Qt::AccessibleDescriptionRole, text);
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
}

void TFmMain::ListDriverClick() {
    const int index = ListDriver->ItemIndex();
    if (index < 0 || index >= kDriveCount) return;
    const unsigned n = Probe.ListToDrive[index];
    const DriveRecord& drive = Probe.DriveSlots[n];

    selectDriveWithGeometry(state_, n, drive);
    // The drive's length counts the sectors after its last whole cylinder.
    driveSectors_ = sectorsInCylinders(state_);
    std::int64_t length = 0;
    if (state_.BytesPerSector != 0 && queryDriveLength(device_, state_.DevicePath, length) &&
        length > 0) {
        driveSectors_ = std::max<std::uint64_t>(
            driveSectors_, static_cast<std::uint64_t>(length) / state_.BytesPerSector);
    }
    state_.CurLba = 0;
    state_.CurHead = 0;
    state_.CurCylinder = 0;
    state_.CurSector = 1;

    DrvCylinders->setText(QString::fromStdString(signedText(drive.Cylinders)));
    DrvTracks->setText(QString::fromStdString(signedText(drive.TracksPerCylinder)));
    DrvSectors->setText(QString::fromStdString(signedText(drive.SectorsPerTrack)));
    DrvBytesPerSector->setText(QString::fromStdString(signedText(drive.BytesPerSector)));
    DrvSize->setText(QString::fromStdString(int64Text(drive.TotalBytes) + "Bytes"));
    DrvSizeGBytes->setText(QString::fromStdString(int64Text(drive.TotalBytes / 1073741824) + "G"));

    EdtCurCdr->setText(unsignedField(state_.CurCylinder));
    EdtCurTrk->setText(unsignedField(state_.CurHead));
    EdtCurStr->setText(unsignedField(state_.CurSector));
    EdtCurPos->setText(QString::fromStdString(unsignedText(state_.CurLba)));

    for (ShownSectorListener* listener : listeners_) listener->driveSelected();
    sectorWindow_ = 0;
    SclBar->setMax(sectorModeScrollMax(driveSectors_));
    SclBar->setPosition(0);
    SclBarChange();
}

void TFmMain::SclBarChange() {
    HexGridModel& rows = Vst->hexModel();
    rows.BeginUpdate();
    rows.Clear();

    // Sector numbers are 64-bit: no position stands for another sector.
    const auto position = static_cast<std::uint32_t>(SclBar->Position());
    if (StlCdr->isChecked()) {
        ViewLba = ChsToLba(state_, position, state_.CurHead, state_.CurSector);
        state_.CurLba = ViewLba;
    } else if (StlTrk->isChecked()) {
        ViewLba = std::uint64_t{position} * state_.SectorsPerTrack + state_.CurSector - 1u;
        state_.CurLba = ViewLba;
    } else {
        ViewLba = sectorWindow_ + position - 1u;
    }

    const Chs chs = LbaToChs(state_, ViewLba);
    state_.CurCylinder = chs.cylinder;
    state_.CurHead = chs.head;
    state_.CurSector = chs.sector;
    showPosition();

    // The view waits a moment for the sector; a disk that takes longer
    // leaves it empty, the window free, until the sector comes.
    const std::uint64_t ticket = sectorRead_->request(state_, ViewLba);
    const bool inStep = AppService::current().keepsInStep();
    if (auto reply =
            sectorRead_->waitFor(ticket, inStep ? std::nullopt : std::optional(kReadPatience))) {
        showSectorRead(std::move(*reply));
        return;
    }
    rows.EndUpdate();
    bytesInView_.clear();
    tellSectorShown();
}

void TFmMain::showLateSector() {
    auto reply = sectorRead_->take();
    if (!reply || reply->lba != ViewLba) return;
    Vst->hexModel().BeginUpdate();
    Vst->hexModel().Clear();
    showSectorRead(std::move(*reply));
}

void TFmMain::showSectorRead(LatestSectorRead::Reply reply) {
    HexGridModel& rows = Vst->hexModel();
    if (!reply.bytes) {
        AppService::current().MessageBox(readFailureText(state_, reply.lba, reply.bytes.reason()),
                                         kReadFailedCaption, MessageIcon::Error);
        rows.EndUpdate();
        bytesInView_.clear();
        tellSectorShown();
        return;
    }
    cutSectorIntoRows(*reply.bytes, reply.lba * state_.BytesPerSector,
                      [&rows](const HexRow& row) { rows.addRow(row); });
    rows.EndUpdate();
    bytesInView_ = std::move(reply.bytes).value();
    tellSectorShown();
}

void TFmMain::tellSectorShown() {
    for (ShownSectorListener* listener : listeners_) listener->sectorShown(ViewLba, bytesInView_);
}

// The position edits, or, for a sector after the last whole cylinder, that
// it has none: never a number that stands for another sector.
void TFmMain::showPosition() {
    const bool outside = state_.SectorsPerTrack != 0 && ViewLba >= sectorsInCylinders(state_);
    const QString why =
        outside ? QStringLiteral("扇区 %1 在最后一个完整柱面之后，不属于任何柱面、磁头和扇区。")
                      .arg(QString::fromStdString(unsignedText(ViewLba)))
                : QString();
    for (QLineEdit* edit : {EdtCurCdr, EdtCurTrk, EdtCurStr}) {
        edit->setToolTip(why);
        edit->setAccessibleDescription(why);
    }
    if (!outside) {
        EdtCurCdr->setText(unsignedField(state_.CurCylinder));
        EdtCurTrk->setText(unsignedField(state_.CurHead));
        EdtCurStr->setText(unsignedField(state_.CurSector));
        EdtCurChange();
        return;
    }
    for (QLineEdit* edit : {EdtCurCdr, EdtCurTrk, EdtCurStr})
        edit->setText(QString::fromUtf8(kOutsideCylindersText));
    state_.CurLba = ViewLba;
    EdtCurPos->setText(QString::fromStdString(unsignedText(ViewLba)));
}

bool TFmMain::showsOutsideCylinders() const {
    return EdtCurCdr->text() == QString::fromUtf8(kOutsideCylindersText);
}

void TFmMain::EdtCurChange() {
    state_.CurCylinder = fieldOf(EdtCurCdr);
    state_.CurHead = fieldOf(EdtCurTrk);
    state_.CurSector = fieldOf(EdtCurStr);
    state_.CurLba = ChsToLba(state_, state_.CurCylinder, state_.CurHead, state_.CurSector);
    // Sector 0 of a track is one before it: (0, 0, 0) shows as −1.
    EdtCurPos->setText(QString::fromStdString(int64Text(static_cast<std::int64_t>(state_.CurLba))));
}

QString TFmMain::VstGetText(const HexRow* row, int column) const {
    if (!row) return {};
    switch (column) {
        case 0:
            return ansiText(row->OffsetText);
        case 1:
            return ansiText(row->HexText);
        case 2:
            return ansiText(row->AsciiText);
        default:
            return {};
    }
}

void TFmMain::BtnExitClick() {
    close();
}

TFmMain::Coordinate TFmMain::coordinateOf(const QObject* control) {
    if (control == EdtCurTrk || control == UpDnTrk) {
        return {EdtCurTrk, state_.CurHead, state_.TracksPerCylinder, false};
    }
    if (control == EdtCurStr || control == UpDnStr) {
        return {EdtCurStr, state_.CurSector, state_.SectorsPerTrack, true};
    }
    return {EdtCurCdr, state_.CurCylinder, state_.Cylinders, false};
}

void TFmMain::EdtKeyDown(QLineEdit* sender, PositionKey key) {
    if (key == PositionKey::Refused) {
        // The edit still takes the key after this handler.
        EdtCurPos->setText(QString::fromUtf8(kKeyRefusedText));
        AppService::current().ProcessMessages();
        sender->setFocus();
        return;
    }
    Coordinate c = coordinateOf(sender);
    switch (key) {
        case PositionKey::StepUp:
            c.field += 1u;
            if (c.field > c.highest()) c.field = c.highest();
            break;
        case PositionKey::StepDown:
            if (c.field != c.lowest()) c.field -= 1u;
            break;
        default:  // re-read the text as it was before this keystroke
            if (sender->text() == QString::fromUtf8(kOutsideCylindersText)) return;
            c.field = static_cast<std::uint32_t>(
                textToInt(sender->text().toStdString(), c.isSector ? 1 : 0));
            break;
    }
    showUnsigned(sender, c.field);
    EdtCurChange();
}

void TFmMain::EdtCurEdit(QLineEdit* sender) {
    // A sector after the last whole cylinder has no number to check.
    if (sender->text() == QString::fromUtf8(kOutsideCylindersText)) return;
    Coordinate c = coordinateOf(sender);
    const auto number = static_cast<std::uint32_t>(textToInt(sender->text().toStdString(), 0));
    const bool outOfRange = !c.noDrive() && (number < c.lowest() || number > c.highest());
    if (outOfRange) {
        const char* format = sender == EdtCurCdr   ? "柱面号输入值 %1 超出范围(0 - %2)。"
                             : sender == EdtCurTrk ? "磁道号输入值 %1 超出范围(0 - %2)。"
                                                   : "扇区号输入值 %1 超出范围(1 - %2)。";
        AppService::current().MessageBox(
            QString::fromUtf8(format).arg(QString::fromStdString(signedText(number)),
                                          QString::fromStdString(signedText(c.highest()))),
            QString::fromUtf8(kRangeCaption), MessageIcon::Warning);
        sender->setFocus();
        exitRefused_ = true;
        return;
    }
    c.field = number;
    showUnsigned(sender, number);
    EdtCurChange();
}

void TFmMain::UpDnChangingEx(UpDown* sender, bool& /*allowChange*/, int /*newValue*/,
                             UpDownDirection direction) {
    // Only the direction counts: every press moves the field by one, whatever
    // the up-down's own range.
    Coordinate c = coordinateOf(sender);
    const bool up = direction == UpDownDirection::Up ||
                    (direction == UpDownDirection::None && sender->Position() == sender->Max());
    const bool down = direction == UpDownDirection::Down ||
                      (direction == UpDownDirection::None && sender->Position() == sender->Min());
    if (up) {
        c.field += 1u;
        if (c.field > c.highest()) c.field = c.highest();
    } else if (down) {
        if (c.field != c.lowest()) c.field -= 1u;
    }
    showUnsigned(c.edit, c.field);
    EdtCurChange();
}

void TFmMain::ReadStyleChange() {
    // Each assignment is an update of its own; a range the scroll bar refuses
    // stops here and leaves the rest undone.
    if (StlCdr->isChecked()) {
        SclBar->setMin(0);
        SclBar->setPosition(0);
        SclBar->setMax(cylinderModeScrollMax(state_));
    } else if (StlTrk->isChecked()) {
        SclBar->setMin(0);
        SclBar->setPosition(0);
        SclBar->setMax(headModeScrollMax(state_));
    } else {
        sectorWindow_ = 0;
        SclBar->setMin(kSectorModeScrollMin);
        SclBar->setMax(sectorModeScrollMax(driveSectors_));
    }
}

void TFmMain::BtnReadClick() {
    locate(state_.CurLba);
}

void TFmMain::goToSector(std::uint64_t lba) {
    locate(lba);
}

void TFmMain::GoToSectorOpen() {
    if (!FmGoTo) {
        FmGoTo = new GoToSectorDialog(this);
        FmGoTo->onGo = [this](const QString& text) { return GoToSectorText(text); };
    }
    FmGoTo->EdtGoTo->setText(QString::fromStdString(unsignedText(ViewLba)));
    FmGoTo->EdtGoTo->selectAll();
    FmGoTo->open();
    FmGoTo->EdtGoTo->setFocus();
}

bool TFmMain::GoToSectorText(const QString& text) {
    const Result<SectorAddress> address =
        parseSectorAddress(text.toStdString(), state_.BytesPerSector);
    QString why;
    if (!address) {
        why = QString::fromStdString(address.reason());
    } else if (ListDriver->ItemIndex() < 0) {
        why = QString::fromUtf8("没有选中的磁盘。");
    } else if (address->sector >= driveSectors_) {
        why = QStringLiteral("扇区号 %1 超出范围(0 - %2)。")
                  .arg(QString::fromStdString(unsignedText(address->sector)),
                       QString::fromStdString(unsignedText(driveSectors_ - 1)));
    }
    if (!why.isEmpty()) {
        AppService::current().MessageBox(why, QString::fromUtf8(kRangeCaption),
                                         MessageIcon::Warning);
        return false;
    }
    goToSector(address->sector);
    return true;
}

void TFmMain::locate(std::uint64_t target) {
    const std::uint64_t windowBefore = sectorWindow_;
    uncheckBrowseModes();
    ReadStyleChange();
    // The sector window moves to a target past the scroll bar's reach; a
    // target past the drive stands for its last sector.
    const std::uint64_t sectors = driveSectors_;
    sectorWindow_ = sectorWindowFor(target, sectors, windowBefore);
    const std::uint64_t shown = std::min(target, sectors == 0 ? 0 : sectors - 1);
    SclBar->setPosition(static_cast<std::int32_t>(
        std::min<std::uint64_t>(shown - sectorWindow_ + 1, kLargestScrollPosition)));
    if (ViewLba != sectorWindow_ + SclBar->Position() - 1u) SclBarChange();
}

void TFmMain::BtnSeekClick() {
    if (FmSeekDisk) FmSeekDisk->showModalFrom(state_.CurCylinder, state_.CurHead);
}

void TFmMain::enterPosition(const Chs& chs) {
    state_.CurCylinder = chs.cylinder;
    state_.CurHead = chs.head;
    state_.CurSector = chs.sector;
    EdtCurCdr->setText(unsignedField(chs.cylinder));
    EdtCurTrk->setText(unsignedField(chs.head));
    EdtCurStr->setText(unsignedField(chs.sector));
    EdtCurChange();
}

std::uint64_t TFmMain::driveSectors() const {
    const int index = ListDriver->ItemIndex();
    if (index < 0 || index >= kDriveCount) return 0;
    const unsigned n = Probe.ListToDrive[index];
    return selectedDriveOf(device_, n, Probe.DriveSlots[n]).sectors;
}

std::uint64_t TFmMain::reachableSectors() const {
    return driveSectors_;
}

void TFmMain::showSector(std::uint64_t lba, std::optional<SectorMark> mark) {
    if (lba >= reachableSectors()) {
        AppService::current().MessageBox(
            QString::fromUtf8(kUnreachableText).arg(QString::number(lba)),
            QString::fromUtf8(kRangeCaption), MessageIcon::Warning);
        return;
    }
    // A sector with an address is entered as if typed and located, so the
    // edits say it even when it is already in view; one after the whole
    // cylinders has none, and is gone to.
    if (lba < sectorsInCylinders(state_)) {
        enterPosition(LbaToChs(state_, lba));
        BtnRead->click();
    } else {
        goToSector(lba);
    }
    if (!mark || ViewLba != lba || mark->offset >= state_.BytesPerSector) return;
    // A hit that runs into the next sector is marked as far as this one goes.
    highlightFoundBytes(mark->offset, std::min(mark->length, state_.BytesPerSector - mark->offset));
}

void TFmMain::addListener(ShownSectorListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void TFmMain::removeListener(const ShownSectorListener* listener) {
    std::erase(listeners_, listener);
}

void TFmMain::detachSeekWindow(const SeekWindow* window) {
    if (FmSeekDisk == window) FmSeekDisk = nullptr;
}

void TFmMain::openFindWindow() {
    if (FmFind) FmFind->showFind();
}

void TFmMain::detachFindWindow(const FindWindow* window) {
    if (FmFind == window) FmFind = nullptr;
}

void TFmMain::highlightFoundBytes(std::uint32_t offsetInSector, std::uint32_t length) {
    Vst->setHighlight(offsetInSector, length);
}

void TFmMain::uncheckBrowseModes() {
    // Radio buttons cannot be unchecked while exclusive; no click follows.
    for (QRadioButton* mode : {StlCdr, StlTrk}) {
        const QSignalBlocker quiet(mode);
        mode->setAutoExclusive(false);
        mode->setChecked(false);
        mode->setAutoExclusive(true);
    }
}

void TFmMain::Label10DblClick() {
    AppService::current().MessageBox(QString::fromUtf8(kAboutText),
                                     QString::fromUtf8(kAboutCaption), MessageIcon::Warning);
}

// The accelerator leaves the focus where it is, so the exit check a mouse
// press would raise runs here: the typed value is located, or refused.
void TFmMain::locateByAccelerator() {
    if (focusedEdit_) {
        exitRefused_ = false;
        EdtCurEdit(focusedEdit_);
        if (std::exchange(exitRefused_, false)) return;
    }
    BtnRead->click();
}

// A press on a button that should have taken the focus, but did not because
// the exit check of the edit it came from gave the focus back, is dropped:
// no click follows a refused value.
bool TFmMain::dropsPressAfterFailedExit(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress || !event->spontaneous()) return false;
    const bool refused = std::exchange(exitRefused_, false);
    return refused && QApplication::focusWidget() != watched;
}

bool TFmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label10 && event->type() == QEvent::MouseButtonDblClick) {
        Label10DblClick();
        return true;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const PositionKey action = classifyPositionKey(key->key(), key->modifiers());
            if (action != PositionKey::Ignored) EdtKeyDown(edit, action);
        } else if (event->type() == QEvent::FocusIn) {
            focusedEdit_ = edit;
        } else if (event->type() == QEvent::FocusOut && focusedEdit_ == edit) {
            // Leaving for another control of this window runs the exit check;
            // the window losing activation (a message box, another window)
            // does not. An edit the focus only passed through on its way
            // back to a refusing edit never had it, and is not checked.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                reason != Qt::MenuBarFocusReason) {
                focusedEdit_ = nullptr;
                EdtCurEdit(edit);
            }
        }
        return false;
    }
    if (dropsPressAfterFailedExit(watched, event)) return true;
    return QWidget::eventFilter(watched, event);
}
