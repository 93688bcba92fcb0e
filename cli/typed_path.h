#pragma once

#include <filesystem>
#include <string>

// A path as the command line was given it, for std::filesystem and the
// streams: on Windows the arguments are UTF-8 (wmain's UTF-16 made UTF-8),
// which a std::string path would read in the ANSI code page and lose what
// the page lacks; elsewhere a path is the bytes the system names it by.
[[nodiscard]] inline std::filesystem::path typedPath(const std::string& typed) {
#if defined(_WIN32)
    return std::filesystem::path(std::u8string(typed.begin(), typed.end()));
#else
    return std::filesystem::path(typed);
#endif
}
