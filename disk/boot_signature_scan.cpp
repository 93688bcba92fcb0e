#include "disk/boot_signature_scan.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "disk/result_line.h"
#include "disk/track_runs.h"

namespace {

constexpr std::size_t kSignatureOffset = 510;

bool signatureAt(std::span<const std::uint8_t> sector, std::size_t offset) {
    return offset + 2 <= sector.size() && sector[offset] == 0x55 && sector[offset + 1] == 0xAA;
}

}  // namespace

void ScanTouchPoints::AddHit(std::uint32_t cylinder, std::uint32_t head, std::uint32_t sector) {
    FormatResultLineInto(hitLine_, cylinder, head, sector);
    AddHitLine(hitLine_, Chs{cylinder, head, sector});
}

bool hasBootSignature(std::span<const std::uint8_t> sector) {
    return signatureAt(sector, kSignatureOffset) ||
           (sector.size() >= 2 && signatureAt(sector, sector.size() - 2));
}

namespace {

// Joins unreadable sectors into ranges across tracks and tells each range
// once it has ended.
class UnreadableRuns {
public:
    explicit UnreadableRuns(ScanTouchPoints& touch) : touch_(touch) {}

    void add(std::uint64_t sector, const std::string& reason) {
        if (pending_ && pending_->last + 1 == sector && pending_->reason == reason) {
            pending_->last = sector;
            return;
        }
        flush();
        pending_ = UnreadableSectors{sector, sector, reason};
    }
    void flush() {
        if (pending_) touch_.AddUnreadableSectors(*pending_);
        pending_.reset();
    }

private:
    ScanTouchPoints& touch_;
    std::optional<UnreadableSectors> pending_;
};

// The range of unreadable holding sector, if any; unreadable is in order.
const UnreadableSectors* rangeHolding(const std::vector<UnreadableSectors>& unreadable,
                                      std::uint64_t sector) {
    for (const auto& range : unreadable) {
        if (range.first <= sector && sector <= range.last) return &range;
    }
    return nullptr;
}

}  // namespace

void ScanBootSignatures(const DriveState& state, const SectorReader& reader, ScanTouchPoints& touch,
                        std::uint32_t startCylinder, std::uint32_t startHead) {
    const std::uint32_t cylinders = state.Cylinders;
    const std::uint32_t heads = state.TracksPerCylinder;
    const std::uint32_t sectorsPerTrack = state.SectorsPerTrack;
    const std::uint32_t bytesPerSector = state.BytesPerSector;

    // The read asks for the same 32-bit byte count, so it never overruns the
    // buffer even when the product wraps.
    const std::uint32_t trackBytes = sectorsPerTrack * bytesPerSector;
    const std::uint64_t sectorsInBuffer =
        bytesPerSector == 0 ? 0
                            : std::min<std::uint64_t>(sectorsPerTrack, trackBytes / bytesPerSector);

    bool& stopRequested = touch.StopRequested();
    stopRequested = false;
    // No head from startHead up exists in any cylinder: nothing would be
    // read or pumped, and walking up to 2^32 empty cylinders would only
    // freeze the window.
    if (startHead >= heads) return;
    UnreadableRuns runs(touch);
    TrackRuns reads(reader, sectorsPerTrack, bytesPerSector, reader.preferredReadBytes());
    for (std::uint32_t c = startCylinder; c < cylinders; ++c) {
        for (std::uint32_t h = startHead; h < heads; ++h) {
            const std::uint64_t firstSector = sectorsPerTrack * (h + std::uint64_t{c} * heads);
            touch.ShowScanPosition(c, h);
            // The tracks from here to the end of the cylinder lie one after
            // another, and on into the next cylinders when every head is
            // scanned.
            const std::uint64_t adjacent =
                (heads - h) + (startHead == 0 ? std::uint64_t{cylinders - c - 1} * heads : 0);
            const TrackBytes read = reads.track(firstSector, adjacent);
            const bool whole = read.ok != 0;
            const std::vector<UnreadableSectors>& unreadable = *read.unreadable;
            if (whole || !unreadable.empty()) {
                // Only sectors lying wholly in the buffer are tested.
                for (std::uint64_t s = 1; s <= sectorsInBuffer; ++s) {
                    const std::uint64_t sector = firstSector + s - 1;
                    if (const auto* bad = whole ? nullptr : rangeHolding(unreadable, sector)) {
                        runs.add(sector, bad->reason);
                        continue;
                    }
                    runs.flush();
                    const std::span<const std::uint8_t> bytes(read.bytes + (s - 1) * bytesPerSector,
                                                              bytesPerSector);
                    if (hasBootSignature(bytes)) {
                        touch.AddHit(c, h, static_cast<std::uint32_t>(s));
                    }
                }
            } else {
                stopRequested = true;
            }
            if (stopRequested) runs.flush();
            touch.PumpEvents();
            if (stopRequested) {
                runs.flush();
                return;
            }
        }
    }
    runs.flush();
}

bool ScanSectorsPastCylinders(const DriveState& state, const SectorReader& reader,
                              std::uint64_t first, std::uint64_t last, TailTouchPoints& touch,
                              std::uint32_t readBytes) {
    const std::uint32_t sectorBytes = state.BytesPerSector;
    if (sectorBytes == 0 || first > last) return true;
    const std::uint32_t perRead = std::max<std::uint32_t>(1, readBytes / sectorBytes);
    std::vector<std::uint8_t> buffer(std::size_t{perRead} * sectorBytes);
    std::vector<UnreadableSectors> unreadable;
    for (std::uint64_t lba = first; lba <= last;) {
        const auto count =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(perRead, last - lba + 1));
        const bool whole = reader.ReadSectorsSalvaging(lba, count, buffer.data(), unreadable);
        if (!whole && unreadable.empty()) return false;
        auto bad = unreadable.begin();  // the ranges come in order, inside the run
        for (std::uint64_t sector = lba; sector < lba + count;) {
            if (!whole && bad != unreadable.end() && sector == bad->first) {
                touch.AddUnreadableSectors(*bad);
                sector = bad->last + 1;
                ++bad;
                continue;
            }
            const std::size_t at = static_cast<std::size_t>(sector - lba) * sectorBytes;
            if (hasBootSignature(std::span<const std::uint8_t>(buffer.data() + at, sectorBytes)))
                touch.AddTailHit(sector);
            ++sector;
        }
        lba += count;
    }
    return true;
}
