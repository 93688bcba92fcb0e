// Reading a file's ends for detection on Windows, where the image libraries
// open a companion file by the same narrow name (the ANSI code page).
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/image_format.h"

Result<ImageEnds, SystemError> readImageEnds(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return systemFailure(errno != 0 ? errno : ENOENT);
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0) return systemFailure(EIO);
    // Up to count bytes at offset, fewer at the end of the file.
    const auto readAt = [&file](std::streamoff offset, std::size_t count,
                                std::vector<std::uint8_t>& out) {
        out.resize(count);
        file.clear();
        file.seekg(offset);
        file.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count));
        out.resize(static_cast<std::size_t>(file.gcount()));
        return !file.bad();
    };
    ImageEnds ends;
    const std::streamoff tailSize = std::min<std::streamoff>(size, kImageTailBytes);
    if (!readAt(0, kImageHeadBytes, ends.head) ||
        !readAt(size - tailSize, static_cast<std::size_t>(tailSize), ends.tail)) {
        return systemFailure(EIO);
    }
    return ends;
}

Result<ImageFormat, SystemError> detectImageFile(const std::string& path) {
    const auto ends = readImageEnds(path);
    if (!ends) return ends.failure();
    return detectImageFormat(ends->head, ends->tail);
}
