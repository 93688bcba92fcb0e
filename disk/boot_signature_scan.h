#pragma once

#include <cstdint>
#include <string>

#include "disk/drive_state.h"
#include "disk/sector_reader.h"

// Where the scan meets the search window, called in this order per track:
// ShowScanPosition, (AddResultLine per hit), PumpEvents, then StopRequested is
// read.
class ScanTouchPoints {
public:
    virtual ~ScanTouchPoints() = default;
    virtual void ShowScanPosition(std::uint32_t cylinder, std::uint32_t head) = 0;
    virtual void AddResultLine(const std::string& gbkLine) = 0;
    virtual void PumpEvents() = 0;  // handles pending events, never waits for new ones
    virtual bool& StopRequested() = 0;
};

// Walks the drive track by track from (startCylinder, startHead): cylinders
// ascending, and in every cylinder the heads from startHead up. Each track is
// read whole with one ReadSectors call into one track buffer; every sector
// whose last two bytes are 0x55 0xAA is reported. Ends after the last track, after
// a pump that finds StopRequested set, or after a failed read (which sets
// StopRequested). The geometry is read once at the start.
void ScanBootSignatures(const DriveState& state, const SectorReader& reader, ScanTouchPoints& touch,
                        std::uint32_t startCylinder, std::uint32_t startHead);

// True when the sector ending at byte sectorEnd of a buffer of bufferSize
// bytes carries the boot signature. Sectors that do not lie wholly inside the
// buffer (a track whose 32-bit byte count wrapped) are never tested.
[[nodiscard]] bool hasBootSignature(const std::uint8_t* buffer, std::uint64_t bufferSize,
                                    std::uint64_t sectorEnd);
