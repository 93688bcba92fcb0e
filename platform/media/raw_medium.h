#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/medium.h"

// A block device or a raw image file read through one read-only descriptor,
// which the medium owns and closes. Its size is the device's (BLKGETSIZE64)
// or the file's; its sector size the device's logical one (BLKSSZGET), 512
// for a file.
class RawMedium : public Medium {
public:
    // Null, with whyNot set, when fd is neither a regular file nor a block
    // device or its size cannot be learnt; fd is closed then too.
    static std::unique_ptr<RawMedium> adopt(int fd, std::string& whyNot);
    ~RawMedium() override;
    RawMedium(const RawMedium&) = delete;
    RawMedium& operator=(const RawMedium&) = delete;

    std::uint64_t sizeBytes() const override { return sizeBytes_; }
    std::uint32_t bytesPerSector() const override { return bytesPerSector_; }
    std::string_view formatName() const override { return "raw"; }
    bool readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) override;
    std::string errorText() const override { return error_; }

    int descriptor() const { return fd_; }

private:
    RawMedium(int fd, std::uint64_t sizeBytes, std::uint32_t bytesPerSector)
        : fd_(fd), sizeBytes_(sizeBytes), bytesPerSector_(bytesPerSector) {}

    int fd_;
    std::uint64_t sizeBytes_;
    std::uint32_t bytesPerSector_;
    std::string error_;
};
