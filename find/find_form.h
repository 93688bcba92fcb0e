#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

#include "browser/find_window.h"
#include "disk/drive_state.h"
#include "disk/find_pattern.h"

class FindHitModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;

// The find window (查找): finds bytes given in hex or text in an encoding
// on the main window's drive, anywhere or at one offset of each sector, and
// lists the hits while it runs; clicking a hit shows its sector in the main
// window. Not modal: made once, hidden, shown by Ctrl+F in the main window.
//
// A find runs inside BtnBeginClick and pumps events after every read, so the
// other handlers run nested inside it. It reads a copy of the drive taken at
// its start, every sector of it, those after its whole cylinders too.
class TFmFind : public QWidget, public FindWindow {
    Q_OBJECT

public:
    // Attaches itself to host (the main window) as its find window.
    explicit TFmFind(FindHost& host, QWidget* parent = nullptr);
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

    // Controls, named as their object names.
    QListView* LstHits;
    QLabel* Label1;
    QLineEdit* EdtPattern;
    QLabel* Label2;
    QComboBox* CmbKind;
    QCheckBox* ChkIgnoreCase;
    QCheckBox* ChkAtOffset;
    QLineEdit* EdtAtOffset;
    QLabel* Label3;
    QLabel* Label5;
    QProgressBar* WorkBar;
    QLabel* LblStatus;
    QPushButton* BtnBegin;
    QPushButton* BtnExit;

protected:
    // Closing stops a running find; the window is only hidden.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    // The pattern of the fields, or why not (said in a box).
    [[nodiscard]] std::optional<FindPattern> patternOfFields();
    [[nodiscard]] bool offsetOfFields(std::optional<std::uint32_t>& at);
    void runFind(const FindPattern& pattern, std::optional<std::uint32_t> at);
    void refuse(const QString& why);

    FindHost& host_;
    FindHitModel* hitModel_;
    DriveState drive_;  // the drive the listed hits lie on
    std::uint32_t patternLength_ = 0;
    bool running_ = false;
    bool stopRequested_ = false;
};

inline constexpr char kFindCaption[] = "查找";
inline constexpr char kFindStartCaption[] = "开始(&S)";
inline constexpr char kFindStopCaption[] = "停止(&S)";
inline constexpr char kFindExitCaption[] = "退出(&X)";
