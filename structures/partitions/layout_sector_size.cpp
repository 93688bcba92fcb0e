#include <array>
#include <cstring>
#include <vector>

#include "structures/partitions/map_readers.h"

std::uint32_t layoutSectorSize(const SectorSource& drive, std::optional<Words>& note) {
    const std::uint32_t size = drive.sectorSize();
    // A GPT header lies at byte 1 × the sector size the table was made for.
    static constexpr std::array<std::uint32_t, 4> kSizes{512, 1024, 2048, 4096};
    // The drive's head up to the last place a header can lie, in one read
    // where the drive is that long.
    std::vector<std::uint8_t> head;
    for (std::uint32_t sectors = (kSizes.back() + 8 + size - 1) / size; sectors > 0; --sectors) {
        if (drive.read(0, sectors, head)) break;
        head.clear();
    }
    const auto headerAt = [&head](std::uint32_t byte) {
        return head.size() >= byte + 8 && std::memcmp(&head[byte], "EFI PART", 8) == 0;
    };
    if (headerAt(size)) return size;
    for (const std::uint32_t other : kSizes) {
        if (other == size || !headerAt(other)) continue;
        note = say(SV_WORDS("partition-table",
                            "a GPT header lies at byte %1, where a drive of %2-byte sectors has "
                            "it, but this drive's sectors hold %3 bytes: the table is decoded in "
                            "%4-byte sectors, as it says"),
                   {numeral(other), numeral(other), numeral(size), numeral(other)});
        return other;
    }
    return size;
}
