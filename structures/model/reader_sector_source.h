#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disk/sector_reader.h"
#include "structures/model/sector_source.h"

// A drive's sectors read through the disk layer's reader: what the command
// line and the windows hand to the decoders. Reads past sectorCount are
// refused here, before the device is asked.
class ReaderSectorSource : public SectorSource {
public:
    ReaderSectorSource(const SectorReader& reader, std::uint32_t sectorSize,
                       std::uint64_t sectorCount)
        : reader_(reader), sectorSize_(sectorSize), sectorCount_(sectorCount) {}

    [[nodiscard]] std::uint32_t sectorSize() const override { return sectorSize_; }
    [[nodiscard]] std::uint64_t sectorCount() const override { return sectorCount_; }
    [[nodiscard]] Result<void, ReadFailure> read(std::uint64_t lba, std::uint32_t count,
                                                 std::vector<std::uint8_t>& out) const override;

private:
    const SectorReader& reader_;
    std::uint32_t sectorSize_;
    std::uint64_t sectorCount_;
};
