#include "platform/media/raw_medium.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

std::string systemMessage(int error) {
    return std::generic_category().message(error);
}

}  // namespace

std::unique_ptr<RawMedium> RawMedium::adopt(int fd, std::string& whyNot) {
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
        whyNot = systemMessage(errno);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<RawMedium>(
        new RawMedium(fd, size, static_cast<std::uint32_t>(sectorSize)));
}

RawMedium::~RawMedium() {
    ::close(fd_);
}

bool RawMedium::readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) {
    if (offset > sizeBytes_ || length > sizeBytes_ - offset) {
        error_ = "the read reaches past the end of the disk";
        return false;
    }
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n =
            ::pread(fd_, buffer + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The device ended early (it shrank), or failed.
            error_ = n < 0 ? systemMessage(errno) : "the disk ended early";
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}
