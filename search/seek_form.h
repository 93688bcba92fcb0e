#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "host/beside_host.h"
#include "platform/result/result.h"
#include "widgets/result_list_box.h"

class SeekTouchPoints;

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The search window: scans the selected drive for sectors that end with the
// boot signature, from the main window's cylinder and head, lists every hit
// and moves the main window to the hit the user selects. Made once, hidden;
// the main window's search button shows it modally. Closing only hides it:
// the hits and the last position survive until the next start.
//
// A scan runs inside BtnBeginClick and pumps events after every track, so the
// other handlers run nested inside it. Whether a scan has been started and not
// stopped is read from the start button's caption.
class TFmSeekDisk : public QDialog, public SeekWindow {
    Q_OBJECT

public:
    // Attaches itself to host (the main window) as its search window.
    explicit TFmSeekDisk(BesideHost& host, QWidget* parent = nullptr);
    ~TFmSeekDisk() override;

    // Writes the start fields, centres on the main window and runs modally
    // until closed.
    void showModalFrom(std::uint32_t cylinder, std::uint32_t head) override;

    // Handlers.
    void BtnExitClick();
    void BtnBeginClick();
    void LstBoxClick();
    // The close guard: refuses (returns false, after telling the user) while
    // the start button reads stop.
    bool FormClose();

    // Every close request ends here: the close box, Alt+F4 and BtnExitClick.
    // Inside a handler that pumps events (a scan) it is only noted, and
    // decided when that handler returns, as a modal loop does when it regains
    // control.
    void reject() override;

    // Controls, named as their object names.
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* EdtBgnCdr;
    QLineEdit* EdtBgnTrk;
    QPushButton* BtnBegin;
    QPushButton* BtnExit;
    QProgressBar* WorkBar;
    QLabel* Label5;
    QLabel* Label3;
    QLineEdit* EdtCurCdr;
    QLabel* Label4;
    QLineEdit* EdtCurTrk;
    ResultListBox* LstBox;

protected:
    // Neither button is the window's default or cancel button: Return and
    // Escape are no requests to the window. Return on a focused button is
    // the button's own.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    void centreOnMainWindow();
    void runScan(std::uint32_t cylinder, std::uint32_t head);
    // Reads on a thread of its own and hands what it found to touch here,
    // pumping events meanwhile; a failure, why the drive could no longer be
    // read, when that ended the scan.
    Result<void> scanOffThisThread(SeekTouchPoints& touch, std::uint32_t cylinder,
                                   std::uint32_t head);
    void enterPumpingHandler();
    void leavePumpingHandler();
    // After a scan that reached the last cylinder: a line after the hits
    // saying how many sectors lie after it, which the scan cannot reach.
    void noteSectorsPastCylinders();

    BesideHost& host_;
    bool StopRequested = false;
    std::optional<int> noteRow_;  // the list's row that is a note, not a hit
    // Handlers that pump events (a scan, the exit button), nested ones too:
    // while one runs, the modal loop has not regained control.
    int pumpingHandlers_ = 0;
    bool closePending_ = false;
};

inline constexpr char kSeekCaption[] = "系统标志扇区搜索";
inline constexpr char kStartCaption[] = "开始(&S)";
inline constexpr char kStopCaption[] = "停止(&S)";
inline constexpr char kExitCaption[] = "退出(&X)";
inline constexpr char kCloseGuardText[] = "请停止搜索后再关闭本窗口。";
inline constexpr char kCloseGuardCaption[] = "提示";
inline constexpr char kTrackUnreadableText[] = "柱面 %1 磁头 %2 读取失败，搜索已停止。\n%3";
inline constexpr char kTrackUnreadableCaption[] = "错误";
inline constexpr char kPastCylindersNote[] =
    "另有 %1 个扇区在最后一个整柱面之后，不属于任何柱面，本搜索读不到；"
    "查找窗口（Ctrl+F）或命令行 sectorview-cli scan 可以读到。";
