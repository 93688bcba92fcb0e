#pragma once

#include <QKeySequence>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "disk/drive_state.h"
#include "disk/sector_reader.h"

class HexGrid;
class QWidget;

// What a window beside the main one hears of it: each sector shown, and each
// drive selected.
class ShownSectorListener {
public:
    virtual ~ShownSectorListener() = default;
    // After every refresh of the hex view: the sector in view and its bytes,
    // empty when it could not be read.
    virtual void sectorShown(std::uint64_t lba, const std::vector<std::uint8_t>& bytes) = 0;
    // A drive was selected; its first sector is shown next.
    virtual void driveSelected() = 0;
};

// The main window as the windows beside it (what a sector is, the partition
// map) meet it: the drive and the sector in view, the hex view to mark bytes
// in, and one request back, to show a sector as locating does.
class ViewHost {
public:
    virtual ~ViewHost() = default;

    [[nodiscard]] virtual const DriveState& shownDrive() const = 0;
    [[nodiscard]] virtual const SectorReader& reader() const = 0;
    // Every sector of the selected drive, those after its whole cylinders too.
    [[nodiscard]] virtual std::uint64_t driveSectors() const = 0;
    // Every sector the main window can show: the whole drive, those after its
    // whole cylinders reached as going to a sector reaches them.
    [[nodiscard]] virtual std::uint64_t reachableSectors() const = 0;
    [[nodiscard]] virtual std::uint64_t sectorInView() const = 0;
    // The bytes of the sector in view, as read; empty when the read failed.
    [[nodiscard]] virtual const std::vector<std::uint8_t>& bytesInView() const = 0;
    virtual HexGrid& hexView() = 0;
    virtual QWidget* hostWindow() = 0;
    // Shows sector lba as if its cylinder, head and sector had been typed and
    // located; a sector past the whole cylinders is refused, with a box.
    virtual void showSector(std::uint64_t lba) = 0;

    virtual void addListener(ShownSectorListener* listener) = 0;
    virtual void removeListener(const ShownSectorListener* listener) = 0;

    // An entry of the hex view's context menu, opening a window beside this
    // one; its shortcut works anywhere in the main window.
    virtual void addViewCommand(const QString& caption, const QKeySequence& shortcut,
                                std::function<void()> open) = 0;
};
