/*
 * Serves whole sectors from an image file, with its size taken once at construction and each read
 * checked against it. The descriptor belongs to the object from constructor to destructor.
 */
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>
#include <cstdint>
#include <string>
#include <vector>

#include "structures/model/sector_source.h"

// An image file read as a drive of sectorSize-byte sectors, for decoder tests
// over disks the real tools made; a file that cannot be opened has no sectors.
class FileSectorSource : public SectorSource {
public:
    FileSectorSource(const std::string& path, std::uint32_t sectorSize)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), sectorSize_(sectorSize) {
        struct stat info {};
        // On failure bytes_ stays 0, so read refuses every request before it reaches pread.
        if (fd_ >= 0 && ::fstat(fd_, &info) == 0) bytes_ = static_cast<std::uint64_t>(info.st_size);
    }
    ~FileSectorSource() override {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    FileSectorSource(const FileSectorSource&) = delete;
    FileSectorSource& operator=(const FileSectorSource&) = delete;

    [[nodiscard]] std::uint32_t sectorSize() const override { return sectorSize_; }
    // A partial last sector is left out: 1300 bytes at 512 give 2.
    [[nodiscard]] std::uint64_t sectorCount() const override { return bytes_ / sectorSize_; }
    [[nodiscard]] Result<void, ReadFailure> read(std::uint64_t lba, std::uint32_t count,
                                                 std::vector<std::uint8_t>& out) const override {
        // Subtracting after the first test cannot underflow, and avoids the wrap that lba + count
        // could have.
        if (lba >= sectorCount() || count > sectorCount() - lba) {
            return Failure{"past the end", ReadFailure::PastEnd};
        }
        out.resize(std::size_t{count} * sectorSize_);
        const auto got =
            ::pread(fd_, out.data(), out.size(), static_cast<off_t>(lba * sectorSize_));
        // Also catches pread's -1.
        if (got != static_cast<ssize_t>(out.size()))
            return Failure{"short read", ReadFailure::Device};
        return {};
    }

private:
    int fd_;
    std::uint32_t sectorSize_;
    std::uint64_t bytes_ = 0;
};
