// QEMU copy-on-write images (QCOW versions 1 to 3) through libqcow.
#include <libqcow.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/chunked_medium.h"
#include "platform/companion_file.h"
#include "platform/container_openers.h"
#include "platform/image_format.h"
#include "platform/library_error.h"

namespace {

using QcowError = LibraryError<libqcow_error_t, libqcow_error_backtrace_sprint, libqcow_error_free>;

// A backing chain longer than this is taken for a loop.
constexpr int kMaxChainLength = 32;

// The close also runs on a handle whose open failed, and its result is ignored so that the free
// still follows. A deleter has nobody to report to, so both errors are dropped here.
struct FileDeleter {
    void operator()(libqcow_file_t* file) const {
        QcowError error;
        libqcow_file_close(file, error.out());
        libqcow_file_free(&file, error.out());
    }
};
using File = std::unique_ptr<libqcow_file_t, FileDeleter>;

// Shifts each byte in from the right, most significant first. A byte past the end counts as 0, so
// callers need no length check: bytes 01 02 read at 0 with width 2 give 258, and 01 alone gives
// 256.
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
    // The header holds a power of two: 16 gives clusters of 65536 bytes. The bounds allow 512
    // bytes to 64 MiB and keep a damaged header's huge exponent out of the shift, which would be
    // undefined.
    if (clusterBits >= 9 && clusterBits <= 26) facts.clusterBytes = std::size_t{1} << clusterBits;
    // Version 3: incompatible feature bit 3 says byte 104 holds the
    // compression type, 1 for zstd.
    if (version >= 3 && (bigEndian(header, 72, 8) & 0x8) != 0 && bigEndian(header, 100, 4) > 104) {
        facts.zstd = bigEndian(header, 104, 1) == 1;
    }
    return facts;
}

class QcowMedium : public ChunkedMedium {
public:
    // chain: the image read last, its backing file, and so on.
    QcowMedium(std::vector<File> chain, std::uint64_t sizeBytes, std::size_t clusterBytes)
        : ChunkedMedium(ImageFormat::Qcow2, sizeBytes, 512, clusterBytes),
          chain_(std::move(chain)) {}
    // A vector's own destructor promises no order for its elements, while an overlay holds a link
    // to its parent. Resetting from the front ends each link before the file it points to goes.
    ~QcowMedium() override {
        for (File& file : chain_) file.reset();  // an overlay before its backing file
    }

protected:
    // All or nothing: asked for 4096 bytes and given 1024, this fails with a reason of its own.
    // The sign is tested first because a negative count would turn huge in the cast.
    bool readFromLibrary(std::uint64_t offset, std::uint8_t* buffer, std::size_t length,
                         std::string& why) override {
        QcowError error;
        const ssize_t got = libqcow_file_read_buffer_at_offset(
            chain_.front().get(), buffer, length, static_cast<off64_t>(offset), error.out());
        if (got < 0 || static_cast<std::size_t>(got) != length) {
            why = got < 0 ? error.text() : "the image ends early";
            return false;
        }
        return true;
    }

private:
    std::vector<File> chain_;
};

