// Which disk a path is, on Windows: the model and serial number the disk
// reports to IOCTL_STORAGE_QUERY_PROPERTY. Empty for an image file.
#include "platform/drive_identity.h"
#include "platform/win32_disk_queries.h"

DriveIdentity identityOfDisk(const std::string& path, const std::string& /*sysRoot*/) {
    return identityOfWin32Disk(systemWin32Calls(), path);
}
