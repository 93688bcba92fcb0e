// VMware disks (sparse, streamOptimized, descriptor files with flat or sparse
// extents, child disks over their parents) through libvmdk.
#include <libvmdk.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/media/chunked_medium.h"
#include "platform/media/companion_file.h"
#include "platform/media/container_openers.h"
#include "platform/media/image_chain.h"
#include "platform/media/image_format.h"
#include "platform/media/library_error.h"
#include "platform/media/library_handle.h"

namespace {

using VmdkError = LibraryError<libvmdk_error_t, libvmdk_error_backtrace_sprint, libvmdk_error_free>;

struct Vmdk {
    using Object = libvmdk_handle_t;
    using Error = VmdkError;
    static constexpr auto initialize = libvmdk_handle_initialize;
    static constexpr auto close = libvmdk_handle_close;
    static constexpr auto free = libvmdk_handle_free;
    static constexpr auto readAt = libvmdk_handle_read_buffer_at_offset;
};
using Handle = LibraryHandle<Vmdk>;

// A child disk's part in its chain of parent disks.
// Whether every extent file the descriptor at path names may be read: each
// a regular file beside the descriptor.
Result<void> extentFilesAllowed(libvmdk_handle_t* handle, const std::string& path) {
    VmdkError error;
    int count = 0;
    if (libvmdk_handle_get_number_of_extents(handle, &count, error.out()) != 1) return {};
    for (int i = 0; i < count; ++i) {
        libvmdk_extent_descriptor_t* extent = nullptr;
        if (libvmdk_handle_get_extent_descriptor(handle, i, &extent, error.out()) != 1) continue;
        std::size_t nameSize = 0;
        std::vector<std::uint8_t> name;
        if (libvmdk_extent_descriptor_get_utf8_filename_size(extent, &nameSize, error.out()) == 1 &&
            nameSize > 1) {
            name.resize(nameSize);
            if (libvmdk_extent_descriptor_get_utf8_filename(extent, name.data(), name.size(),
                                                            error.out()) != 1)
                name.clear();
        }
        libvmdk_extent_descriptor_free(&extent, error.out());
        if (name.empty()) continue;
        const std::string named(reinterpret_cast<const char*>(name.data()));
        // libvmdk looks an extent up beside the descriptor, and joining a name
        // that holds a folder to a long folder reads past its buffer: refused.
        if (named.find('/') != std::string::npos) {
            return Failure{"its extent file name \"" + named +
                           "\" holds a folder; an extent is read only beside its descriptor, "
                           "under its plain name"};
        }
        if (auto allowed = companionAllowed("extent file", siblingPath(path, named)); !allowed)
            return allowed;
    }
    return {};
}

struct VmdkLinks {
    using Handle = ::Handle;
    static constexpr ImageFormat kFormat = ImageFormat::Vmdk;
    static constexpr const char* kParent = "parent disk";
    static constexpr const char* kParents = "parent disks";
    static constexpr const char* kOtherFormat = "not a VMDK";
    static constexpr auto parentNameSize = libvmdk_handle_get_utf8_parent_filename_size;
    static constexpr auto parentName = libvmdk_handle_get_utf8_parent_filename;
    static constexpr auto setParent = libvmdk_handle_set_parent_handle;

    // Opens path and its extent files, looked up beside the descriptor.
    static Result<void> openImage(Handle& handle, const std::string& path) {
        VmdkError error;
        if (libvmdk_handle_open(handle.get(), path.c_str(), libvmdk_get_access_flags_read(),
                                error.out()) != 1) {
            return Failure{error.text()};
        }
        // The extent files are looked up beside the descriptor.
        if (auto allowed = extentFilesAllowed(handle.get(), path); !allowed) return allowed;
        if (libvmdk_handle_open_extent_data_files(handle.get(), error.out()) != 1) {
            return Failure{error.text()};
        }
        return {};
    }
};
using VmdkChain = ImageChain<VmdkLinks>;

// The grain (the unit of allocation and compression) a sparse extent's
// "KDMV" header records, in bytes, where its grains are compressed (flag bit
// 16, as a stream-optimized disk sets it); 0 for other files, whose library
// reads any range at the cost of its bytes.
std::size_t grainBytesOf(const std::vector<std::uint8_t>& head) {
    if (head.size() < 28 || head[0] != 'K' || head[1] != 'D' || head[2] != 'M' || head[3] != 'V') {
        return 0;
    }
    const bool compressedGrains = (head[10] & 0x01) != 0;  // bit 16 of the flags at 8
    if (!compressedGrains) return 0;
    std::uint64_t sectors = 0;
    for (int i = 7; i >= 0; --i) sectors = sectors << 8 | head[20 + i];  // little-endian at 20
    return sectors >= 1 && sectors <= 65536 ? static_cast<std::size_t>(sectors) * 512 : 0;
}

class VmdkMedium : public ChunkedMedium {
public:
    // chain: the disk read, its parent, and so on.
    VmdkMedium(std::vector<Handle> chain, std::uint64_t sizeBytes, std::size_t grainBytes)
        : ChunkedMedium(ImageFormat::Vmdk, sizeBytes, 512, grainBytes), chain_(std::move(chain)) {}
    ~VmdkMedium() override {
        VmdkChain::release(chain_);  // a child before its parent
    }

protected:
    Result<void> readFromLibrary(std::uint64_t offset, std::uint8_t* buffer,
                                 std::size_t length) override {
        return chain_.front().readAt(offset, buffer, length, "the disk ends early");
    }

private:
    std::vector<Handle> chain_;
};

}  // namespace

OpenedMedium openVmdkMedium(const std::string& path) {
    VmdkChain chain;
    if (Result<void> opened = chain.openWithParents(path); !opened) return opened.failure();
    VmdkError error;
    size64_t mediaSize = 0;
    if (libvmdk_handle_get_media_size(chain.front().get(), &mediaSize, error.out()) != 1) {
        return Failure{error.text()};
    }
    const auto ends = readImageEnds(path);
    return OpenedMedium{
        std::make_unique<VmdkMedium>(chain.take(), mediaSize, ends ? grainBytesOf(ends->head) : 0)};
}
