// QEMU copy-on-write images (QCOW versions 1 to 3) through libqcow.
#include <libqcow.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/chunked_medium.h"
#include "platform/media/container_openers.h"
#include "platform/media/image_chain.h"
#include "platform/media/image_format.h"
#include "platform/media/library_error.h"
#include "platform/media/library_handle.h"

namespace {

using QcowError = LibraryError<libqcow_error_t, libqcow_error_backtrace_sprint, libqcow_error_free>;

struct Qcow {
    using Object = libqcow_file_t;
    using Error = QcowError;
    static constexpr auto initialize = libqcow_file_initialize;
    static constexpr auto close = libqcow_file_close;
    static constexpr auto free = libqcow_file_free;
    static constexpr auto readAt = libqcow_file_read_buffer_at_offset;
};
using File = LibraryHandle<Qcow>;

std::uint64_t bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        value = value << 8 | (at + i < bytes.size() ? bytes[at + i] : 0);
    }
    return value;
}

// What the header says beyond what libqcow tells: the cluster size (the
// grain of compression) and whether clusters are compressed with zstd.
struct HeaderFacts {
    std::size_t clusterBytes = 0;
    bool zstd = false;
};

HeaderFacts headerFacts(const std::vector<std::uint8_t>& header) {
    HeaderFacts facts;
    const std::uint64_t version = bigEndian(header, 4, 4);
    const std::uint64_t clusterBits =
        version == 1 ? bigEndian(header, 32, 1) : bigEndian(header, 20, 4);
    if (clusterBits >= 9 && clusterBits <= 26) facts.clusterBytes = std::size_t{1} << clusterBits;
    // Version 3: incompatible feature bit 3 says byte 104 holds the
    // compression type, 1 for zstd.
    if (version >= 3 && (bigEndian(header, 72, 8) & 0x8) != 0 && bigEndian(header, 100, 4) > 104) {
        facts.zstd = bigEndian(header, 104, 1) == 1;
    }
    return facts;
}

// The overlay's part in its chain of backing files.
struct QcowLinks {
    using Handle = File;
    static constexpr ImageFormat kFormat = ImageFormat::Qcow2;
    static constexpr const char* kParent = "backing file";
    static constexpr const char* kParents = "backing files";
    static constexpr const char* kOtherFormat = "and libqcow reads through QCOW backing files only";
    static constexpr auto parentNameSize = libqcow_file_get_utf8_backing_filename_size;
    static constexpr auto parentName = libqcow_file_get_utf8_backing_filename;
    static constexpr auto setParent = libqcow_file_set_parent_file;

    // Opens path, refusing what libqcow would misread: encryption, and
    // zstd compression named as such.
    static Result<void> openImage(File& file, const std::string& path) {
        QcowError error;
        if (libqcow_file_open(file.get(), path.c_str(), libqcow_get_access_flags_read(),
                              error.out()) != 1) {
            const auto ends = readImageEnds(path);
            if (ends && headerFacts(ends->head).zstd) {
                return Failure{"its clusters are zstd-compressed, and libqcow " +
                               std::string(libqcow_get_version()) +
                               " reads only zlib compression (" + error.text() + ")"};
            }
            return Failure{error.text()};
        }
        std::uint32_t encryption = 0;
        if (libqcow_file_get_encryption_method(file.get(), &encryption, error.out()) == 1 &&
            encryption != 0) {
            return Failure{"it is encrypted"};
        }
        return {};
    }
};
using QcowChain = ImageChain<QcowLinks>;

class QcowMedium : public ChunkedMedium {
public:
    // chain: the image read last, its backing file, and so on.
    QcowMedium(std::vector<File> chain, std::uint64_t sizeBytes, std::size_t clusterBytes)
        : ChunkedMedium(ImageFormat::Qcow2, sizeBytes, 512, clusterBytes),
          chain_(std::move(chain)),
          clusterBytes_(clusterBytes != 0 ? clusterBytes : 512) {}
    ~QcowMedium() override {
        QcowChain::release(chain_);  // an overlay before its backing file
    }

protected:
    Result<void> readFromLibrary(std::uint64_t offset, std::uint8_t* buffer,
                                 std::size_t length) override {
        File& image = chain_.front();
        if (chain_.size() == 1) return image.readAt(offset, buffer, length, kEndsEarly);
        // libqcow answers a read that begins in a cluster the overlay leaves
        // to its backing file and runs on into one the overlay holds with the
        // backing file's bytes there too: over a backing file, each cluster
        // is asked for alone.
        for (std::size_t done = 0; done < length;) {
            const std::uint64_t position = offset + done;
            const auto take = static_cast<std::size_t>(
                std::min<std::uint64_t>(length - done, clusterBytes_ - position % clusterBytes_));
            if (Result<void> read = image.readAt(position, buffer + done, take, kEndsEarly);
                !read) {
                return read;
            }
            done += take;
        }
        return {};
    }

private:
    static constexpr const char* kEndsEarly = "the image ends early";
    std::vector<File> chain_;
    std::size_t clusterBytes_;
};

}  // namespace

OpenedMedium openQcowMedium(const std::string& path) {
    const auto ends = readImageEnds(path);
    if (!ends) return Failure{ends.reason()};
    QcowChain chain;
    if (Result<void> opened = chain.openWithParents(path); !opened) return opened.failure();
    QcowError error;
    size64_t mediaSize = 0;
    if (libqcow_file_get_media_size(chain.front().get(), &mediaSize, error.out()) != 1) {
        return Failure{error.text()};
    }
    return OpenedMedium{std::make_unique<QcowMedium>(chain.take(), mediaSize,
                                                     headerFacts(ends->head).clusterBytes)};
}
