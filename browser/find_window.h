#pragma once

#include <cstdint>

#include "disk/drive_state.h"
#include "platform/device_api.h"

class QWidget;

// The find window as the main window opens it: shown beside it, not modal.
class FindWindow {
public:
    virtual ~FindWindow() = default;
    virtual void showFind() = 0;
};

// The main window as the find window meets it: the drive to read and the
// device to read it through, and one request back, to show a hit.
class FindHost {
public:
    virtual ~FindHost() = default;

    // The selected drive; a find reads a copy of it, so that a drive picked
    // meanwhile does not change the drive a running find reads.
    virtual DriveState& driveState() = 0;
    virtual DeviceApi& device() = 0;
    // Every sector of the selected drive, those after its whole cylinders
    // too: a find reads them all, and a hit among them is shown as going to
    // a sector shows it.
    [[nodiscard]] virtual std::uint64_t driveSectors() const = 0;
    // Shows sector lba the way the position controls locate a sector, then
    // marks the found bytes in view: length bytes from offsetInSector, those
    // that lie in the sector.
    virtual void locateFound(std::uint64_t lba, std::uint32_t offsetInSector,
                             std::uint32_t length) = 0;
    // The window the find window is placed beside.
    virtual QWidget* hostWindow() = 0;
    // The find window that Ctrl+F opens; detach forgets it only while it is
    // the one attached.
    virtual void attachFindWindow(FindWindow* window) = 0;
    virtual void detachFindWindow(const FindWindow* window) = 0;
};
