/*
 * Reads sectors by opening the device, positioning, reading and closing within one call. Both
 * public reads go through read(), where a null list means that the failed ranges are not wanted.
 * Failures leave through fail(), which stores the reason and supplies the 0 to return.
 */
#include "disk/sector_reader.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

int SectorReader::ReadSectors(std::uint64_t lba, std::uint32_t count, std::uint8_t* buffer) const {
    return read(lba, count, buffer, nullptr);
}

int SectorReader::ReadSectorsSalvaging(std::uint64_t lba, std::uint32_t count, std::uint8_t* buffer,
                                       std::vector<UnreadableSectors>& unreadable) const {
    // Cleared up front, since read() can return before it reaches the list, and ranges of an
    // earlier call would then pass for this one's.
    unreadable.clear();
    return read(lba, count, buffer, &unreadable);
}

int SectorReader::read(std::uint64_t lba, std::uint32_t count, std::uint8_t* buffer,
                       std::vector<UnreadableSectors>* unreadable) const {
    const std::uint32_t sectorSize = state_.BytesPerSector;
    // A wrapped offset would read another sector under this one's number.
    if (sectorSize != 0 && lba > std::numeric_limits<std::uint64_t>::max() / sectorSize) {
        return fail("the sector lies beyond any disk");
    }

    // Held until return, so the error text and the unreadable runs asked for below belong to this
    // read and not to another holder of the lock.
    const std::scoped_lock calls(device_.callsLock());
    const DeviceHandle handle =
        device_.CreateFile(state_.DevicePath, kGenericRead, kFileShareRead, kOpenExisting, 0);
    if (handle == kInvalidHandle) return fail(device_.lastErrorMessage());

    OffsetHalves offset = splitOffset(lba * sectorSize);
    device_.SetFilePointer(handle, offset.low, &offset.high, kFileBegin);

    const std::uint32_t byteCount = count * sectorSize;
    std::uint32_t bytesRead = 0;
    // A read that delivers fewer bytes than asked for counts as failed: the
    // rest of the buffer would show whatever it held before as disk data.
    const int ok = device_.ReadFile(handle, buffer, byteCount, &bytesRead);
    const int result = ok && bytesRead == byteCount ? 1 : 0;
    std::string why = result ? std::string() : device_.lastErrorMessage();
    // Asked before the close, whose own failure would replace the answer.
    if (!result && ok == 0 && unreadable && sectorSize != 0) {
        for (const UnreadableRun& run : device_.lastUnreadableRuns()) {
            if (run.length == 0) continue;
            // Byte runs widen to whole sectors. With lba 100 and 512-byte sectors, offset 1000 and
            // length 100 give 101 to 102; the - 1 keeps a run ending on a sector boundary out of
            // the next sector.
            UnreadableSectors sectors{lba + run.offset / sectorSize,
                                      lba + (run.offset + run.length - 1) / sectorSize, run.reason};
            // Two runs can share a sector, so touching or overlapping ranges with one reason are
            // joined: 101-102 and 102-103 become 101-103.
            if (!unreadable->empty() && unreadable->back().last + 1 >= sectors.first &&
                unreadable->back().reason == sectors.reason) {
                unreadable->back().last = std::max(unreadable->back().last, sectors.last);
            } else {
                unreadable->push_back(std::move(sectors));
            }
        }
    }
    device_.CloseHandle(handle);
    return result ? 1 : fail(std::move(why));
}

int SectorReader::fail(std::string why) const {
    lastFailure_ = std::move(why);
    return 0;
}
