/*
 * Reads sectors around the page cache through an aligned bounce buffer, which the data passes on
 * its way to the caller. readEachSector and readWhole widen the request to sector bounds and copy
 * back only the bytes asked for; readAligned makes the system calls and falls back to the cached
 * descriptor. poison and poisoned keep a set of block numbers, which the reads themselves do not
 * consult.
 */
#include "platform/media/direct_reads.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace {

// Memory alignment O_DIRECT accepts on every device: a page.
constexpr std::size_t kAlignment = 4096;

}  // namespace

DirectReads::DirectReads(int cachedFd, std::uint32_t sectorSize)
    : cachedFd_(cachedFd), sectorSize_(sectorSize == 0 ? 512 : sectorSize) {
    // The same open file again, so a path renamed since lends nothing.
    const std::string self = "/proc/self/fd/" + std::to_string(cachedFd);
    // Opening through /proc makes a new open file description, so O_DIRECT does not change the
    // caller's descriptor. A failed open leaves a negative value, and readAligned then uses
    // cachedFd_.
    directFd_ = ::open(self.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC | O_NONBLOCK);
}

DirectReads::~DirectReads() {
    if (directFd_ >= 0) ::close(directFd_);
    std::free(bounce_);
}

int DirectReads::readAligned(std::uint64_t offset, std::size_t length) {
    if (bounceBytes_ < length) {
        std::free(bounce_);
        // aligned_alloc wants a size that is a multiple of the alignment, so a 512-byte sector
        // gets 4096 bytes.
        bounceBytes_ = (length + kAlignment - 1) / kAlignment * kAlignment;
        bounce_ = static_cast<std::uint8_t*>(std::aligned_alloc(kAlignment, bounceBytes_));
        if (!bounce_) {
            bounceBytes_ = 0;
            return ENOMEM;
        }
    }
    std::size_t got = 0;
    while (got < length) {
        const int fd = directFd_ >= 0 ? directFd_ : cachedFd_;
        ++reads_;
        const ssize_t n =
            ::pread(fd, bounce_ + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EINVAL && fd == directFd_) {
            // The file system takes no direct reads of this size: read cached.
            ::close(directFd_);
            // From here on the retry and every later read of this object use cachedFd_.
            directFd_ = -1;
            continue;
        }
        if (n < 0) return errno;
        if (n == 0) return ENXIO;  // the device ended early
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

std::vector<UnreadableRun> DirectReads::readEachSector(std::uint64_t offset, std::uint8_t* buffer,
                                                       std::size_t length) {
    std::vector<UnreadableRun> runs;
    const std::uint64_t end = offset + length;
    for (std::uint64_t sector = offset / sectorSize_ * sectorSize_; sector < end;
         sector += sectorSize_) {
        // Clips the sector to the request: 1000 bytes at 700 with 512-byte sectors take 324, 512
        // and 164 bytes from three sectors.
        const std::uint64_t from = std::max(sector, offset);
        const std::uint64_t to = std::min<std::uint64_t>(sector + sectorSize_, end);
        if (const int error = readAligned(sector, sectorSize_)) {
            appendRun(runs, {from, to - from, systemMessage(error)});
        } else {
            std::memcpy(buffer + (from - offset), bounce_ + (from - sector), to - from);
        }
    }
    return runs;
}

Result<void, SystemError> DirectReads::readWhole(std::uint64_t offset, std::uint8_t* buffer,
                                                 std::size_t length) {
    const std::uint64_t first = offset / sectorSize_ * sectorSize_;
    const std::uint64_t end = (offset + length + sectorSize_ - 1) / sectorSize_ * sectorSize_;
    if (const int error = readAligned(first, static_cast<std::size_t>(end - first))) {
        return systemFailure(error);
    }
    std::memcpy(buffer, bounce_ + (offset - first), length);
    return {};
}

void DirectReads::poison(std::uint64_t offset, std::size_t length) {
    // An empty range counts as one byte, so taking 1 off cannot step back before offset. A range
    // of 2 MiB at 1 MiB marks blocks 0 and 1.
    const std::uint64_t last = (offset + std::max<std::size_t>(length, 1) - 1) / kPoisonBlockBytes;
    for (std::uint64_t block = offset / kPoisonBlockBytes; block <= last; ++block) {
        poisonedBlocks_.insert(block);
    }
}

bool DirectReads::poisoned(std::uint64_t offset, std::size_t length) const {
    if (poisonedBlocks_.empty()) return false;
    const std::uint64_t first = offset / kPoisonBlockBytes;
    const std::uint64_t last = (offset + std::max<std::size_t>(length, 1) - 1) / kPoisonBlockBytes;
    // The lowest marked block not before first decides it: when that one lies past last, no marked
    // block is in the range.
    const auto at = poisonedBlocks_.lower_bound(first);
    return at != poisonedBlocks_.end() && *at <= last;
}
