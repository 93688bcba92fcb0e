/*
 * Converts both ways between drive numbers and device paths; a number beyond the last drive still
 * parses, so its range is left to the caller.
 */
#include "platform/device_path.h"

#include <algorithm>
#include <charconv>

const char* drivePathOf(int driveNumber) {
    static constexpr const char* kPaths[kDriveCount] = {
        "\\\\.\\PhysicalDrive0", "\\\\.\\PhysicalDrive1", "\\\\.\\PhysicalDrive2",
        "\\\\.\\PhysicalDrive3"};
    return kPaths[driveNumber];
}

std::optional<std::size_t> driveNumberOf(const char* devicePath) {
    if (devicePath == nullptr) return std::nullopt;
    const std::string_view path(devicePath);
    if (!path.starts_with(kDrivePathPrefix)) return std::nullopt;
    const std::string_view digits = path.substr(kDrivePathPrefix.size());
    const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    // A lone "0" passes while "01" is refused, so each number has just one accepted spelling.
    if (!allDigits || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Digits alone can still fail here, when the number is too large for size_t.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}
