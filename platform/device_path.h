#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The names drives go by, "\\.\PhysicalDrive0" to "\\.\PhysicalDrive3", as
// the probe asks for them and the backends answer to them.

inline constexpr std::string_view kDrivePathPrefix = "\\\\.\\PhysicalDrive";
inline constexpr int kDriveCount = 4;

// The path of drive n, for n from 0 to 3.
[[nodiscard]] const char* drivePathOf(int driveNumber);

// The number a device path names: decimal digits right after the prefix,
// without a leading zero and with nothing after them. Nothing for any other
// text, a null path included.
[[nodiscard]] std::optional<std::size_t> driveNumberOf(const char* devicePath);
