#pragma once

#include <cstdint>
#include <string_view>

#include "platform/media/medium.h"
#include "platform/win32_calls.h"

// A raw image file read through a handle the Windows backend holds (and
// closes): what a mapfile is put in front of. Each read positions the
// handle itself.
class Win32FileMedium : public Medium {
public:
    Win32FileMedium(Win32Calls& calls, DeviceHandle file, std::uint64_t sizeBytes)
        : calls_(calls), file_(file), sizeBytes_(sizeBytes) {}

    std::uint64_t sizeBytes() const override { return sizeBytes_; }
    std::uint32_t bytesPerSector() const override { return 512; }
    std::string_view formatName() const override { return "raw"; }
    Result<void> readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) override;

private:
    Win32Calls& calls_;
    DeviceHandle file_;
    std::uint64_t sizeBytes_;
};
