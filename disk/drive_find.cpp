#include "disk/drive_find.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>

namespace {

constexpr std::size_t kAlignment = 4096;

std::size_t roundUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

struct FreeDeleter {
    void operator()(std::uint8_t* p) const { std::free(p); }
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
          buffer_(static_cast<std::uint8_t*>(std::aligned_alloc(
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
            if (!reader_.ReadSectors(lba, sectors, readArea())) {
                if (!searchOneByOne(lba, sectors)) return outcome_;
            } else if (!search(lba, sectors)) {
                return outcome_;
            }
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
        outcome_.end = how;
        return outcome_;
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

    // A run that could not be read whole, read and searched sector by
    // sector, so that every hit before an unreadable sector is found. False
    // when the find is to end.
    bool searchOneByOne(std::uint64_t lba, std::uint32_t sectors) {
        for (std::uint32_t s = 0; s < sectors; ++s) {
            if (!reader_.ReadSectors(lba + s, 1, readArea())) return unreadable(lba + s);
            if (!search(lba + s, 1)) return false;
        }
        return true;  // a passing fault: every sector read after all
    }

    // What an unreadable sector does to the find, decided in this one place:
    // the find ends there, with the hits before it handed out.
    bool unreadable(std::uint64_t sector) {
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
