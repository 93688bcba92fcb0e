#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/media/unreadable_run.h"
#include "platform/result/result.h"

// Reads of a disk that bypass the page cache, for the parts around a read
// that failed. When a cached read fails, the kernel fails the whole block it
// read ahead (up to 2 MiB, good sectors included) for as long as the device
// stays open; a read with O_DIRECT fails exactly the sectors that cannot be
// read. So after a failure the failed range is read again sector by sector,
// each sector once, and the blocks around it are read directly from then on.
class DirectReads {
public:
    // The span the kernel may fail as one after a cached read fails: its
    // largest page-cache block, aligned to its size.
    static constexpr std::uint64_t kPoisonBlockBytes = 2 * 1024 * 1024;

    // Reads the file behind cachedFd (which stays the caller's) through a
    // descriptor of its own opened with O_DIRECT, in sectors of sectorSize
    // bytes; where the file system refuses direct reads, through cachedFd.
    DirectReads(int cachedFd, std::uint32_t sectorSize);
    ~DirectReads();
    DirectReads(const DirectReads&) = delete;
    DirectReads& operator=(const DirectReads&) = delete;

    // Reads [offset, offset + length) one sector at a time, each sector
    // once, filling buffer with every sector that reads; returns the runs
    // that did not, clipped to the range, neighbours with one reason joined.
    [[nodiscard]] std::vector<UnreadableRun> readEachSector(std::uint64_t offset,
                                                            std::uint8_t* buffer,
                                                            std::size_t length);
    // Reads the range in one direct read; refused with the system's reason
    // when any of it fails.
    [[nodiscard]] Result<void, SystemError> readWhole(std::uint64_t offset, std::uint8_t* buffer,
                                                      std::size_t length);

    // Marks the blocks a failed cached read of [offset, offset + length)
    // touched as blocks to read directly from now on.
    void poison(std::uint64_t offset, std::size_t length);
    [[nodiscard]] bool poisoned(std::uint64_t offset, std::size_t length) const;

    // Direct reads made so far (benchmarks count them).
    [[nodiscard]] std::uint64_t readsMade() const { return reads_; }

private:
    // Reads sector-aligned [offset, offset + length) through the aligned
    // bounce buffer; the errno of the failure, or 0.
    int readAligned(std::uint64_t offset, std::size_t length);

    int cachedFd_;
    int directFd_ = -1;
    std::uint32_t sectorSize_;
    std::uint8_t* bounce_ = nullptr;
    std::size_t bounceBytes_ = 0;
    std::set<std::uint64_t> poisonedBlocks_;
    std::uint64_t reads_ = 0;
};
