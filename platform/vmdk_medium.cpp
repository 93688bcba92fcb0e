// VMware disks (sparse, streamOptimized, descriptor files with flat or sparse
// extents, child disks over their parents) through libvmdk.
#include <libvmdk.h>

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

using VmdkError = LibraryError<libvmdk_error_t, libvmdk_error_backtrace_sprint, libvmdk_error_free>;

// A parent chain longer than this is taken for a loop.
constexpr int kMaxChainLength = 32;

struct HandleDeleter {
    // Close comes before free. Errors from both are dropped, since a deleter has nobody to report
    // to, and unique_ptr does not call it for an empty handle.
    void operator()(libvmdk_handle_t* handle) const {
        VmdkError error;
        libvmdk_handle_close(handle, error.out());
        libvmdk_handle_free(&handle, error.out());
    }
};
using Handle = std::unique_ptr<libvmdk_handle_t, HandleDeleter>;

// The grain (the unit of allocation and compression) a sparse extent's
// "KDMV" header records, in bytes; 0 for other files.
std::size_t grainBytesOf(const std::vector<std::uint8_t>& head) {
    // The eight bytes read below end at byte 27, so a head shorter than 28 bytes is turned away
    // before it is indexed.
    if (head.size() < 28 || head[0] != 'K' || head[1] != 'D' || head[2] != 'M' || head[3] != 'V') {
        return 0;
    }
    std::uint64_t sectors = 0;
    // Byte 27 goes in first and byte 20 last: 80 00 00 00 00 00 00 00 gives 128 sectors, a grain
    // of 65536 bytes.
    for (int i = 7; i >= 0; --i) sectors = sectors << 8 | head[20 + i];  // little-endian at 20
    // The upper bound is checked before multiplying, so a damaged header gives 0 rather than an
    // overflowed or enormous size; the largest grain let through is 32 MiB.
    return sectors >= 1 && sectors <= 65536 ? static_cast<std::size_t>(sectors) * 512 : 0;
}

// Reads go to the front handle alone. The rest of the chain is kept because openChain linked each
// child to its parent's handle, which must stay open as long as the child does.
class VmdkMedium : public ChunkedMedium {
public:
    // chain: the disk read, its parent, and so on.
    VmdkMedium(std::vector<Handle> chain, std::uint64_t sizeBytes, std::size_t grainBytes)
        : ChunkedMedium(ImageFormat::Vmdk, sizeBytes, 512, grainBytes), chain_(std::move(chain)) {}
    ~VmdkMedium() override {
        // Done by hand because std::vector promises no order for destroying its elements.
        for (Handle& handle : chain_) handle.reset();  // a child before its parent
    }

protected:
    bool readFromLibrary(std::uint64_t offset, std::uint8_t* buffer, std::size_t length,
                         std::string& why) override {
        VmdkError error;
        const ssize_t got = libvmdk_handle_read_buffer_at_offset(
            chain_.front().get(), buffer, length, static_cast<off64_t>(offset), error.out());
        // The sign is tested first, as a negative count cast to size_t would look huge. A short
        // read fails too, and since the library reports no error for it, it gets a text of its
        // own.
        if (got < 0 || static_cast<std::size_t>(got) != length) {
            why = got < 0 ? error.text() : "the disk ends early";
            return false;
        }
        return true;
    }

private:
    std::vector<Handle> chain_;
};

// Why one of the extent files the descriptor at path names is no regular
// file; "" when none is.
std::string whyNotAnExtentFile(libvmdk_handle_t* handle, const std::string& path) {
    // Needs an opened handle, and runs before the library opens the extents. A count or descriptor
    // the library cannot give is no reason here: it is passed over, and opening the extents is
    // left to report it.
    VmdkError error;
    int count = 0;
    if (libvmdk_handle_get_number_of_extents(handle, &count, error.out()) != 1) return {};
    for (int i = 0; i < count; ++i) {
        libvmdk_extent_descriptor_t* extent = nullptr;
        if (libvmdk_handle_get_extent_descriptor(handle, i, &extent, error.out()) != 1) continue;
        std::size_t nameSize = 0;
        std::vector<std::uint8_t> name;
        // The size counts the closing zero, so 1 means an empty name. The zero is also what lets
        // the bytes be used as a C string below.
        if (libvmdk_extent_descriptor_get_utf8_filename_size(extent, &nameSize, error.out()) == 1 &&
            nameSize > 1) {
            name.resize(nameSize);
            if (libvmdk_extent_descriptor_get_utf8_filename(extent, name.data(), name.size(),
                                                            error.out()) != 1)
                name.clear();
        }
        // Freed before the name is judged, so that neither the continue nor the return below leaks
        // it.
        libvmdk_extent_descriptor_free(&extent, error.out());
        if (name.empty()) continue;
        const std::string why = whyNotACompanion(
            "extent file", siblingPath(path, reinterpret_cast<const char*>(name.data())));
        if (!why.empty()) return why;
    }
    return {};
}

