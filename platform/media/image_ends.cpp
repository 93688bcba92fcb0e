// Reading a file's ends for detection, through a read-only descriptor.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "platform/media/image_format.h"

std::optional<ImageEnds> readImageEnds(const std::string& path, std::string& whyNot) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        whyNot = std::generic_category().message(errno);
        return std::nullopt;
    }
    auto ends = readImageEnds(fd, whyNot);
    ::close(fd);
    return ends;
}

std::optional<ImageEnds> readImageEnds(int fd, std::string& whyNot) {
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
    if (!ok) {
        whyNot = std::generic_category().message(errno);
        return std::nullopt;
    }
    return ends;
}

std::optional<ImageFormat> detectImageFile(const std::string& path, std::string& whyNot) {
    const auto ends = readImageEnds(path, whyNot);
    if (!ends) return std::nullopt;
    return detectImageFormat(ends->head, ends->tail);
}
