#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "disk/sector_reader.h"

// One track as the scan tests it: ok as ReadSectorsSalvaging returns it, the
// track's bytes, and the unreadable sectors of the read that held it (in
// absolute sectors, possibly reaching into other tracks of the same run).
struct TrackBytes {
    int ok = 0;
    const std::uint8_t* bytes = nullptr;
    const std::vector<UnreadableSectors>* unreadable = nullptr;
};

// Reads a run of whole, adjacent tracks into one aligned buffer with one
// ReadSectorsSalvaging call, and hands the tracks out from memory. A run that
// fails without saying which sectors did (a drive gone, a short read) is read
// again track by track, so such a failure ends at the very track it hits.
class TrackRuns {
public:
    // Runs hold as many whole tracks as fit in runBytes, and at least one.
    TrackRuns(const SectorReader& reader, std::uint32_t sectorsPerTrack,
              std::uint32_t bytesPerSector, std::uint32_t runBytes);

    // The track starting at firstSector. adjacentTracks counts it and the
    // tracks the scan visits right after it that follow it on the disk.
    [[nodiscard]] TrackBytes track(std::uint64_t firstSector, std::uint64_t adjacentTracks);

    // Tracks one read holds at most.
    [[nodiscard]] std::uint32_t tracksPerRun() const { return tracksPerRun_; }

private:
    struct AlignedFree {
        void operator()(std::uint8_t* bytes) const;
    };

    const SectorReader& reader_;
    std::uint32_t sectorsPerTrack_;
    std::uint32_t trackBytes_;  // wraps as the read's own 32-bit byte count does
    std::uint32_t tracksPerRun_;
    std::unique_ptr<std::uint8_t[], AlignedFree> buffer_;
    std::vector<UnreadableSectors> unreadable_;
    int runOk_ = 0;
    std::uint64_t runFirst_ = 0;  // the run's first sector
    std::uint64_t runEnd_ = 0;    // one past its last; runFirst_ == runEnd_ for none
    bool trackByTrack_ = false;   // the run failed as a whole
};
