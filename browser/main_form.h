#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "disk/drive_probe.h"
#include "disk/drive_state.h"
#include "disk/hex_row.h"
#include "disk/sector_reader.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ClickListBox;
class HexGrid;
class StrictScrollBar;
class UpDown;

// The search window as the main window opens it: modally, from a start
// cylinder and head.
class SeekWindow {
public:
    virtual ~SeekWindow() = default;
    virtual void ShowModalFrom(std::uint32_t cylinder, std::uint32_t head) = 0;
};

// The main window: the drive list and information panel, the hex view of one
// sector, the scroll bar that moves through the drive, and the position
// controls. Its handlers carry the browser's logic; the disk work is the
// core's (probe, reader, rows).
class TFmMain : public QWidget {
    Q_OBJECT

public:
    // Builds the window, probes the drives and, when one answers, shows the
    // first sector of the first one.
    TFmMain(DeviceApi& device, DriveState& state = TheDriveState(), QWidget* parent = nullptr);
    ~TFmMain() override;

    // Handlers.
    void ListDriverClick();
    QString VstGetText(const HexRow* row, int column) const;
    void BtnExitClick();
    void EdtCurChange();
    void SclBarChange();
    void Label10DblClick();
    void ReadStyleChange();
    void BtnReadClick();
    void BtnSeekClick();

    // Plain operations.
    void EnumerateDrives();
    [[nodiscard]] int ReadSectors(std::uint32_t lba, std::uint32_t count,
                                  std::uint8_t* buffer) const;

    std::uint32_t ViewLba = 0;
    SeekWindow* FmSeekDisk = nullptr;  // set by the search window when it is made
    ProbeResults Probe;                // DriveSlots and ListToDrive

    // Controls, named as their object names.
    QFrame* Panel1;
    HexGrid* Vst;
    StrictScrollBar* SclBar;
    QFrame* Panel3;
    QGroupBox* GroupBox3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label9;
    QLineEdit* EdtCurCdr;
    QLineEdit* EdtCurTrk;
    QLineEdit* EdtCurStr;
    QLabel* EdtCurPos;
    QGroupBox* GroupBox2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* DrvCylinders;
    QLabel* DrvTracks;
    QLabel* DrvSectors;
    QLabel* DrvBytesPerSector;
    QLabel* DrvSizeGBytes;
    QLabel* DrvSize;
    ClickListBox* ListDriver;
    QPushButton* BtnExit;
    QPushButton* BtnSeek;
    QPushButton* BtnRead;
    QGroupBox* GroupBox1;
    QRadioButton* StlCdr;
    QRadioButton* StlTrk;
    QWidget* UpDnCdr;
    QWidget* UpDnTrk;
    QWidget* UpDnStr;
    QLabel* Label10;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void uncheckBrowseModes();
    void buildHexView();
    void setTabOrder(std::initializer_list<QWidget*> order);

    DriveState& state_;
    SectorReader reader_;
    DeviceApi& device_;
};

inline constexpr char kMainCaption[] = "磁盘扇区数据浏览工具";
inline constexpr char kReadFailedText[] = "磁盘分区不存在！";
inline constexpr char kReadFailedCaption[] = "错误";
