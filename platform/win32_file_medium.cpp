#include "platform/win32_file_medium.h"

#include <algorithm>

#include "platform/win32_text.h"

Result<void> Win32FileMedium::readAt(std::uint64_t offset, std::uint8_t* buffer,
                                     std::size_t length) {
    if (offset > sizeBytes_ || length > sizeBytes_ - offset) {
        return Failure{"the read reaches past the end of the drive"};
    }
    if (length == 0) return {};
    if (!calls_.seek(file_, offset)) return Failure{systemErrorText(calls_.lastError())};
    // ReadFile counts in 32 bits.
    constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;
    for (std::size_t done = 0; done < length;) {
        const auto piece = static_cast<std::uint32_t>(std::min(length - done, kMostAtOnce));
        std::uint32_t got = 0;
        if (!calls_.readFile(file_, buffer + done, piece, got)) {
            return Failure{systemErrorText(calls_.lastError())};
        }
        if (got == 0) return Failure{"the file ends before the size it had when it was opened"};
        done += got;
    }
    return {};
}
