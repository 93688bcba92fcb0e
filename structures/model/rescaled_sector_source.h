#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "structures/model/sector_source.h"

// A drive seen in another sector size: what a partition table laid out for
// 512-byte sectors on a 4096-byte drive (or the reverse) is decoded in. Each
// read asks the drive for the sectors that hold the bytes and cuts them out.
class RescaledSectorSource : public SectorSource {
public:
    // sectorSize and the drive's are powers of two.
    RescaledSectorSource(const SectorSource& drive, std::uint32_t sectorSize)
        : drive_(drive), sectorSize_(sectorSize) {}

    [[nodiscard]] std::uint32_t sectorSize() const override { return sectorSize_; }
    [[nodiscard]] std::uint64_t sectorCount() const override;
    [[nodiscard]] Result<void, ReadFailure> read(std::uint64_t lba, std::uint32_t count,
                                                 std::vector<std::uint8_t>& out) const override;

private:
    const SectorSource& drive_;
    std::uint32_t sectorSize_;
};