// Opens path, its extent files and, behind it, its parents; appends them to
// chain (path first). False with whyNot set.
bool openChain(const std::string& path, std::vector<Handle>& chain, std::set<std::string>& seen,
               std::string& whyNot) {
    std::error_code ignored;
    // One file reached by two spellings, through ".." or a symbolic link, must give one identity,
    // or a loop could go unnoticed until the length limit.
    const std::string identity = std::filesystem::weakly_canonical(path, ignored).string();
    // chain holds the disks opened so far, so the 33rd is refused. With A naming B and B naming A,
    // the third call finds A already in seen.
    if (chain.size() >= kMaxChainLength || !seen.insert(identity).second) {
        whyNot =
            "its chain of parent disks loops or is longer than " + std::to_string(kMaxChainLength);
        return false;
    }
    VmdkError error;
    libvmdk_handle_t* raw = nullptr;
    if (libvmdk_handle_initialize(&raw, error.out()) != 1) {
        whyNot = error.text();
        return false;
    }
    // Owned from here on, so each early return below closes and frees it.
    Handle handle(raw);
    // The extent files are looked up beside the descriptor.
    if (libvmdk_handle_open(handle.get(), path.c_str(), libvmdk_get_access_flags_read(),
                            error.out()) != 1) {
        whyNot = error.text();
        return false;
    }
    // Must stand between the two opens: the descriptor has to be open to give the names, and a
    // name that is no regular file must be refused before the library opens it.
    whyNot = whyNotAnExtentFile(handle.get(), path);
    if (!whyNot.empty()) return false;
    if (libvmdk_handle_open_extent_data_files(handle.get(), error.out()) != 1) {
        whyNot = error.text();
        return false;
    }

    std::size_t nameSize = 0;
    const int hasParent =
        libvmdk_handle_get_utf8_parent_filename_size(handle.get(), &nameSize, error.out());
    // Below 0 is an error, 0 means no parent is recorded, and 1 means nameSize is set.
    if (hasParent < 0) {
        whyNot = error.text();
        return false;
    }
    std::string parent;
    if (hasParent == 1 && nameSize > 1) {
        std::vector<std::uint8_t> name(nameSize);
        if (libvmdk_handle_get_utf8_parent_filename(handle.get(), name.data(), name.size(),
                                                    error.out()) != 1) {
            whyNot = error.text();
            return false;
        }
        parent = siblingPath(path, reinterpret_cast<const char*>(name.data()));
    }
    // Pushed before the parent is opened, which puts the child ahead of it and lets the length
    // check count it. If a later step fails the handle stays in chain, for the caller to release.
    // From here handle is empty.
    chain.push_back(std::move(handle));
    if (parent.empty()) return true;

    whyNot = whyNotACompanion("parent disk", parent);
    if (!whyNot.empty()) return false;
    std::string whyNotDetected;
    const auto format = detectImageFile(parent, whyNotDetected);
    if (!format) {
        whyNot = "its parent disk " + parent + " cannot be read: " + whyNotDetected;
        return false;
    }
    if (*format != ImageFormat::Vmdk) {
        whyNot = "its parent disk " + parent + " is a " + std::string(imageFormatName(*format)) +
                 " image, not a VMDK";
        return false;
    }
    // An index, not a reference: the call below appends to chain and may move its elements.
    const std::size_t child = chain.size() - 1;
    std::string whyParent;
    // On success the parent sits at child + 1 with its own parents already linked, so A over B
    // over C links B to C first, then A to B. On failure each level puts its parent's name before
    // the reason.
    if (!openChain(parent, chain, seen, whyParent)) {
        whyNot = "its parent disk " + parent + ": " + whyParent;
        return false;
    }
    if (libvmdk_handle_set_parent_handle(chain[child].get(), chain[child + 1].get(), error.out()) !=
        1) {
        whyNot = error.text();
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Medium> openVmdkMedium(const std::string& path, std::string& whyNot) {
    std::vector<Handle> chain;
    std::set<std::string> seen;
    // Closes a partly built chain in the order ~VmdkMedium uses, child first.
    const auto release = [&chain] {
        for (Handle& handle : chain) handle.reset();
    };
    if (!openChain(path, chain, seen, whyNot)) {
        release();
        return nullptr;
    }
    VmdkError error;
    size64_t mediaSize = 0;
    if (libvmdk_handle_get_media_size(chain.front().get(), &mediaSize, error.out()) != 1) {
        whyNot = error.text();
        release();
        return nullptr;
    }
    std::string unused;
    // Only the head of the disk asked for is looked at, not its parents'. A text descriptor has no
    // "KDMV" there and gives 0, as does a failure to read the ends, which is not an error here.
    const auto ends = readImageEnds(path, unused);
    return std::make_unique<VmdkMedium>(std::move(chain), mediaSize,
                                        ends ? grainBytesOf(ends->head) : 0);
}
