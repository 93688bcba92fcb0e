/*
 * Picks the library opener that fits an image's format, and resolves file names that images record
 * about one another.
 */
#include "platform/media/open_container.h"

#include <filesystem>

#include "platform/media/container_openers.h"

OpenedMedium openContainer(ImageFormat format, const std::string& path) {
    switch (format) {
        case ImageFormat::Ewf:
            return openEwfMedium(path);
        case ImageFormat::Qcow2:
            return openQcowMedium(path);
        case ImageFormat::Vmdk:
            return openVmdkMedium(path);
        case ImageFormat::Vhd:
        case ImageFormat::Vhdx:
            return openVhdiMedium(path);
        case ImageFormat::Raw:
            break;
    }
    // Reached by Raw and by a value outside the enumerators.
    return Failure{"a raw image is no container: read it directly"};
}

std::string siblingPath(const std::string& childPath, const std::string& recordedName) {
    const std::filesystem::path recorded(recordedName);
    if (recorded.is_absolute()) return recordedName;
    // A relative name counts from the child's folder: "/vm/child.vmdk" with "base.vmdk" gives
    // "/vm/base.vmdk".
    return (std::filesystem::path(childPath).parent_path() / recorded).string();
}
