/*
 * Serves tracks from one aligned buffer, which is refilled when the wanted sector lies outside the
 * held run. Each call may overwrite the buffer and the unreadable list, so a returned TrackBytes
 * is good only until the next call.
 */
#include "disk/track_runs.h"

#include <algorithm>
#include <new>

namespace {

// Direct reads and the page cache both want page-aligned buffers.
constexpr std::align_val_t kBufferAlignment{4096};

}  // namespace

void TrackRuns::AlignedFree::operator()(std::uint8_t* bytes) const {
    ::operator delete[](bytes, kBufferAlignment);
}

TrackRuns::TrackRuns(const SectorReader& reader, std::uint32_t sectorsPerTrack,
                     std::uint32_t bytesPerSector, std::uint32_t runBytes)
    : reader_(reader),
      sectorsPerTrack_(sectorsPerTrack),
      trackBytes_(sectorsPerTrack * bytesPerSector) {
    // A track whose size wraps in 32 bits is read alone, as its own read
    // asks for the wrapped count.
    const bool wraps = std::uint64_t{sectorsPerTrack} * bytesPerSector != trackBytes_;
    // For example, 63 sectors of 512 bytes make 32256-byte tracks, and a runBytes of 1048576 holds
    // 32 of them.
    tracksPerRun_ =
        wraps || trackBytes_ == 0 ? 1 : std::max<std::uint32_t>(1, runBytes / trackBytes_);
    const std::size_t bytes = std::max<std::size_t>(1, std::size_t{tracksPerRun_} * trackBytes_);
    buffer_.reset(static_cast<std::uint8_t*>(::operator new[](bytes, kBufferAlignment)));
}

TrackBytes TrackRuns::track(std::uint64_t firstSector, std::uint64_t adjacentTracks) {
    const bool held = firstSector >= runFirst_ && firstSector < runEnd_;
    if (held && trackByTrack_) {
        const int ok =
            reader_.ReadSectorsSalvaging(firstSector, sectorsPerTrack_, buffer_.get(), unreadable_);
        return {ok, buffer_.get(), &unreadable_};
    }
    if (!held) {
        const auto tracks =
            static_cast<std::uint32_t>(std::clamp<std::uint64_t>(adjacentTracks, 1, tracksPerRun_));
        runFirst_ = firstSector;
        runEnd_ = firstSector + std::uint64_t{tracks} * sectorsPerTrack_;
        runOk_ = reader_.ReadSectorsSalvaging(firstSector, tracks * sectorsPerTrack_, buffer_.get(),
                                              unreadable_);
        // A single track is not retried, as that would repeat the same read. Otherwise the nested
        // call finds the run held and rereads just its own track into the front of the buffer.
        trackByTrack_ = runOk_ == 0 && unreadable_.empty() && tracks > 1;
        if (trackByTrack_) return track(firstSector, adjacentTracks);
    }
    // Whole tracks into the run, then bytes: 126 sectors in, at 63 per track, is track 2, byte
    // 64512 for 512-byte sectors.
    const std::uint64_t offset =
        sectorsPerTrack_ == 0 ? 0 : (firstSector - runFirst_) / sectorsPerTrack_ * trackBytes_;
    return {runOk_, buffer_.get() + offset, &unreadable_};
}
