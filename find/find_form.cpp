#include "find/find_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <cstring>

#include "disk/drive_find.h"
#include "disk/pattern_matcher.h"
#include "disk/sector_reader.h"
#include "find/find_hit_model.h"
#include "find/find_touch_points.h"
#include "widgets/app_service.h"

namespace {

// CmbKind's entries: hex first, then text in each encoding.
constexpr TextEncoding kTextEncodings[] = {TextEncoding::Utf8, TextEncoding::Utf16Le,
                                           TextEncoding::Gbk, TextEncoding::Latin1};

QString endText(const FindOutcome& outcome, bool listFull) {
    const QString hits = QString::number(outcome.hits);
    switch (outcome.end) {
        case FindEnd::Unreadable:
            return QString::fromUtf8("扇区 %1 读取失败，查找已停止；找到 %2 处。%3")
                .arg(QString::number(outcome.unreadableSector), hits,
                     QString::fromStdString(outcome.why));
        case FindEnd::Stopped:
            return listFull ? QString::fromUtf8("列表已满，查找已停止；找到 %1 处。").arg(hits)
                            : QString::fromUtf8("查找已停止；找到 %1 处。").arg(hits);
        case FindEnd::MaxHits:
        case FindEnd::Done:
            break;
    }
    return QString::fromUtf8("查找完成；找到 %1 处。").arg(hits);
}

// The end, then the sectors the find passed over.
QString outcomeText(const FindOutcome& outcome, bool listFull) {
    if (outcome.sectorsPassedOver == 0) return endText(outcome, listFull);
    return endText(outcome, listFull) +
           QString::fromUtf8("%1 个扇区无法读取，已跳过。").arg(outcome.sectorsPassedOver);
}

}  // namespace

TFmFind::TFmFind(FindHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    hitModel_ = new FindHitModel(this);
    buildLayout();
    // Closing the main window ends the program, whether or not this is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    host_.attachFindWindow(this);
}

TFmFind::~TFmFind() {
    host_.detachFindWindow(this);
}

void TFmFind::showFind() {
    show();
    raise();
    activateWindow();
    EdtPattern->setFocus();
}

void TFmFind::refuse(const QString& why) {
    AppService::current().MessageBox(why, QString::fromUtf8("提示"), MessageIcon::Warning);
}

std::optional<FindPattern> TFmFind::patternOfFields() {
    const int kind = CmbKind->currentIndex();
    const std::string typed = EdtPattern->text().toStdString();
    const PatternOrError made =
        kind <= 0 ? parseHexPattern(typed)
                  : encodeTextPattern(typed, kTextEncodings[kind - 1], ChkIgnoreCase->isChecked());
    if (!made.pattern) {
        refuse(QString::fromUtf8("查找内容无效：%1").arg(QString::fromStdString(made.error)));
    }
    return made.pattern;
}

bool TFmFind::offsetOfFields(std::optional<std::uint32_t>& at) {
    at.reset();
    if (!ChkAtOffset->isChecked()) return true;
    const std::uint32_t sectorBytes = host_.driveState().BytesPerSector;
    bool number = false;
    const uint offset = EdtAtOffset->text().trimmed().toUInt(&number, 0);
    if (!number || offset >= sectorBytes) {
        refuse(QString::fromUtf8("扇区内偏移须为 0 - %1。").arg(std::int64_t{sectorBytes} - 1));
        return false;
    }
    at = offset;
    return true;
}

void TFmFind::BtnBeginClick() {
    if (running_) {
        stopRequested_ = true;
        return;
    }
    const auto pattern = patternOfFields();
    std::optional<std::uint32_t> at;
    if (!pattern || !offsetOfFields(at)) return;
    runFind(*pattern, at);
}

void TFmFind::runFind(const FindPattern& pattern, std::optional<std::uint32_t> at) {
    drive_ = host_.driveState();
    patternLength_ = static_cast<std::uint32_t>(pattern.size());
    hitModel_->restart(drive_);
    WorkBar->setValue(0);
    const std::uint64_t sectors = host_.driveSectors();
    if (sectors == 0) return;

    running_ = true;
    BtnBegin->setText(QString::fromUtf8(kFindStopCaption));
    LblStatus->setText(QString::fromUtf8("正在查找…"));
    const SectorReader reader(host_.device(), drive_);
    const PatternMatcher matcher(pattern);
    FindFormTouchPoints touch(*hitModel_, *WorkBar, *host_.hostWindow(), stopRequested_);
    const FindOutcome outcome = FindOnDrive(drive_, reader, matcher, {0, sectors - 1, at}, touch);
    touch.flush();
    running_ = false;
    BtnBegin->setText(QString::fromUtf8(kFindStartCaption));
    LblStatus->setText(outcomeText(outcome, touch.listFull()));
    // As the search window does: one box at the end says how many and where.
    if (!touch.unreadable().empty() && isVisible()) {
        AppService::current().MessageBox(touch.unreadable().text(drive_),
                                         QString::fromUtf8(kUnreadableSummaryCaption),
                                         MessageIcon::Warning);
    }
}

void TFmFind::BtnExitClick() {
    stopRequested_ = true;
    hide();
}

void TFmFind::closeEvent(QCloseEvent* event) {
    stopRequested_ = true;
    QWidget::closeEvent(event);
}

void TFmFind::LstHitsClick() {
    const QModelIndex current = LstHits->currentIndex();
    if (!current.isValid()) return;
    // The hits lie on the drive that was searched, which need not be the
    // one the main window shows now.
    if (std::strcmp(host_.driveState().DevicePath, drive_.DevicePath) != 0) {
        LblStatus->setText(QString::fromUtf8("这些结果属于另一个磁盘。"));
        return;
    }
    const FindHitModel::Hit& hit = hitModel_->hit(current.row());
    host_.locateFound(hit.lba, hit.offset, patternLength_);
}
