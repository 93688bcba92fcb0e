// Containers on Windows, through the same openers as on Linux.
#include "platform/win32_container.h"

#include <windows.h>

#include <vector>

#include "platform/media/open_container.h"
#include "platform/win32_text.h"

namespace {

// The whole path of a file (the libraries name it in their messages), in
// the ANSI code page their narrow calls open files with; empty when the
// system cannot make it whole or the code page lacks one of its characters.
std::string wholePathInAnsiCodePage(const std::string& path) {
    const std::wstring wide = widenUtf8(path);
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return {};
    std::wstring whole(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, whole.data(), nullptr);
    if (length == 0 || length >= needed) return {};
    whole.resize(length);
    BOOL lost = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, 0, whole.data(), static_cast<int>(length),
                                          nullptr, 0, nullptr, &lost);
    if (bytes <= 0 || lost) return {};
    std::string ansi(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, whole.data(), static_cast<int>(length), ansi.data(), bytes,
                        nullptr, nullptr);
    return ansi;
}

}  // namespace

OpenedMedium openWin32Container(ImageFormat format, const std::string& path) {
    const std::string whole = wholePathInAnsiCodePage(path);
    if (whole.empty()) {
        return Failure{"its name has characters that the system's code page (" +
                       std::to_string(GetACP()) + ") cannot hold, which the " +
                       std::string(imageFormatName(format)) + " library needs"};
    }
    return openContainer(format, whole);
}
