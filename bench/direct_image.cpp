/*
 * Wraps four C libraries behind one pair of closures, so the benchmarks can read any container
 * format the same way. openDirect picks the opener by format; each opener creates a library
 * handle, opens the file read-only and returns closures that hold the raw handle. A failed open
 * yields an empty DirectImage, which callers detect by its empty read. Library error details are
 * not requested, so a failure carries no reason.
 */
#include "bench/direct_image.h"

#include <libewf.h>
#include <libqcow.h>
#include <libvhdi.h>
#include <libvmdk.h>

namespace {

DirectImage openEwf(const std::string& path) {
    char** names = nullptr;
    int count = 0;
    libewf_handle_t* handle = nullptr;
    // An EWF image may be split into segment files; the glob finds the whole set from the one
    // path, and the open takes that list. The order matters, and || stops at the first step that
    // fails.
    if (libewf_glob(path.c_str(), path.size(), LIBEWF_FORMAT_UNKNOWN, &names, &count, nullptr) !=
            1 ||
        libewf_handle_initialize(&handle, nullptr) != 1 ||
        libewf_handle_open(handle, names, count, libewf_get_access_flags_read(), nullptr) != 1) {
        return {};
    }
    size64_t size = 0;
    libewf_handle_get_media_size(handle, &size, nullptr);
    // Success means the full length was read. If 512 bytes are asked for and the library returns
    // 200, or -1 for an error, the comparison gives false.
    return {[handle](std::uint64_t offset, std::uint8_t* buffer, std::size_t length) {
                return libewf_handle_read_random(handle, buffer, length,
                                                 static_cast<off64_t>(offset),
                                                 nullptr) == static_cast<ssize_t>(length);
            },
            [handle, names, count]() mutable {
                libewf_handle_close(handle, nullptr);
                libewf_handle_free(&handle, nullptr);
                // The name list was allocated by the glob, so it goes back to libewf with the same
                // count.
                libewf_glob_free(names, count, nullptr);
            },
            size};
}

// The same pattern as openEwf, but the path goes straight to the open call, so there is no name
// list to keep or free.
DirectImage openQcow(const std::string& path) {
    libqcow_file_t* file = nullptr;
    if (libqcow_file_initialize(&file, nullptr) != 1 ||
        libqcow_file_open(file, path.c_str(), libqcow_get_access_flags_read(), nullptr) != 1) {
        return {};
    }
    size64_t size = 0;
    libqcow_file_get_media_size(file, &size, nullptr);
    return {[file](std::uint64_t offset, std::uint8_t* buffer, std::size_t length) {
                return libqcow_file_read_buffer_at_offset(file, buffer, length,
                                                          static_cast<off64_t>(offset),
                                                          nullptr) == static_cast<ssize_t>(length);
            },
            [file]() mutable {
                libqcow_file_close(file, nullptr);
                libqcow_file_free(&file, nullptr);
            },
            size};
}

DirectImage openVmdk(const std::string& path) {
    libvmdk_handle_t* handle = nullptr;
    // VMDK needs a third step: opening the handle reads the descriptor, while the sectors live in
    // extent data that is opened separately. Without that step the handle would open but have no
    // data to read.
    if (libvmdk_handle_initialize(&handle, nullptr) != 1 ||
        libvmdk_handle_open(handle, path.c_str(), libvmdk_get_access_flags_read(), nullptr) != 1 ||
        libvmdk_handle_open_extent_data_files(handle, nullptr) != 1) {
        return {};
    }
    size64_t size = 0;
    libvmdk_handle_get_media_size(handle, &size, nullptr);
    return {[handle](std::uint64_t offset, std::uint8_t* buffer, std::size_t length) {
                return libvmdk_handle_read_buffer_at_offset(
                           handle, buffer, length, static_cast<off64_t>(offset), nullptr) ==
                       static_cast<ssize_t>(length);
            },
            [handle]() mutable {
                libvmdk_handle_close(handle, nullptr);
                libvmdk_handle_free(&handle, nullptr);
            },
            size};
}

// One library serves both VHD and VHDX and tells them apart itself, so no format is passed in.
DirectImage openVhdi(const std::string& path) {
    libvhdi_file_t* file = nullptr;
    if (libvhdi_file_initialize(&file, nullptr) != 1 ||
        libvhdi_file_open(file, path.c_str(), libvhdi_get_access_flags_read(), nullptr) != 1) {
        return {};
    }
    size64_t size = 0;
    libvhdi_file_get_media_size(file, &size, nullptr);
    return {[file](std::uint64_t offset, std::uint8_t* buffer, std::size_t length) {
                return libvhdi_file_read_buffer_at_offset(file, buffer, length,
                                                          static_cast<off64_t>(offset),
                                                          nullptr) == static_cast<ssize_t>(length);
            },
            [file]() mutable {
                libvhdi_file_close(file, nullptr);
                libvhdi_file_free(&file, nullptr);
            },
            size};
}

}  // namespace

DirectImage openDirect(ImageFormat format, const std::string& path) {
    // There is no default label, so a compiler can warn when a new ImageFormat value is left out
    // here.
    switch (format) {
        case ImageFormat::Ewf:
            return openEwf(path);
        case ImageFormat::Qcow2:
            return openQcow(path);
        case ImageFormat::Vmdk:
            return openVmdk(path);
        case ImageFormat::Vhd:
        case ImageFormat::Vhdx:
            return openVhdi(path);
        case ImageFormat::Raw:
            break;
    }
    // Reached for Raw; the empty read makes it look the same to the caller as a failed open.
    return {};
}
