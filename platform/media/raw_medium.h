#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/direct_reads.h"
#include "platform/media/medium.h"

// A block device or a raw image file read through one read-only descriptor,
// which the medium owns and closes. Its size is the device's (BLKGETSIZE64)
// or the file's; its sector size the device's logical one (BLKSSZGET), 512
// for a file. A read that fails is read again sector by sector, bypassing the
// page cache (direct_reads.h), so only the sectors that cannot be read fail.
class RawMedium : public Medium {
public:
    // Refused with the system's reason when fd is neither a regular file nor
    // a block device or its size cannot be learnt; fd is closed then too.
    [[nodiscard]] static Result<std::unique_ptr<RawMedium>, SystemError> adopt(int fd);
    ~RawMedium() override;
    RawMedium(const RawMedium&) = delete;
    RawMedium& operator=(const RawMedium&) = delete;

    std::uint64_t sizeBytes() const override { return sizeBytes_; }
    std::uint32_t bytesPerSector() const override { return bytesPerSector_; }
    std::string_view formatName() const override { return "raw"; }
    Result<void> readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) override;
    std::vector<UnreadableRun> salvageAt(std::uint64_t offset, std::uint8_t* buffer,
                                         std::size_t length, const std::string& reason) override;

    int descriptor() const { return fd_; }

private:
    RawMedium(int fd, std::uint64_t sizeBytes, std::uint32_t bytesPerSector)
        : fd_(fd), sizeBytes_(sizeBytes), bytesPerSector_(bytesPerSector) {}

    int fd_;
    std::uint64_t sizeBytes_;
    std::uint32_t bytesPerSector_;
    DirectReads& direct();

    std::unique_ptr<DirectReads> direct_;  // made at the first failure
    // The failed read last, and how many of its first bytes did read.
    std::uint64_t failedOffset_ = 0;
    std::size_t failedLength_ = 0;
    std::size_t failedGoodPrefix_ = 0;
};
