#include "platform/win32_map_text.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/media/rescue_map.h"
#include "platform/win32_device_name.h"
#include "platform/win32_text.h"

namespace {

// GetFileType's answers.
constexpr std::uint32_t kFileTypeDisk = 1;
constexpr std::uint32_t kFileTypeChar = 2;
constexpr std::uint32_t kFileTypePipe = 3;

std::string notAFile(std::uint32_t type) {
    switch (type) {
        case kFileTypeChar:
            return "is a character device, not a regular file";
        case kFileTypePipe:
            return "is a pipe, not a regular file";
        default:
            return "is not a regular file";
    }
}

}  // namespace

Result<std::string> readWin32MapText(Win32Calls& calls, const std::string& mapFile) {
    if (namesWindowsDevice(mapFile)) return Failure{"is a device, not a regular file"};
    const DeviceHandle file = calls.openExisting(widenUtf8(mapFile), ReadAccess::Read,
                                                 kFileShareRead | kFileShareWrite, 0);
    if (file == kInvalidHandle) {
        return Failure{"cannot be opened: " + systemErrorText(calls.lastError())};
    }
    std::string text;
    std::string why;
    std::uint64_t size = 0;
    if (const std::uint32_t type = calls.fileType(file); type != kFileTypeDisk) {
        why = notAFile(type);
    } else if (const auto bytes = calls.fileSize(file)) {
        size = *bytes;
    } else {
        why = "cannot be read: " + systemErrorText(calls.lastError());
    }
    char chunk[65536];
    while (why.empty() && text.size() < size) {
        const auto want =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(sizeof chunk, size - text.size()));
        std::uint32_t got = 0;
        if (!calls.readFile(file, chunk, want, got)) {
            why = "cannot be read: " + systemErrorText(calls.lastError());
            break;
        }
        if (got == 0) break;
        why = whyNoMapText(std::string_view(chunk, got), text.size());
        text.append(chunk, got);
    }
    calls.closeHandle(file);
    if (!why.empty()) return Failure{why};
    return text;
}
