#include "platform/media/open_container.h"

#include <filesystem>

#include "platform/media/container_openers.h"

std::unique_ptr<Medium> openContainer(ImageFormat format, const std::string& path,
                                      std::string& whyNot) {
    switch (format) {
        case ImageFormat::Ewf:
            return openEwfMedium(path, whyNot);
        case ImageFormat::Qcow2:
            return openQcowMedium(path, whyNot);
        case ImageFormat::Vmdk:
            return openVmdkMedium(path, whyNot);
        case ImageFormat::Vhd:
        case ImageFormat::Vhdx:
            return openVhdiMedium(path, whyNot);
        case ImageFormat::Raw:
            break;
    }
    whyNot = "a raw image is no container: read it directly";
    return nullptr;
}

std::string siblingPath(const std::string& childPath, const std::string& recordedName) {
    const std::filesystem::path recorded(recordedName);
    if (recorded.is_absolute()) return recordedName;
    return (std::filesystem::path(childPath).parent_path() / recorded).string();
}
