/*
 * Serves byte ranges of a disk or image file with pread, and turns to direct reads where something
 * has failed. readAt records how many leading bytes a failing read delivered, and poisons the
 * unread rest after a read error or a short read. Later reads that the direct reader counts as
 * poisoned bypass pread. salvageAt uses the recorded prefix to skip sectors already delivered, so
 * it needs the same buffer as the readAt just before it.
 */
#include "platform/media/raw_medium.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

Result<std::unique_ptr<RawMedium>, SystemError> RawMedium::adopt(int fd) {
    struct stat st {};
    std::uint64_t size = 0;
    int sectorSize = 512;
    bool known = fstat(fd, &st) == 0;
    if (known && S_ISREG(st.st_mode)) {
        size = static_cast<std::uint64_t>(st.st_size);
    } else if (known && S_ISBLK(st.st_mode)) {
        known = ioctl(fd, BLKGETSIZE64, &size) == 0 && ioctl(fd, BLKSSZGET, &sectorSize) == 0 &&
                sectorSize > 0;
    } else if (known) {
        errno = ENODEV;
        known = false;
    }
    if (!known) {
        // Saved before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        return systemFailure(error);
    }
    return std::unique_ptr<RawMedium>(
        new RawMedium(fd, size, static_cast<std::uint32_t>(sectorSize)));
}

RawMedium::~RawMedium() {
    ::close(fd_);
}

DirectReads& RawMedium::direct() {
    if (!direct_) direct_ = std::make_unique<DirectReads>(fd_, bytesPerSector_);
    return *direct_;
}

Result<void> RawMedium::readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) {
    // Comparing with the bytes left, rather than adding offset and length, keeps a huge length
    // from wrapping past the check.
    if (offset > sizeBytes_ || length > sizeBytes_ - offset) {
        return Failure{"the read reaches past the end of the disk"};
    }
    failedOffset_ = offset;
    failedLength_ = length;
    // Stays 0 when the direct path below fails, so salvageAt then reads the whole range again.
    failedGoodPrefix_ = 0;
    // Near an earlier failure the page cache fails good sectors too.
    if (direct_ && direct_->poisoned(offset, length)) {
        if (Result<void, SystemError> read = direct_->readWhole(offset, buffer, length); !read) {
            return Failure{read.reason()};
        }
        return {};
    }
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n =
            ::pread(fd_, buffer + got, length - got, static_cast<off_t>(offset + got));
        // A signal interrupted the call before any byte arrived; nothing is wrong with the disk,
        // so the same range is asked for again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The device ended early (it shrank), or failed.
            const std::string why = n < 0 ? systemMessage(errno) : "the disk ended early";
            if (n < 0) direct().poison(offset + got, length - got);
            failedGoodPrefix_ = got;
            return Failure{why};
        }
        got += static_cast<std::size_t>(n);
        if (got < length) {
            // Short of the end, the kernel stops early only at a failure; asking
            // again would only make it read the failing block once more.
            direct().poison(offset + got, length - got);
            failedGoodPrefix_ = got;
            return Failure{"the read stopped early"};
        }
    }
    return {};
}

std::vector<UnreadableRun> RawMedium::salvageAt(std::uint64_t offset, std::uint8_t* buffer,
                                                std::size_t length, const std::string&) {
    if (offset > sizeBytes_ || length > sizeBytes_ - offset) {
        return {{offset, length, "the read reaches past the end of the disk"}};
    }
    // What the failed read delivered before it failed was read: whole
    // sectors of it need no second read.
    std::size_t known = 0;
    if (offset == failedOffset_ && length == failedLength_) {
        // Rounds down to a sector boundary of the disk, not of the buffer: offset 512 with 1300
        // good bytes ends at 1812, which gives 1536, so 1024 bytes are kept.
        const std::uint64_t goodEnd =
            (offset + failedGoodPrefix_) / bytesPerSector_ * bytesPerSector_;
        known = goodEnd > offset ? static_cast<std::size_t>(goodEnd - offset) : 0;
    }
    return direct().readEachSector(offset + known, buffer + known, length - known);
}
