#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "structures/model/sector_source.h"

// A drive held in memory for the decoder tests: bytes and a sector size, and
// sectors chosen to fail as a failing disk's do.
class MemorySectorSource : public SectorSource {
public:
    MemorySectorSource(std::vector<std::uint8_t> bytes, std::uint32_t sectorSize)
        : bytes_(std::move(bytes)), sectorSize_(sectorSize) {}

    [[nodiscard]] std::uint32_t sectorSize() const override { return sectorSize_; }
    [[nodiscard]] std::uint64_t sectorCount() const override { return bytes_.size() / sectorSize_; }
    [[nodiscard]] Result<void, ReadFailure> read(std::uint64_t lba, std::uint32_t count,
                                                 std::vector<std::uint8_t>& out) const override {
        if (lba >= sectorCount() || count > sectorCount() - lba) {
            return Failure{"past the end", ReadFailure::PastEnd};
        }
        for (std::uint64_t s = lba; s < lba + count; ++s) {
            if (failing.count(s) != 0) return Failure{"Input/output error", ReadFailure::Device};
        }
        out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(lba * sectorSize_),
                   bytes_.begin() + static_cast<std::ptrdiff_t>((lba + count) * sectorSize_));
        return {};
    }

    std::vector<std::uint8_t>& bytes() { return bytes_; }
    std::set<std::uint64_t> failing;  // sectors whose reads fail

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t sectorSize_;
};
