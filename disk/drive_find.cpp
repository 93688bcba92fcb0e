#include "disk/drive_find.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "disk/aligned_memory.h"

namespace {

constexpr std::size_t kAlignment = 4096;

std::size_t roundUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

struct FreeDeleter {
    void operator()(std::uint8_t* p) const { freeAligned(p); }
};

// One find over one drive: the buffer, the bytes carried from one read into
// the next, and the count of hits.
class DriveFind {
public:
    DriveFind(const DriveState& state, const SectorReader& reader, const PatternMatcher& matcher,
              const FindRequest& request, FindTouchPoints& touch)
        : reader_(reader),
          matcher_(matcher),
          request_(request),
          touch_(touch),
          sectorBytes_(state.BytesPerSector),
          sectorsPerRead_(std::max<std::uint32_t>(1, request.readBytes / state.BytesPerSector)),
          carryRoom_(roundUp(matcher.size() - 1, kAlignment)),
          buffer_(static_cast<std::uint8_t*>(allocateAligned(
              kAlignment,
              roundUp(carryRoom_ + std::size_t{sectorsPerRead_} * sectorBytes_, kAlignment)))) {
        if (!buffer_) throw std::bad_alloc();
    }

    FindOutcome run() {
        const std::uint64_t total = (request_.lastSector - request_.firstSector + 1) * sectorBytes_;
        for (std::uint64_t lba = request_.firstSector; lba <= request_.lastSector;) {
            // Runs start at multiples of the read size, so reads stay aligned.
            const std::uint64_t count = std::min<std::uint64_t>(
                sectorsPerRead_ - lba % sectorsPerRead_, request_.lastSector - lba + 1);
            const auto sectors = static_cast<std::uint32_t>(count);
            if (!readAndSearch(lba, sectors)) return outcome_;
            lba += count;
            touch_.ShowProgress((lba - request_.firstSector) * sectorBytes_, total);
            touch_.PumpEvents();
            if (touch_.StopRequested()) return end(FindEnd::Stopped);
            if (lba == 0) break;  // the last sector of a 64-bit drive
        }
        return end(FindEnd::Done);
    }

private:
    std::uint8_t* readArea() const { return buffer_.get() + carryRoom_; }

    FindOutcome end(FindEnd how) {
        tellPending();
        outcome_.end = how;
        return outcome_;
    }

    // The unreadable range not yet handed out: the next may join it.
    void tellPending() {
        if (!hasPending_) return;
        touch_.AddUnreadableSectors(pending_);
        hasPending_ = false;
    }

    // Searches sectors read, once the unreadable range before them is told.
    bool searchAfterPending(std::uint64_t lba, std::uint32_t sectors) {
        tellPending();
        return search(lba, sectors);
    }

    // Searches the carried bytes and the sectors just read into the read
    // area, then carries the tail that a later hit may start in. False when
    // the find is to end (stopped, or enough hits).
    bool search(std::uint64_t lba, std::uint32_t sectors) {
        const std::size_t readBytes = std::size_t{sectors} * sectorBytes_;
        const std::span<const std::uint8_t> data(readArea() - carried_, carried_ + readBytes);
        const std::uint64_t dataStart = lba * sectorBytes_ - carried_;
        const auto hit = [&](std::size_t start) {
            const std::uint64_t at = dataStart + start;
            touch_.AddHit(at / sectorBytes_, static_cast<std::uint32_t>(at % sectorBytes_));
            ++outcome_.hits;
            if (request_.maxHits != 0 && outcome_.hits >= request_.maxHits) {
                outcome_.end = FindEnd::MaxHits;
                return false;
            }
            if (touch_.StopRequested()) {
                outcome_.end = FindEnd::Stopped;
                return false;
            }
            return true;
        };
        bool goOn;
        if (request_.atOffset) {
            const std::uint64_t into = dataStart % sectorBytes_;
            const std::size_t first = (*request_.atOffset + sectorBytes_ - into) % sectorBytes_;
            goOn = matcher_.forEachMatchEvery(data, first, sectorBytes_, hit);
        } else {
            goOn = matcher_.forEachMatch(data, hit);
        }
        const std::size_t keep = std::min(matcher_.size() - 1, data.size());
        std::memmove(readArea() - keep, data.data() + data.size() - keep, keep);
        carried_ = keep;
        return goOn;
    }

    // Reads a run and searches it. Of a run that cannot be read whole, the
    // sectors the disk gives are searched, a range it will not give is
    // passed over, and no hit is made of the bytes on both sides of it.
    // False when the find is to end.
    bool readAndSearch(std::uint64_t lba, std::uint32_t sectors) {
        if (reader_.ReadSectorsSalvaging(lba, sectors, readArea(), unreadable_)) {
            return searchAfterPending(lba, sectors);
        }
        if (unreadable_.empty()) return wentAway(lba);
        // The readable runs move to the front of the read area one by one,
        // behind the bytes carried from the run before them.
        std::uint64_t next = lba;
        for (const UnreadableSectors& range : unreadable_) {
            if (range.first > next && !searchSalvaged(lba, next, range.first - next)) return false;
            passOver(range);
            next = range.last + 1;
        }
        return next > lba + sectors - 1 || searchSalvaged(lba, next, lba + sectors - next);
    }

    // Searches count sectors from first, salvaged into the read area of the
    // run that starts at runStart.
    bool searchSalvaged(std::uint64_t runStart, std::uint64_t first, std::uint64_t count) {
        if (first != runStart) {
            std::memmove(readArea(), readArea() + (first - runStart) * sectorBytes_,
                         count * sectorBytes_);
        }
        return searchAfterPending(first, static_cast<std::uint32_t>(count));
    }

    // Unreadable sectors: told (joined to the range before them where they
    // follow it for the same reason), and nothing carried across them.
    void passOver(const UnreadableSectors& range) {
        outcome_.sectorsPassedOver += range.last - range.first + 1;
        carried_ = 0;
        if (hasPending_ && pending_.last + 1 == range.first && pending_.reason == range.reason) {
            pending_.last = range.last;
            return;
        }
        tellPending();
        pending_ = range;
        hasPending_ = true;
    }

    // The drive cannot say which sectors failed: the find ends there, with
    // the hits before it handed out.
    bool wentAway(std::uint64_t sector) {
        tellPending();
        outcome_.unreadableSector = sector;
        outcome_.why = reader_.lastFailure();
        outcome_.end = FindEnd::Unreadable;
        return false;
    }

    const SectorReader& reader_;
    const PatternMatcher& matcher_;
    const FindRequest& request_;
    FindTouchPoints& touch_;
    const std::uint32_t sectorBytes_;
    const std::uint32_t sectorsPerRead_;
    const std::size_t carryRoom_;
    std::unique_ptr<std::uint8_t, FreeDeleter> buffer_;
    std::size_t carried_ = 0;
    // No std::optional: GCC 12 takes its string for uninitialized.
    UnreadableSectors pending_;
    bool hasPending_ = false;
    std::vector<UnreadableSectors> unreadable_;  // of the last read, kept for its room
    FindOutcome outcome_;
};

}  // namespace

FindOutcome FindOnDrive(const DriveState& state, const SectorReader& reader,
                        const PatternMatcher& matcher, const FindRequest& request,
                        FindTouchPoints& touch) {
    touch.StopRequested() = false;
    const bool nothingToRead = state.BytesPerSector == 0 || matcher.size() == 0 ||
                               request.firstSector > request.lastSector ||
                               (request.atOffset && *request.atOffset >= state.BytesPerSector);
    if (nothingToRead) return {};
    return DriveFind(state, reader, matcher, request, touch).run();
}
