/*
 * Classifies one sector by offering it to decoders in turn, the first answer winning. The overload
 * without bytes reads the sector and passes it to the other, which holds the order of the
 * decoders. Both return a Structure even when nothing is recognised or the read fails.
 */
#include "structures/describe.h"

#include <string>

#include "disk/boot_signature_scan.h"
#include "structures/model/read_failure.h"
#include "structures/partitions/partition_sectors.h"
#include "structures/partitions/read_partition_map.h"
#include "structures/volume_start.h"
#include "structures/volumes/file_system_sectors.h"

Structure describeSector(const SectorSource& source, std::uint64_t lba) {
    std::vector<std::uint8_t> sector;
    // A failed read becomes a note instead of an error, so callers have no failure to handle; the
    // reason is added only when there is one.
    if (const auto read = source.read(lba, 1, sector); !read) {
        Structure unreadable;
        unreadable.sectorSize = source.sectorSize();
        unreadable.notes.push_back(
            read.reason().empty()
                ? say(SV_WORDS("partition-table", "sector %1 cannot be read"), {numeral(lba)})
                : say(SV_WORDS("partition-table", "sector %1 cannot be read: %2"),
                      {numeral(lba), readFailureWords(read.failure())}));
        return unreadable;
    }
    return describeSector(source, lba, sector);
}

Structure describeSector(const SectorSource& source, std::uint64_t lba,
                         const std::vector<std::uint8_t>& sector) {
    if (auto fileSystem = describeFileSystemSector(source, lba, sector)) return *fileSystem;
    // Built only after the file-system decoder has declined, then shared by the two decoders
    // below.
    const PartitionMap map = readPartitionMap(source, FileSystems::Skip);
    if (auto table = describePartitionSector(source, map, lba, sector)) return *table;
    if (auto volume = describeVolumeStart(source, map, lba, sector)) return *volume;
    Structure unknown;
    unknown.sectorSize = source.sectorSize();
    // No decoder claimed the sector, so the signature alone earns a note, not a kind.
    if (hasBootSignature(sector)) {
        unknown.notes.push_back(say(SV_WORDS(
            "partition-table", "ends 55 AA, but holds no partition table or boot structure")));
    }
    return unknown;
}
