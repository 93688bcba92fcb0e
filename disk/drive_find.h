#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "disk/drive_state.h"
#include "disk/pattern_matcher.h"
#include "disk/sector_reader.h"

// Where a find meets whoever shows it. Per read: AddHit for each hit and
// AddUnreadableSectors for each range that could not be read, in ascending
// order, then ShowProgress and PumpEvents. StopRequested is read after every
// hit and every pump.
class FindTouchPoints {
public:
    virtual ~FindTouchPoints() = default;
    // The sector the hit starts in and the byte of that sector it starts at.
    virtual void AddHit(std::uint64_t lba, std::uint32_t offsetInSector) = 0;
    // Sectors the find passed over because the disk would not give them.
    virtual void AddUnreadableSectors(const UnreadableSectors& range) = 0;
    // Bytes of the range read so far, of bytesTotal.
    virtual void ShowProgress(std::uint64_t bytesDone, std::uint64_t bytesTotal) = 0;
    virtual void PumpEvents() = 0;  // handles pending events, never waits for new ones
    virtual bool& StopRequested() = 0;
};

struct FindRequest {
    std::uint64_t firstSector = 0;
    std::uint64_t lastSector = 0;           // inclusive
    std::optional<std::uint32_t> atOffset;  // only hits that start at this byte of a sector
    std::uint64_t maxHits = 0;              // 0: every hit
    std::uint32_t readBytes = 1u << 20;     // per read, in whole sectors (at least one)
};

// Unreadable: a read failed as a whole (the drive went, or cannot say which
// sectors failed), and the find could not go on.
enum class FindEnd { Done, Stopped, MaxHits, Unreadable };

struct FindOutcome {
    FindEnd end = FindEnd::Done;
    std::uint64_t hits = 0;
    std::uint64_t sectorsPassedOver = 0;  // unreadable sectors the find went on past
    std::uint64_t unreadableSector = 0;   // with Unreadable: the first sector that failed
    std::string why;                      // with Unreadable: the device's reason
};

// Finds every occurrence of the matcher's pattern that lies wholly in the
// sectors firstSector to lastSector of the drive, overlapping ones and ones
// that cross sector and read boundaries included. Reads in runs of
// readBytes that start at multiples of it on the drive (the first run may be
// shorter), into one buffer held for the whole find; hits are handed out as
// found, never kept. A read that fails is read again sector by sector: the
// sectors the disk will not give are handed out as ranges (adjacent ones with
// the same reason joined), no hit spans them, and the find goes on past them,
// as a scan does. Only a drive that cannot say which sectors failed (it went)
// ends the find, naming where.
[[nodiscard]] FindOutcome FindOnDrive(const DriveState& state, const SectorReader& reader,
                                      const PatternMatcher& matcher, const FindRequest& request,
                                      FindTouchPoints& touch);
