#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "disk/chs.h"
#include "disk/drive_state.h"
#include "disk/sector_reader.h"

// Where the scan meets the search window, called in this order per track:
// ShowScanPosition, (AddHit per hit and AddUnreadableSectors per range that
// ended, in the order of their sectors), PumpEvents, then StopRequested is
// read.
class ScanTouchPoints {
public:
    virtual ~ScanTouchPoints() = default;
    virtual void ShowScanPosition(std::uint32_t cylinder, std::uint32_t head) = 0;
    // A sector carrying the boot signature, by its cylinder, head and sector
    // (from 1). By default told as the search window's result line; a touch
    // point that writes hits its own way takes the numbers instead.
    virtual void AddHit(std::uint32_t cylinder, std::uint32_t head, std::uint32_t sector);
    // The hit's result line with the numbers it was made from, so that what
    // the line names is never read back from its text; by default the line.
    virtual void AddHitLine(const std::string& gbkLine, const Chs& hit) {
        static_cast<void>(hit);
        AddResultLine(gbkLine);
    }
    virtual void AddResultLine(const std::string& gbkLine) { static_cast<void>(gbkLine); }
    // A run of sectors that could not be read, told once the run has ended: at
    // the next sector read, at a run with another reason, or when the scan ends.
    virtual void AddUnreadableSectors(const UnreadableSectors& range) { static_cast<void>(range); }
    virtual void PumpEvents() = 0;  // handles pending events, never waits for new ones
    virtual bool& StopRequested() = 0;

private:
    std::string hitLine_;  // a hit's result line, its room kept from hit to hit
};

// Walks the drive track by track from (startCylinder, startHead): cylinders
// ascending, and in every cylinder the heads from startHead up. Tracks that
// lie one after another on the disk are read together, as many whole tracks
// as fit in the reader's preferred read size (one at least), with one ReadSectorsSalvaging call, at
// their 64-bit first sector, then tested one by one from memory; a run that fails without naming
// its unreadable sectors is read again track by track. Every sector that carries the boot signature
// is reported. A track that reads only in part is tested in the sectors that did read, and the scan
// goes on past those that did not; only a drive that cannot be read at all (gone, or no longer
// opening) ends it, setting StopRequested. Ends after the last track, after a pump that finds
// StopRequested set, or after such a failure. The geometry is read once at the start.
void ScanBootSignatures(const DriveState& state, const SectorReader& reader, ScanTouchPoints& touch,
                        std::uint32_t startCylinder, std::uint32_t startHead);

// True when a sector carries the boot signature 0x55 0xAA: at its bytes 510
// and 511, where a master boot record or a boot sector keeps it whatever the
// sector size, or as its last two bytes (the same place in a 512-byte sector).
[[nodiscard]] bool hasBootSignature(std::span<const std::uint8_t> sector);

// What a walk over the sectors after the last whole cylinder hands out, in
// the order of the sectors: each sector carrying the boot signature, and each
// range that could not be read.
class TailTouchPoints {
public:
    virtual ~TailTouchPoints() = default;
    virtual void AddTailHit(std::uint64_t lba) = 0;
    virtual void AddUnreadableSectors(const UnreadableSectors& range) = 0;
};

// Walks sectors first to last, which no track holds (they lie after the last
// whole cylinder), in runs of at most readBytes, testing each for the boot
// signature. Sectors that cannot be read are passed over and told; false
// when the drive cannot be read at all (it went), naming no range.
bool ScanSectorsPastCylinders(const DriveState& state, const SectorReader& reader,
                              std::uint64_t first, std::uint64_t last, TailTouchPoints& touch,
                              std::uint32_t readBytes = 1u << 20);
