#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "disk/drive_find.h"
#include "disk/drive_state.h"
#include "disk/find_pattern.h"
#include "host/beside_host.h"

class BackgroundFind;
class FindFormTouchPoints;
class FindHitModel;
struct FindNews;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QTimer;

// The find window (查找): finds bytes given in hex or text in an encoding
// on the main window's drive, anywhere or at one offset of each sector, and
// lists the hits while it runs; clicking a hit shows its sector in the main
// window. Not modal: made once, hidden, shown by Ctrl+F in the main window.
//
// A find reads a copy of the drive taken at its start, every sector of it,
// those after its whole cylinders too, on a thread of its own
// (BackgroundFind): BtnBeginClick starts it and returns, and a timer on the
// window's thread takes what it found in batches, so the window answers and
// repaints while the disk holds a read. Stop, 退出 and closing end it at once;
// a read the disk still holds is left to end by itself. Where the reads keep
// in step with the window (AppService::keepsInStep), the find runs inside
// BtnBeginClick instead, pumping events after every read.
class TFmFind : public QWidget, public FindWindow {
    Q_OBJECT

public:
    // Attaches itself to host (the main window) as its find window.
    explicit TFmFind(BesideHost& host, QWidget* parent = nullptr);
    ~TFmFind() override;

    // Shows the window, or raises it; its opener places it (beside the main
    // window).
    void showFind() override;

    // Handlers.
    void BtnBeginClick();  // starts a find, or stops the one running
    void BtnExitClick();   // stops a running find and hides the window
    void LstHitsClick();   // shows the selected hit in the main window

    [[nodiscard]] bool running() const { return running_; }
    [[nodiscard]] FindHitModel& hits() { return *hitModel_; }

protected:
    // Closing stops a running find; the window is only hidden.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    // The pattern of the fields, or why not (said in a box).
    [[nodiscard]] std::optional<FindPattern> patternOfFields();
    [[nodiscard]] bool offsetOfFields(std::optional<std::uint32_t>& at);
    void runFind(const FindPattern& pattern, std::optional<std::uint32_t> at);
    // Takes the find's news until it ends, pumping events after every read.
    void runInStep();
    // The timer's look at a find running free: its news, its end.
    void takeNews();
    // Stops a find running free now, with what it handed on so far.
    void stopNow();
    void finish(const FindOutcome& outcome, bool listFull);
    void refuse(const QString& why);

    // Controls, named as their object names.
    QListView* LstHits;
    QLabel* LblPattern;
    QLineEdit* EdtPattern;
    QLabel* LblKind;
    QComboBox* CmbKind;
    QCheckBox* ChkIgnoreCase;
    QCheckBox* ChkAtOffset;
    QLineEdit* EdtAtOffset;
    QLabel* LblAtOffsetTail;  // "处", after the offset: "在每个扇区的偏移 … 处"
    QLabel* LblProgress;
    QProgressBar* WorkBar;
    QLabel* LblStatus;
    QPushButton* BtnBegin;
    QPushButton* BtnExit;

    BesideHost& host_;
    FindHitModel* hitModel_;
    DriveState drive_;  // the drive the listed hits lie on
    std::uint32_t patternLength_ = 0;
    bool running_ = false;
    bool stopRequested_ = false;
    std::unique_ptr<BackgroundFind> find_;
    std::unique_ptr<FindFormTouchPoints> touch_;
    QTimer* newsTimer_;  // looks at a find running free
};

inline constexpr char kFindCaption[] = "查找";
inline constexpr char kFindStartCaption[] = "开始(&S)";
inline constexpr char kFindStopCaption[] = "停止(&S)";
inline constexpr char kFindExitCaption[] = "退出(&X)";
