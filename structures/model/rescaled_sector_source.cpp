/*
 * Converts a request in one sector size to a byte range, reads the drive sectors covering it and
 * copies out the wanted bytes.
 */
#include "structures/model/rescaled_sector_source.h"

#include <algorithm>
#include <limits>

std::uint64_t RescaledSectorSource::sectorCount() const {
    const std::uint32_t driveSize = drive_.sectorSize();
    // Rounds down: 1001 drive sectors of 512 bytes make 125 of 4096, and the odd one cannot be
    // reached.
    if (sectorSize_ >= driveSize) return drive_.sectorCount() / (sectorSize_ / driveSize);
    return drive_.sectorCount() * (driveSize / sectorSize_);
}

Result<void, ReadFailure> RescaledSectorSource::read(std::uint64_t lba, std::uint32_t count,
                                                     std::vector<std::uint8_t>& out) const {
    if (lba >= sectorCount() || count > sectorCount() - lba) {
        return Failure{"past the drive's end", ReadFailure::PastEnd};
    }
    const std::uint32_t driveSize = drive_.sectorSize();
    const std::uint64_t firstByte = lba * sectorSize_;
    const std::uint64_t bytes = std::uint64_t{count} * sectorSize_;
    const std::uint64_t first = firstByte / driveSize;
    // The last byte's sector, inclusive. Reading 8 sectors of 512 from lba 9 on a 4096-byte drive
    // covers bytes 4608 to 8703, so drive sectors 1 and 2 are read and skip is 512.
    const std::uint64_t last = (firstByte + bytes - 1) / driveSize;
    // A larger view multiplies the count, which must still fit the drive's 32-bit parameter.
    if (last - first + 1 > std::numeric_limits<std::uint32_t>::max()) {
        return Failure{"too many sectors for one read", ReadFailure::TooManySectors};
    }
    std::vector<std::uint8_t> whole;
    const auto read = drive_.read(first, static_cast<std::uint32_t>(last - first + 1), whole);
    if (!read) return read;
    const std::uint64_t skip = firstByte - first * driveSize;
    out.assign(whole.begin() + static_cast<std::ptrdiff_t>(skip),
               whole.begin() + static_cast<std::ptrdiff_t>(skip + bytes));
    return {};
}
