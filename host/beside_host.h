#pragma once

#include <QKeySequence>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "disk/drive_state.h"
#include "disk/sector_reader.h"
#include "platform/device_api.h"

class HexGrid;
class QWidget;

// The search window as the main window opens it: modally, from a start
// cylinder and head.
class SeekWindow {
public:
    virtual ~SeekWindow() = default;
    virtual void showModalFrom(std::uint32_t cylinder, std::uint32_t head) = 0;
};

// The find window as the main window opens it: shown beside it, not modal.
class FindWindow {
public:
    virtual ~FindWindow() = default;
    virtual void showFind() = 0;
};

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

// Bytes of a sector to mark once it is shown: length bytes from offset,
// those that lie in the sector.
struct SectorMark {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// The main window as every window beside it meets it (the search, the find,
// what a sector is, the partition map): the drive and how to read it, the
// sector in view, the hex view to mark bytes in, and one way back, to show a
// sector. Everything is used on the window's thread; a window that reads on
// a thread of its own takes copies (the drive, the device, which lives as
// long as the program).
class BesideHost {
public:
    virtual ~BesideHost() = default;

    // The selected drive, with the position in view. A window that reads for
    // long copies it, so that a drive picked meanwhile changes nothing.
    [[nodiscard]] virtual const DriveState& driveState() const = 0;
    virtual DeviceApi& device() = 0;
    // The reader behind the hex view, over driveState().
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
    // The window the others are placed beside or centred on, and hand the
    // keyboard back to.
    virtual QWidget* hostWindow() = 0;

    // Shows sector lba as if its cylinder, head and sector had been typed
    // into the position edits and located (a sector after the whole
    // cylinders as going to it does), then marks mark in it. A sector the
    // main window cannot reach is refused, with a box.
    virtual void showSector(std::uint64_t lba, std::optional<SectorMark> mark) = 0;

    virtual void addListener(ShownSectorListener* listener) = 0;
    virtual void removeListener(const ShownSectorListener* listener) = 0;
    // An entry of the hex view's context menu, opening a window beside this
    // one; its shortcut works anywhere in the main window.
    virtual void addViewCommand(const QString& caption, const QKeySequence& shortcut,
                                std::function<void()> open) = 0;

    // The search window its search button opens and the find window Ctrl+F
    // opens; detach forgets one only while it is the one attached.
    virtual void attachSeekWindow(SeekWindow* window) = 0;
    virtual void detachSeekWindow(const SeekWindow* window) = 0;
    virtual void attachFindWindow(FindWindow* window) = 0;
    virtual void detachFindWindow(const FindWindow* window) = 0;
};
