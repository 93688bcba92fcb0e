#include "platform/media/image_format.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace {

using Bytes = std::span<const std::uint8_t>;

bool startsWith(Bytes bytes, std::string_view signature) {
    return bytes.size() >= signature.size() &&
           std::equal(signature.begin(), signature.end(), bytes.begin(),
                      [](char s, std::uint8_t b) { return static_cast<std::uint8_t>(s) == b; });
}

bool isEwf(Bytes head) {
    using namespace std::string_view_literals;
    return startsWith(head, "EVF\x09\x0d\x0a\xff\x00"sv) ||
           startsWith(head, "LVF\x09\x0d\x0a\xff\x00"sv) ||
           startsWith(head, "EVF2\x0d\x0a\x81\x00"sv) || startsWith(head, "LEF2\x0d\x0a\x81\x00"sv);
}

bool isQcow(Bytes head) {
    if (!startsWith(head, "QFI\xfb") || head.size() < 8) return false;
    const std::uint32_t version = std::uint32_t{head[4]} << 24 | std::uint32_t{head[5]} << 16 |
                                  std::uint32_t{head[6]} << 8 | head[7];
    return version >= 1 && version <= 3;
}

bool isVmdk(Bytes head) {
    return startsWith(head, "KDMV") || startsWith(head, "COWD") ||
           startsWith(head, "# Disk DescriptorFile");
}

// A fixed VHD is the disk followed by its 512-byte footer; Virtual PC before
// 2004 wrote a 511-byte one.
bool hasVhdFooter(Bytes tail) {
    if (tail.size() == kImageTailBytes && startsWith(tail, "conectix")) return true;
    return tail.size() >= kImageTailBytes - 1 &&
           startsWith(tail.last(kImageTailBytes - 1), "conectix");
}

}  // namespace

std::string_view imageFormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Raw:
            return "raw";
        case ImageFormat::Ewf:
            return "ewf";
        case ImageFormat::Qcow2:
            return "qcow2";
        case ImageFormat::Vmdk:
            return "vmdk";
        case ImageFormat::Vhd:
            return "vhd";
        case ImageFormat::Vhdx:
            return "vhdx";
    }
    return "raw";
}

ImageFormat detectImageFormat(Bytes head, Bytes tail) {
    if (isEwf(head)) return ImageFormat::Ewf;
    if (isQcow(head)) return ImageFormat::Qcow2;
    if (isVmdk(head)) return ImageFormat::Vmdk;
    if (startsWith(head, "vhdxfile")) return ImageFormat::Vhdx;
    if (startsWith(head, "conectix") || hasVhdFooter(tail)) return ImageFormat::Vhd;
    return ImageFormat::Raw;
}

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
