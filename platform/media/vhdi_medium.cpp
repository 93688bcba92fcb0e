// Virtual PC and Hyper-V disks (VHD fixed and dynamic, VHDX) through libvhdi.
#include <libvhdi.h>

#include <memory>
#include <string>

#include "platform/media/chunked_medium.h"
#include "platform/media/container_openers.h"
#include "platform/media/library_error.h"

namespace {

using VhdiError = LibraryError<libvhdi_error_t, libvhdi_error_backtrace_sprint, libvhdi_error_free>;

struct FileDeleter {
    void operator()(libvhdi_file_t* file) const {
        VhdiError error;
        libvhdi_file_close(file, error.out());
        libvhdi_file_free(&file, error.out());
    }
};
using File = std::unique_ptr<libvhdi_file_t, FileDeleter>;

class VhdiMedium : public ChunkedMedium {
public:
    VhdiMedium(File file, ImageFormat format, std::uint64_t sizeBytes, std::uint32_t bytesPerSector)
        : ChunkedMedium(format, sizeBytes, bytesPerSector, 0), file_(std::move(file)) {}

protected:
    bool readFromLibrary(std::uint64_t offset, std::uint8_t* buffer, std::size_t length,
                         std::string& why) override {
        VhdiError error;
        const ssize_t got = libvhdi_file_read_buffer_at_offset(
            file_.get(), buffer, length, static_cast<off64_t>(offset), error.out());
        if (got < 0 || static_cast<std::size_t>(got) != length) {
            why = got < 0 ? error.text() : "the disk ends early";
            return false;
        }
        return true;
    }

private:
    File file_;
};

}  // namespace

std::unique_ptr<Medium> openVhdiMedium(const std::string& path, std::string& whyNot) {
    VhdiError error;
    libvhdi_file_t* raw = nullptr;
    if (libvhdi_file_initialize(&raw, error.out()) != 1) {
        whyNot = error.text();
        return nullptr;
    }
    File file(raw);
    if (libvhdi_file_open(file.get(), path.c_str(), libvhdi_get_access_flags_read(), error.out()) !=
        1) {
        whyNot = error.text();
        return nullptr;
    }
    int fileType = 0;
    std::uint32_t diskType = 0;
    size64_t mediaSize = 0;
    std::uint32_t bytesPerSector = 0;
    if (libvhdi_file_get_file_type(file.get(), &fileType, error.out()) != 1 ||
        libvhdi_file_get_disk_type(file.get(), &diskType, error.out()) != 1 ||
        libvhdi_file_get_media_size(file.get(), &mediaSize, error.out()) != 1 ||
        libvhdi_file_get_bytes_per_sector(file.get(), &bytesPerSector, error.out()) != 1) {
        whyNot = error.text();
        return nullptr;
    }
    if (diskType == LIBVHDI_DISK_TYPE_DIFFERENTIAL) {
        whyNot =
            "it is a differencing disk, and reading one through its parent is not "
            "supported; open a merged copy (qemu-img convert) instead";
        return nullptr;
    }
    const ImageFormat format =
        fileType == LIBVHDI_FILE_TYPE_VHDX ? ImageFormat::Vhdx : ImageFormat::Vhd;
    if (bytesPerSector == 0) bytesPerSector = 512;
    return std::make_unique<VhdiMedium>(std::move(file), format, mediaSize, bytesPerSector);
}
