// Reading a file's ends for detection, through a read-only descriptor.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/media/image_format.h"

Result<ImageEnds, SystemError> readImageEnds(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return systemFailure(errno);
    auto ends = readImageEnds(fd);
    ::close(fd);
    return ends;
}

Result<ImageEnds, SystemError> readImageEnds(int fd) {
    // Up to count bytes at offset, fewer at the end of the file; false on an error.
    const auto readAt = [fd](off_t offset, std::size_t count, std::vector<std::uint8_t>& out) {
        out.resize(count);
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n =
                ::pread(fd, out.data() + got, count - got, offset + static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        out.resize(got);
        return true;
    };
    ImageEnds ends;
    const off_t size = ::lseek(fd, 0, SEEK_END);  // a block device's size too
    bool ok = size >= 0 && readAt(0, kImageHeadBytes, ends.head);
    if (ok) {
        const off_t tailSize = std::min<off_t>(size, kImageTailBytes);
        ok = readAt(size - tailSize, static_cast<std::size_t>(tailSize), ends.tail);
    }
    if (!ok) return systemFailure(errno);
    return ends;
}

Result<ImageFormat, SystemError> detectImageFile(const std::string& path) {
    const auto ends = readImageEnds(path);
    if (!ends) return ends.failure();
    return detectImageFormat(ends->head, ends->tail);
}
