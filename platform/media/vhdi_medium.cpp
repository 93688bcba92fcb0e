// Virtual PC and Hyper-V disks (VHD fixed and dynamic, VHDX) through libvhdi.
#include <libvhdi.h>

#include <memory>
#include <string>

#include "platform/media/chunked_medium.h"
#include "platform/media/container_openers.h"
#include "platform/media/library_error.h"
#include "platform/media/library_handle.h"

namespace {

using VhdiError = LibraryError<libvhdi_error_t, libvhdi_error_backtrace_sprint, libvhdi_error_free>;

// Binds LibraryHandle to libvhdi's file type and functions, so the generic handle can create,
// read, close and free it.
struct Vhdi {
    using Object = libvhdi_file_t;
    using Error = VhdiError;
    static constexpr auto initialize = libvhdi_file_initialize;
    static constexpr auto close = libvhdi_file_close;
    static constexpr auto free = libvhdi_file_free;
    static constexpr auto readAt = libvhdi_file_read_buffer_at_offset;
};
using File = LibraryHandle<Vhdi>;

// Owns the open library file and leaves splitting reads into chunks to its base class, which calls
// readFromLibrary.
class VhdiMedium : public ChunkedMedium {
public:
    // The 0 stands where the other formats pass their cluster or grain size; none is read from the
    // image here.
    VhdiMedium(File file, ImageFormat format, std::uint64_t sizeBytes, std::uint32_t bytesPerSector)
        : ChunkedMedium(format, sizeBytes, bytesPerSector, 0), file_(std::move(file)) {}

protected:
    Result<void> readFromLibrary(std::uint64_t offset, std::uint8_t* buffer,
                                 std::size_t length) override {
        return file_.readAt(offset, buffer, length, "the disk ends early");
    }

private:
    File file_;
};

}  // namespace

OpenedMedium openVhdiMedium(const std::string& path) {
    Result<File> made = File::make();
    if (!made) return made.failure();
    File file = std::move(made).value();
    VhdiError error;
    if (libvhdi_file_open(file.get(), path.c_str(), libvhdi_get_access_flags_read(), error.out()) !=
        1) {
        return Failure{error.text()};
    }
    int fileType = 0;
    std::uint32_t diskType = 0;
    size64_t mediaSize = 0;
    std::uint32_t bytesPerSector = 0;
    // The chain stops at the first call that does not return 1, so the error text below belongs to
    // that call.
    if (libvhdi_file_get_file_type(file.get(), &fileType, error.out()) != 1 ||
        libvhdi_file_get_disk_type(file.get(), &diskType, error.out()) != 1 ||
        libvhdi_file_get_media_size(file.get(), &mediaSize, error.out()) != 1 ||
        libvhdi_file_get_bytes_per_sector(file.get(), &bytesPerSector, error.out()) != 1) {
        return Failure{error.text()};
    }
    // Opening such a disk can succeed without its parent, so the type is tested before a medium is
    // made.
    if (diskType == LIBVHDI_DISK_TYPE_DIFFERENTIAL) {
        return Failure{
            "it is a differencing disk, and reading one through its parent is not "
            "supported; open a merged copy (qemu-img convert) instead"};
    }
    // Every file type other than VHDX is labelled Vhd.
    const ImageFormat format =
        fileType == LIBVHDI_FILE_TYPE_VHDX ? ImageFormat::Vhdx : ImageFormat::Vhd;
    // Keeps a sector size of 0 from reaching the medium.
    if (bytesPerSector == 0) bytesPerSector = 512;
    // The handle moves into the medium and stays open as long as the medium lives; on the earlier
    // returns the local file still holds it.
    return OpenedMedium{
        std::make_unique<VhdiMedium>(std::move(file), format, mediaSize, bytesPerSector)};
}
