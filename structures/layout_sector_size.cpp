/*
 * Finds the sector size a drive's GPT was made for by looking for the header's signature at the
 * byte each candidate size puts it. The drive's own size is tried first and wins; note is written
 * only when another size matches.
 */
#include <array>
#include <cstring>
#include <vector>

#include "structures/map_readers.h"

std::uint32_t layoutSectorSize(const SectorSource& drive, std::string& note) {
    const std::uint32_t size = drive.sectorSize();
    // A GPT header lies at byte 1 × the sector size the table was made for.
    static constexpr std::array<std::uint32_t, 4> kSizes{512, 1024, 2048, 4096};
    const auto headerAt = [&drive, size](std::uint32_t byte) {
        std::vector<std::uint8_t> bytes;
        std::string why;
        // Rounds up to whole sectors covering the 8 signature bytes: byte 4096 on 512-byte sectors
        // needs 9, byte 512 on 4096-byte sectors needs 1.
        const std::uint32_t sectors = (byte + 8 + size - 1) / size;
        return drive.read(0, sectors, bytes, why) && std::memcmp(&bytes[byte], "EFI PART", 8) == 0;
    };
    if (headerAt(size)) return size;
    for (const std::uint32_t other : kSizes) {
        if (other == size || !headerAt(other)) continue;
        note = "a GPT header lies at byte " + std::to_string(other) + ", where a drive of " +
               std::to_string(other) + "-byte sectors has it, but this drive's sectors hold " +
               std::to_string(size) + " bytes: the table is decoded in " + std::to_string(other) +
               "-byte sectors, as it says";
        return other;
    }
    return size;
}
