#pragma once

#include <QWidget>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "browser/drive_description.h"
#include "browser/main_form_texts.h"
#include "browser/position_keys.h"
#include "disk/chs.h"
#include "disk/drive_probe.h"
#include "disk/drive_state.h"
#include "disk/hex_row.h"
#include "disk/latest_sector_read.h"
#include "disk/sector_reader.h"
#include "host/beside_host.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class ClickListBox;
class GoToSectorDialog;
class HexGrid;
class StrictScrollBar;
class UpDown;
enum class UpDownDirection;

// The main window: the drive list and information panel, the hex view of one
// sector, the scroll bar that moves through the drive, and the position
// controls. Its handlers carry the browser's logic; the disk work is the
// core's (probe, reader, rows).
class TFmMain : public QWidget, public BesideHost {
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

    // Ctrl+G: the 转到扇区 window, and what its 转到 does with the text typed:
    // goes to the sector, or says why not (false).
    void GoToSectorOpen();
    bool GoToSectorText(const QString& text);
    // Shows absolute sector lba as locating does, in sector mode; a sector
    // after the last whole cylinder too. Other windows jump through it.
    void goToSector(std::uint64_t lba);

    // Gives each item of the drive list a tooltip and an accessible
    // description saying which disk it is (drive_description.h); factsOf
    // answers for a device path.
    void describeDrives(const std::function<DriveFacts(const char* devicePath)>& factsOf);

    // Disks plugged in and pulled out while the window is open: drive n is
    // probed and listed after the others (or listed again where it was), or
    // marked gone. No item moves and no drive changes its number.
    void addDrive(unsigned n);
    void markDriveGone(unsigned n);

    // Plain operations.
    void EnumerateDrives();
    [[nodiscard]] int ReadSectors(std::uint64_t lba, std::uint32_t count,
                                  std::uint8_t* buffer) const;
    // The windows beside this one see it as their BesideHost.
    const DriveState& driveState() const override { return state_; }
    DeviceApi& device() override { return device_; }
    const SectorReader& reader() const override { return reader_; }
    std::uint64_t driveSectors() const override;
    std::uint64_t reachableSectors() const override;
    std::uint64_t sectorInView() const override { return ViewLba; }
    const std::vector<std::uint8_t>& bytesInView() const override { return bytesInView_; }
    HexGrid& hexView() override { return *Vst; }
    QWidget* hostWindow() override { return window(); }
    void showSector(std::uint64_t lba, std::optional<SectorMark> mark) override;
    void addListener(ShownSectorListener* listener) override;
    void removeListener(const ShownSectorListener* listener) override;
    void addViewCommand(const QString& caption, const QKeySequence& shortcut,
                        std::function<void()> open) override;
    void attachSeekWindow(SeekWindow* window) override { FmSeekDisk = window; }
    void detachSeekWindow(const SeekWindow* window) override;
    void attachFindWindow(FindWindow* window) override { FmFind = window; }
    void detachFindWindow(const FindWindow* window) override;
    void openFindWindow();
    // Marks length bytes from offsetInSector of the sector in view as found;
    // the one place the hex view's highlight is asked for.
    void highlightFoundBytes(std::uint32_t offsetInSector, std::uint32_t length);

    // The hex view's context menu, as the right button and the Menu key open it.
    QMenu* HexViewMenu;

    std::uint64_t ViewLba = 0;
    SeekWindow* FmSeekDisk = nullptr;    // set by the search window when it is made
    FindWindow* FmFind = nullptr;        // set by the find window when it is made
    GoToSectorDialog* FmGoTo = nullptr;  // made at the first Ctrl+G
    ProbeResults Probe;                  // DriveSlots and ListToDrive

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

        // Without a drive there is nothing to check against: the field
        // stays at its lowest value and every value passes.
        bool noDrive() const { return count == 0; }
        std::uint32_t lowest() const { return isSector ? 1u : 0u; }
        std::uint32_t highest() const {
            if (noDrive()) return lowest();
            return isSector ? count : count - 1u;
        }
    };
    Coordinate coordinateOf(const QObject* control);
    bool dropsPressAfterFailedExit(QObject* watched, QEvent* event);
    void locate(std::uint64_t target);
    bool showsOutsideCylinders() const;
    void showPosition();
    int listPositionOf(unsigned drive) const;
    void locateByAccelerator();

    // Makes chs the current position and writes it into the position edits,
    // which EdtCurChange then reads back.
    void enterPosition(const Chs& chs);
    void buildLayout();
    void uncheckBrowseModes();
    void buildHexView();
    void tellSectorShown();
    // The sector read for the view, or why it could not be read (a box).
    void showSectorRead(LatestSectorRead::Reply reply);
    // A sector that came after the view stopped waiting, if still wanted.
    void showLateSector();

    // How long the view waits for a sector before it lets the window go on.
    static constexpr std::chrono::milliseconds kReadPatience{100};

    DriveState& state_;
    std::uint64_t sectorWindow_ = 0;    // sector mode's position P shows sector window + P − 1
    std::uint64_t driveSectors_ = 0;    // every sector, those after the last whole cylinder too
    bool exitRefused_ = false;          // the last exit check gave the focus back
    QLineEdit* focusedEdit_ = nullptr;  // the position edit that holds the focus
    SectorReader reader_;
    DeviceApi& device_;
    std::vector<std::uint8_t> bytesInView_;
    std::vector<ShownSectorListener*> listeners_;
    std::unique_ptr<LatestSectorRead> sectorRead_;
};
