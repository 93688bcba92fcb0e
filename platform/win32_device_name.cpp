#include "platform/win32_device_name.h"

#include <windows.h>

#include "platform/win32_calls.h"
#include "platform/win32_text.h"

bool namesWindowsDevice(const std::string& path) {
    if (path.rfind("\\\\.\\", 0) == 0) return true;
    // Opened for no access at all: enough to ask the kind, and harmless.
    Win32Calls& calls = systemWin32Calls();
    const DeviceHandle file = calls.openExisting(
        widenUtf8(path), ReadAccess::None, FILE_SHARE_READ | FILE_SHARE_WRITE | kFileShareDelete,
        kFileFlagBackupSemantics);
    if (file == kInvalidHandle) return false;
    const std::uint32_t type = calls.fileType(file);
    calls.closeHandle(file);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}
