/*
 * Looks up a backing path by drive number; unparsable paths and numbers past the list give "".
 */
#include "platform/drive_directory.h"

#include "platform/device_path.h"

std::string DriveDirectory::backingPathOf(const char* devicePath) const {
    const auto number = driveNumberOf(devicePath);
    const std::vector<std::string>& paths = backingPaths();
    if (!number || *number >= paths.size()) return {};
    return paths[*number];
}
