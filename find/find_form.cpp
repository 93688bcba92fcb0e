#include "find/find_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstring>
#include <utility>

#include "find/background_find.h"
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

TFmFind::TFmFind(BesideHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    hitModel_ = new FindHitModel(this);
    newsTimer_ = new QTimer(this);
    newsTimer_->setInterval(static_cast<int>(FindFormTouchPoints::kDisplayIntervalMs));
    connect(newsTimer_, &QTimer::timeout, this, [this] { takeNews(); });
    buildLayout();
    // Closing the main window ends the program, whether or not this is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    host_.attachFindWindow(this);
}

// A find still running is stopped: one the disk holds in a read goes on
// alone until the read returns, owning all it uses.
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
    Result<FindPattern> made =
        kind <= 0 ? parseHexPattern(typed)
                  : encodeTextPattern(typed, kTextEncodings[kind - 1], ChkIgnoreCase->isChecked());
    if (!made) {
        refuse(QString::fromUtf8("查找内容无效：%1").arg(QString::fromStdString(made.reason())));
        return std::nullopt;
    }
    return std::move(made).value();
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
        if (!AppService::current().keepsInStep()) stopNow();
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
    stopRequested_ = false;
    BtnBegin->setText(QString::fromUtf8(kFindStopCaption));
    LblStatus->setText(QString::fromUtf8("正在查找…"));
    touch_ = std::make_unique<FindFormTouchPoints>(*hitModel_, *WorkBar);
    const bool inStep = AppService::current().keepsInStep();
    find_ = std::make_unique<BackgroundFind>(
        host_.device(), drive_, pattern, FindRequest{0, sectors - 1, at},
        FindFormTouchPoints::kMostListed,
        inStep ? BackgroundFind::Pace::InStep : BackgroundFind::Pace::Free);
    if (inStep) {
        runInStep();
    } else {
        newsTimer_->start();
    }
}

void TFmFind::runInStep() {
    // Ends only with the find's outcome: in step, the find tells every read.
    for (;;) {
        const FindNews news = find_->take(std::chrono::hours(24));
        touch_->show(news);
        if (news.outcome) {
            finish(*news.outcome, news.listFull);
            return;
        }
        for (std::uint64_t read = 0; read < news.reads; ++read) {
            AppService::current().ProcessMessages();
        }
        if (!host_.hostWindow()->isVisible()) stopRequested_ = true;
        if (stopRequested_) find_->stop();
    }
}

void TFmFind::takeNews() {
    if (!find_) return;
    const FindNews news = find_->take(std::chrono::milliseconds(0));
    touch_->show(news);
    if (news.outcome) {
        finish(*news.outcome, news.listFull);
        return;
    }
    // The main window closed: the program is ending.
    if (!host_.hostWindow()->isVisible()) stopNow();
}

void TFmFind::stopNow() {
    if (!find_) return;
    find_->stop();
    // What the find told before it was asked to stop is kept; a read it is
    // in, and what it finds there, no longer counts.
    FindNews news = find_->take(std::chrono::milliseconds(0));
    touch_->show(news);
    if (news.outcome) {
        finish(*news.outcome, news.listFull);
        return;
    }
    touch_->flush();
    FindOutcome stopped;
    stopped.end = FindEnd::Stopped;
    stopped.hits = touch_->listed();
    stopped.sectorsPassedOver = touch_->unreadable().sectors();
    finish(stopped, false);
}

void TFmFind::finish(const FindOutcome& outcome, bool listFull) {
    newsTimer_->stop();
    find_.reset();
    touch_->flush();
    running_ = false;
    BtnBegin->setText(QString::fromUtf8(kFindStartCaption));
    LblStatus->setText(outcomeText(outcome, listFull));
    // As the search window does: one box at the end says how many and where.
    const std::unique_ptr<FindFormTouchPoints> touch = std::move(touch_);
    if (!touch->unreadable().empty() && isVisible()) {
        AppService::current().MessageBox(touch->unreadable().text(drive_),
                                         QString::fromUtf8(kUnreadableSummaryCaption),
                                         MessageIcon::Warning);
    }
}

void TFmFind::BtnExitClick() {
    stopRequested_ = true;
    hide();
    if (!AppService::current().keepsInStep()) stopNow();
}

void TFmFind::closeEvent(QCloseEvent* event) {
    stopRequested_ = true;
    QWidget::closeEvent(event);
    // Hidden first, as after 退出: a find stopped by closing shows no box.
    hide();
    if (!AppService::current().keepsInStep()) stopNow();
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
    host_.showSector(hit.lba, SectorMark{hit.offset, patternLength_});
}
