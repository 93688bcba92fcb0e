#pragma once

#include <cstdint>
#include <stop_token>
#include <utility>
#include <vector>

#include "structures/model/sector_source.h"

// A drive's sectors for work that may be stopped (a description of a sector
// the user has left): once stop is requested every read is refused without
// asking the device, so the work ends at its next read instead of reading on
// while the device serves one caller at a time. What is decoded from refused
// reads is never shown: the work's reply is dropped.
class StoppableSectorSource : public SectorSource {
public:
    StoppableSectorSource(const SectorSource& inner, std::stop_token stop)
        : inner_(inner), stop_(std::move(stop)) {}

    [[nodiscard]] std::uint32_t sectorSize() const override { return inner_.sectorSize(); }
    [[nodiscard]] std::uint64_t sectorCount() const override { return inner_.sectorCount(); }
    [[nodiscard]] Result<void, ReadFailure> read(std::uint64_t lba, std::uint32_t count,
                                                 std::vector<std::uint8_t>& out) const override {
        if (stop_.stop_requested()) return Failure{"no longer wanted", ReadFailure::Stopped};
        return inner_.read(lba, count, out);
    }

private:
    const SectorSource& inner_;
    std::stop_token stop_;
};
