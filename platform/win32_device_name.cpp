#include "platform/win32_device_name.h"

#include <windows.h>

#include "platform/win32_text.h"

bool namesWindowsDevice(const std::string& path) {
    if (path.rfind("\\\\.\\", 0) == 0) return true;
    // Opened for no access at all: enough to ask the kind, and harmless.
    HANDLE file = CreateFileW(widenUtf8(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}
