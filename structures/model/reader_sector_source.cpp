/*
 * Checks a request against the drive's sector count and the 32-bit buffer size, and only then
 * sizes the output and asks the reader.
 */
#include "structures/model/reader_sector_source.h"

#include <limits>

bool ReaderSectorSource::read(std::uint64_t lba, std::uint32_t count,
                              std::vector<std::uint8_t>& out, std::string& why) const {
    // Subtracting lba, already known to be below the count, avoids the wrap that lba + count could
    // have: of 100 sectors, lba 98 allows a count of 2 but not 3.
    if (lba >= sectorCount_ || count > sectorCount_ - lba) {
        why = "sector " + std::to_string(lba + count - 1) + " lies past the drive's last sector, " +
              std::to_string(sectorCount_ - 1);
        return false;
    }
    // The reader's buffer size is a 32-bit product.
    if (sectorSize_ == 0 || count > std::numeric_limits<std::uint32_t>::max() / sectorSize_) {
        why = "too many sectors for one read";
        return false;
    }
    out.resize(std::size_t{count} * sectorSize_);
    if (!reader_.ReadSectors(lba, count, out.data())) {
        why = reader_.lastFailure().empty() ? "the read failed" : reader_.lastFailure();
        return false;
    }
    return true;
}
