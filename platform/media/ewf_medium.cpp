// EnCase and SMART evidence files (E01, S01, L01 sets) through libewf.
#include <libewf.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "platform/media/chunked_medium.h"
#include "platform/media/companion_file.h"
#include "platform/media/container_openers.h"
#include "platform/media/library_error.h"
#include "platform/media/library_handle.h"

namespace {

using EwfError = LibraryError<libewf_error_t, libewf_error_backtrace_sprint, libewf_error_free>;

// The file name libewf gives the segment after name: .E01 ... .E99, .EAA ...
// .EZZ, .FAA ... (the case and first letter of the set kept); "" when name
// has no such extension.
std::string nextSegmentName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot != 4) return {};
    std::string next = name;
    char* ext = next.data() + dot + 1;
    if (!std::isalpha(static_cast<unsigned char>(ext[0]))) return {};
    const bool upper = std::isupper(static_cast<unsigned char>(ext[0])) != 0;
    if (std::isdigit(static_cast<unsigned char>(ext[1])) &&
        std::isdigit(static_cast<unsigned char>(ext[2]))) {
        const int number = (ext[1] - '0') * 10 + (ext[2] - '0') + 1;
        if (number <= 99) {
            ext[1] = static_cast<char>('0' + number / 10);
            ext[2] = static_cast<char>('0' + number % 10);
        } else {
            ext[1] = ext[2] = upper ? 'A' : 'a';
        }
        return next;
    }
    for (int i = 2; i >= 0; --i) {  // letters count in base 26
        const char z = upper ? 'Z' : 'z';
        if (!std::isalpha(static_cast<unsigned char>(ext[i]))) return {};
        if (ext[i] != z) {
            ++ext[i];
            return next;
        }
        ext[i] = upper ? 'A' : 'a';
    }
    return {};
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The segment file names of the set path belongs to, as libewf_glob finds
// them; path alone when its extension is not one of EWF's.
class SegmentNames {
public:
    explicit SegmentNames(const std::string& path) {
        EwfError error;
        if (libewf_glob(path.c_str(), path.size(), LIBEWF_FORMAT_UNKNOWN, &names_, &count_,
                        error.out()) != 1 ||
            count_ <= 0) {
            names_ = nullptr;
            count_ = 0;
            single_ = path;
            singlePointer_ = single_.data();
        }
    }
    ~SegmentNames() {
        if (names_ != nullptr) {
            EwfError error;
            libewf_glob_free(names_, count_, error.out());
        }
    }
    SegmentNames(const SegmentNames&) = delete;
    SegmentNames& operator=(const SegmentNames&) = delete;

    char* const* names() const { return names_ != nullptr ? names_ : &singlePointer_; }
    int count() const { return names_ != nullptr ? count_ : 1; }
    std::string last() const { return names()[count() - 1]; }

private:
    char** names_ = nullptr;
    int count_ = 0;
    std::string single_;
    char* singlePointer_ = nullptr;
};

struct Ewf {
    using Object = libewf_handle_t;
    using Error = EwfError;
    static constexpr auto initialize = libewf_handle_initialize;
    static constexpr auto close = libewf_handle_close;
    static constexpr auto free = libewf_handle_free;
    static constexpr auto readAt = libewf_handle_read_random;
};
using Handle = LibraryHandle<Ewf>;

class EwfMedium : public ChunkedMedium {
public:
    EwfMedium(Handle handle, std::uint64_t sizeBytes, std::uint32_t bytesPerSector,
              std::size_t chunkBytes)
        : ChunkedMedium(ImageFormat::Ewf, sizeBytes, bytesPerSector, chunkBytes),
          handle_(std::move(handle)) {}

protected:
    Result<void> readFromLibrary(std::uint64_t offset, std::uint8_t* buffer,
                                 std::size_t length) override {
        return handle_.readAt(offset, buffer, length, "the evidence files end early");
    }

    // libewf answers a chunk whose checksum fails, or that a damaged segment
    // lacks, with zeros and records the sectors as a checksum error; a read
    // touching them fails here, also when the chunk comes again from a cache.
    Result<void> checkIntact(std::uint64_t offset, std::size_t length) override {
        EwfError error;
        std::uint32_t count = 0;
        if (libewf_handle_get_number_of_checksum_errors(handle_.get(), &count, error.out()) != 1) {
            return {};
        }
        const std::uint64_t sector = bytesPerSector();
        const std::uint64_t first = offset / sector;
        const std::uint64_t end = (offset + length + sector - 1) / sector;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint64_t start = 0;
            std::uint64_t sectors = 0;
            if (libewf_handle_get_checksum_error(handle_.get(), i, &start, &sectors, error.out()) !=
                1) {
                continue;
            }
            if (start < end && first < start + sectors) {
                return Failure{"sectors " + std::to_string(start) + " to " +
                               std::to_string(start + sectors - 1) +
                               " are damaged in the evidence files (checksum mismatch)"};
            }
        }
        return {};
    }

private:
    Handle handle_;
};

}  // namespace

OpenedMedium openEwfMedium(const std::string& path) {
    EwfError error;
    const int signature = libewf_check_file_signature(path.c_str(), error.out());
    if (signature != 1) {
        return Failure{signature == 0
                           ? std::string("not an EWF version libewf ") + libewf_get_version() +
                                 " reads (it reads EWF1: E01, S01, L01; not Ex01 or Lx01)"
                           : error.text()};
    }

    const SegmentNames segments(path);
    for (int i = 0; i < segments.count(); ++i) {
        if (auto allowed = companionAllowed("segment file", segments.names()[i]); !allowed)
            return allowed.failure();
    }
    Result<Handle> made = Handle::make();
    if (!made) return made.failure();
    Handle handle = std::move(made).value();
    if (libewf_handle_open(handle.get(), segments.names(), segments.count(),
                           libewf_get_access_flags_read(), error.out()) != 1) {
        return Failure{error.text()};
    }
    // libewf opens a set that stops short and answers its missing part with
    // zeros; the last segment of a whole set ends with its "done" section.
    // Which segment was cut libewf does not tell: any of those found may be.
    if (libewf_handle_segment_files_corrupted(handle.get(), error.out()) != 0) {
        const std::string first = baseName(segments.names()[0]);
        const std::string last = baseName(segments.last());
        const std::string next = baseName(nextSegmentName(segments.last()));
        return Failure{
            "the evidence files end early: " +
            (next.empty() ? std::string("the segment after ") + last : next) + " is missing, or " +
            (segments.count() > 1 ? "one of " + first + " to " + last : last) + " is truncated"};
    }

    size64_t mediaSize = 0;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t sectorsPerChunk = 0;
    if (libewf_handle_get_media_size(handle.get(), &mediaSize, error.out()) != 1 ||
        libewf_handle_get_bytes_per_sector(handle.get(), &bytesPerSector, error.out()) != 1 ||
        libewf_handle_get_sectors_per_chunk(handle.get(), &sectorsPerChunk, error.out()) != 1) {
        return Failure{error.text()};
    }
    if (bytesPerSector == 0) bytesPerSector = 512;
    return OpenedMedium{std::make_unique<EwfMedium>(std::move(handle), mediaSize, bytesPerSector,
                                                    std::size_t{sectorsPerChunk} * bytesPerSector)};
}
