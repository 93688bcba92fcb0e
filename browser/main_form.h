#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "browser/position_keys.h"
#include "browser/seek_window.h"
#include "browser/view_host.h"
#include "disk/drive_probe.h"
#include "disk/drive_state.h"
#include "disk/hex_row.h"
#include "disk/sector_reader.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class ClickListBox;
class HexGrid;
class StrictScrollBar;
class UpDown;
enum class UpDownDirection;

// The main window: the drive list and information panel, the hex view of one
// sector, the scroll bar that moves through the drive, and the position
// controls. Its handlers carry the browser's logic; the disk work is the
// core's (probe, reader, rows).
class TFmMain : public QWidget, public SeekHost, public ViewHost {
    Q_OBJECT

public:
    // Builds the window, probes the drives and, when one answers, shows the
    // first sector of the first one.
    TFmMain(DeviceApi& device, DriveState& state = theDriveState(), QWidget* parent = nullptr);
    ~TFmMain() override;

    // Handlers.
    void ListDriverClick();
    QString VstGetText(const HexRow* row, int column) const;
    void BtnExitClick();
    void EdtCurChange();
    void SclBarChange();
    void Label10DblClick();
    void EdtKeyDown(QLineEdit* sender, PositionKey key);
    void EdtCurEdit(QLineEdit* sender);
    void UpDnChangingEx(UpDown* sender, bool& allowChange, int newValue, UpDownDirection direction);
    void ReadStyleChange();
    void BtnReadClick();
    void BtnSeekClick();

    // Plain operations.
    void EnumerateDrives();
    [[nodiscard]] int ReadSectors(std::uint64_t lba, std::uint32_t count,
                                  std::uint8_t* buffer) const;
    // The search window's view of this window: the drive record and the
    // reader behind ReadSectors for its scan, and the move to a hit.
    DriveState& driveState() override { return state_; }
    const SectorReader& reader() const override { return reader_; }
    void locate(const Chs& hit) override;
    QWidget* hostWindow() override { return window(); }
    void attachSeekWindow(SeekWindow* window) override { FmSeekDisk = window; }
    void detachSeekWindow(const SeekWindow* window) override;

    // The windows beside this one see it as their ViewHost.
    const DriveState& shownDrive() const override { return state_; }
    std::uint64_t driveSectors() const override;
    std::uint64_t reachableSectors() const override;
    std::uint64_t sectorInView() const override { return ViewLba; }
    const std::vector<std::uint8_t>& bytesInView() const override { return bytesInView_; }
    HexGrid& hexView() override { return *Vst; }
    void showSector(std::uint64_t lba) override;
    void addListener(ShownSectorListener* listener) override;
    void removeListener(const ShownSectorListener* listener) override;
    void addViewCommand(const QString& caption, const QKeySequence& shortcut,
                        std::function<void()> open) override;
    // The hex view's context menu, as the right button and the Menu key open it.
    QMenu* HexViewMenu;

    std::uint64_t ViewLba = 0;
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
    UpDown* UpDnCdr;
    UpDown* UpDnTrk;
    UpDown* UpDnStr;
    QLabel* Label10;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One of the three position coordinates and what belongs to it.
    struct Coordinate {
        QLineEdit* edit;
        std::uint32_t& field;
        std::uint32_t count;  // the drive's cylinders, heads or sectors per track
        bool isSector;        // sectors count from 1, cylinders and heads from 0

        std::uint32_t lowest() const { return isSector ? 1u : 0u; }
        std::uint32_t highest() const { return isSector ? count : count - 1u; }
    };
    Coordinate coordinateOf(const QObject* control);
    bool dropsPressAfterFailedExit(QObject* watched, QEvent* event);

    // Makes chs the current position and writes it into the position edits,
    // which EdtCurChange then reads back.
    void enterPosition(const Chs& chs);
    void buildLayout();
    void uncheckBrowseModes();
    void buildHexView();
    void tellSectorShown();

    DriveState& state_;
    std::uint64_t sectorWindow_ = 0;    // sector mode's position P shows sector window + P − 1
    bool exitRefused_ = false;          // the last exit check gave the focus back
    QLineEdit* focusedEdit_ = nullptr;  // the position edit that holds the focus
    SectorReader reader_;
    DeviceApi& device_;
    std::vector<std::uint8_t> bytesInView_;
    std::vector<ShownSectorListener*> listeners_;
};

inline constexpr char kMainCaption[] = "磁盘扇区数据浏览工具";
inline constexpr char kReadFailedText[] = "磁盘分区不存在！";
inline constexpr char kReadFailedCaption[] = "错误";
inline constexpr char kKeyRefusedText[] = "输入错误";
inline constexpr char kRangeCaption[] = "提示";
// The about box: who made the program, and when.
inline constexpr char kAboutText[] =
    "磁盘扇区数据浏览工具 SectorView\n由 SectorView 开发者编写，2026 年。";
inline constexpr char kAboutCaption[] = "信息";
inline constexpr char kUnreachableText[] = "扇区 %1 在最后一个整柱面之后，主窗口不能显示它。";