// Opens path and, behind it, its backing files; appends them to chain (path
// first) and gives the cluster size of path. False with whyNot set.
bool openChain(const std::string& path, std::vector<File>& chain, std::set<std::string>& seen,
               std::size_t& clusterBytes, std::string& whyNot) {
    // Names are compared in resolved form, so a link and its target count as one file. If A is
    // backed by B and B by A, the third call finds A in seen and stops.
    std::error_code ignored;
    const std::string identity = std::filesystem::weakly_canonical(path, ignored).string();
    if (chain.size() >= kMaxChainLength || !seen.insert(identity).second) {
        whyNot =
            "its chain of backing files loops or is longer than " + std::to_string(kMaxChainLength);
        return false;
    }
    std::string whyUnread;
    const auto ends = readImageEnds(path, whyUnread);
    if (!ends) {
        whyNot = whyUnread;
        return false;
    }
    // Taken before libqcow opens the file, because a refused open is when the zstd fact is needed.
    const HeaderFacts facts = headerFacts(ends->head);
    clusterBytes = facts.clusterBytes;

    QcowError error;
    libqcow_file_t* raw = nullptr;
    if (libqcow_file_initialize(&raw, error.out()) != 1) {
        whyNot = error.text();
        return false;
    }
    // From here an early return closes and frees the handle, until it moves into chain.
    File file(raw);
    if (libqcow_file_open(file.get(), path.c_str(), libqcow_get_access_flags_read(), error.out()) !=
        1) {
        whyNot = error.text();
        if (facts.zstd) {
            whyNot = "its clusters are zstd-compressed, and libqcow " +
                     std::string(libqcow_get_version()) + " reads only zlib compression (" +
                     whyNot + ")";
        }
        return false;
    }
    std::uint32_t encryption = 0;
    if (libqcow_file_get_encryption_method(file.get(), &encryption, error.out()) == 1 &&
        encryption != 0) {
        whyNot = "it is encrypted";
        return false;
    }

    std::size_t nameSize = 0;
    const int hasBacking =
        libqcow_file_get_utf8_backing_filename_size(file.get(), &nameSize, error.out());
    if (hasBacking < 0) {
        whyNot = error.text();
        return false;
    }
    std::string backing;
    // The size counts the terminating zero, so 1 is an empty name and is treated as no backing
    // file.
    if (hasBacking == 1 && nameSize > 1) {
        std::vector<std::uint8_t> name(nameSize);
        if (libqcow_file_get_utf8_backing_filename(file.get(), name.data(), name.size(),
                                                   error.out()) != 1) {
            whyNot = error.text();
            return false;
        }
        backing = siblingPath(path, reinterpret_cast<const char*>(name.data()));
    }
    // Added before the backing file is looked at, so a child stands ahead of its parent; on a
    // later failure the caller still finds it in chain to release.
    chain.push_back(std::move(file));
    if (backing.empty()) return true;

    whyNot = whyNotACompanion("backing file", backing);
    if (!whyNot.empty()) return false;
    std::string whyNotDetected;
    const auto format = detectImageFile(backing, whyNotDetected);
    if (!format) {
        whyNot = "its backing file " + backing + " cannot be read: " + whyNotDetected;
        return false;
    }
    if (*format != ImageFormat::Qcow2) {
        whyNot = "its backing file " + backing + " is a " + std::string(imageFormatName(*format)) +
                 " image, and libqcow reads through QCOW backing files only";
        return false;
    }
    // An index, because the recursive call grows the vector and may move its elements. That call
    // adds its own file first, so child + 1 is the direct parent. With three images, 1 is linked
    // to 2 before 0 to 1.
    const std::size_t child = chain.size() - 1;
    std::string whyParent;
    std::size_t parentClusterBytes = 0;
    if (!openChain(backing, chain, seen, parentClusterBytes, whyParent)) {
        whyNot = "its backing file " + backing + ": " + whyParent;
        return false;
    }
    if (libqcow_file_set_parent_file(chain[child].get(), chain[child + 1].get(), error.out()) !=
        1) {
        whyNot = error.text();
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Medium> openQcowMedium(const std::string& path, std::string& whyNot) {
    std::vector<File> chain;
    std::set<std::string> seen;
    // The failure paths need the same order as ~QcowMedium, since deeper links may already exist
    // when a later step fails.
    const auto release = [&chain] {
        for (File& file : chain) file.reset();
    };
    std::size_t clusterBytes = 0;
    if (!openChain(path, chain, seen, clusterBytes, whyNot)) {
        release();
        return nullptr;
    }
    QcowError error;
    size64_t mediaSize = 0;
    if (libqcow_file_get_media_size(chain.front().get(), &mediaSize, error.out()) != 1) {
        whyNot = error.text();
        release();
        return nullptr;
    }
    return std::make_unique<QcowMedium>(std::move(chain), mediaSize, clusterBytes);
}
