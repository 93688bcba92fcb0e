/*
 * Decides from the arguments in two steps: the access and disposition must match exactly, then the
 * path must name a number below driveCount.
 */
#include "platform/read_only_open.h"

#include "platform/device_api.h"
#include "platform/device_path.h"

std::optional<std::size_t> readableDriveOf(const char* path, std::uint32_t desiredAccess,
                                           std::uint32_t creationDisposition,
                                           std::size_t driveCount) {
    if (desiredAccess != kGenericRead || creationDisposition != kOpenExisting) return std::nullopt;
    const auto number = driveNumberOf(path);
    if (!number || *number >= driveCount) return std::nullopt;
    return number;
}
