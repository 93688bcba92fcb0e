#pragma once

#include <cstdint>

#include "disk/chs.h"
#include "disk/drive_state.h"
#include "disk/sector_reader.h"

class QWidget;

// The search window as the main window opens it: modally, from a start
// cylinder and head.
class SeekWindow {
public:
    virtual ~SeekWindow() = default;
    virtual void showModalFrom(std::uint32_t cylinder, std::uint32_t head) = 0;
};

// The main window as the search window meets it: the drive to scan and the
// reader to scan it with, and one request back, to show a hit. The search
// window returns a position; moving the view is the main window's own work.
class SeekHost {
public:
    virtual ~SeekHost() = default;

    virtual DriveState& driveState() = 0;
    virtual const SectorReader& reader() const = 0;
    // Every sector of the drive, those after the last whole cylinder too.
    [[nodiscard]] virtual std::uint64_t driveSectors() const = 0;
    // Shows the sector at hit as if its coordinates had been typed into the
    // position edits and read.
    virtual void locate(const Chs& hit) = 0;
    // The window the search window is centred on and hands the keyboard back to.
    virtual QWidget* hostWindow() = 0;
    // The search window that the search button opens; detach forgets it only
    // while it is the one attached.
    virtual void attachSeekWindow(SeekWindow* window) = 0;
    virtual void detachSeekWindow(const SeekWindow* window) = 0;
};
