/*
 * Checks a request's range and buffer size before asking the reader, then sorts device failures by
 * whether the reader gave a reason.
 */
#include "structures/model/reader_sector_source.h"

#include <limits>

Result<void, ReadFailure> ReaderSectorSource::read(std::uint64_t lba, std::uint32_t count,
                                                   std::vector<std::uint8_t>& out) const {
    // The first test keeps the subtraction from wrapping, and no sum can overflow: with 100
    // sectors, lba 98 allows a count of 2 but not 3.
    if (lba >= sectorCount_ || count > sectorCount_ - lba) {
        return Failure{"sector " + std::to_string(lba + count - 1) +
                           " lies past the drive's last sector, " +
                           std::to_string(sectorCount_ - 1),
                       ReadFailure::PastEnd};
    }
    // The reader's buffer size is a 32-bit product.
    if (sectorSize_ == 0 || count > std::numeric_limits<std::uint32_t>::max() / sectorSize_) {
        return Failure{"too many sectors for one read", ReadFailure::TooManySectors};
    }
    // Refusals above leave out untouched; a device failure below leaves it resized.
    out.resize(std::size_t{count} * sectorSize_);
    if (!reader_.ReadSectors(lba, count, out.data())) {
        if (reader_.lastFailure().empty()) {
            return Failure{"the read failed", ReadFailure::DeviceSilent};
        }
        return Failure{reader_.lastFailure(), ReadFailure::Device};
    }
    return {};
}
