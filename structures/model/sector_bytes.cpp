/*
 * Rounds a byte length up to whole sectors, reads them in one call and cuts the surplus; zero
 * bytes or more than 4096 sectors give nothing.
 */
#include "structures/model/sector_bytes.h"

std::optional<std::vector<std::uint8_t>> readBytes(const SectorSource& source, std::uint64_t lba,
                                                   std::uint64_t byteCount) {
    const std::uint32_t size = source.sectorSize();
    if (size == 0) return std::nullopt;
    // 513 bytes in 512-byte sectors: (513 + 511) / 512 = 2.
    const std::uint64_t sectors = (byteCount + size - 1) / size;
    if (sectors == 0 || sectors > 4096) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    if (!source.read(lba, static_cast<std::uint32_t>(sectors), bytes)) return std::nullopt;
    bytes.resize(byteCount);
    return bytes;
}
