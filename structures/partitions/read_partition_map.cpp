/*
 * Builds the map in a fixed order: settle the table's sector size, read sector 0, pick the GPT or
 * the MBR reader, check where the partitions lie, then name their file systems. The readers and
 * checkers all fill the one PartitionMap, and what goes wrong ends up in its checks and notes.
 * Once the layout size is known, reads go through a source rescaled to it, so sector numbers in
 * the map and in the calls agree.
 */
#include "structures/partitions/read_partition_map.h"

#include <optional>
#include <utility>
#include <vector>

#include "structures/model/read_failure.h"
#include "structures/model/rescaled_sector_source.h"
#include "structures/partitions/map_readers.h"
#include "structures/volumes/volume.h"

namespace {

// An extended partition is only a container, so its logical partitions are probed instead. Empty
// partitions and those starting past the end have nothing to read.
void detectFileSystems(const SectorSource& source, PartitionMap& map) {
    for (MapPartition& partition : map.partitions) {
        if (partition.extended || partition.sectors == 0 || partition.start >= map.sectorCount) {
            continue;
        }
        partition.fileSystem = identifyVolume(source, partition.start, partition.sectors);
        if (partition.fileSystem.problem) {
            map.notes.push_back(say(SV_WORDS("volume", "partition %1: %2"),
                                    {numeral(partition.number), *partition.fileSystem.problem}));
        }
    }
}

// A drive without a table may be one volume from its first sector on: an
// image of a partition, a floppy, a disk given whole to mkfs or mkswap.
void detectWholeDriveVolume(const SectorSource& source, PartitionMap& map) {
    map.volume = identifyVolume(source, 0, map.sectorCount);
    if (map.volume->problem) {
        map.notes.push_back(say(SV_WORDS("volume", "the whole drive: %1"), {*map.volume->problem}));
    }
}

}  // namespace

PartitionMap readPartitionMap(const SectorSource& drive, FileSystems fileSystems) {
    PartitionMap map;
    map.sectorSize = drive.sectorSize();
    map.sectorCount = drive.sectorCount();
    // The table's signature ends at byte 511, so a smaller sector cannot hold one. This return,
    // like the one for an unreadable sector 0, leaves label empty and volume unset.
    if (map.sectorSize < 512 || map.sectorCount == 0) {
        map.notes.push_back(
            say(SV_WORDS("partition-table", "the drive has no sectors to hold a partition table")));
        return map;
    }
    std::optional<Words> note;
    map.sectorSize = layoutSectorSize(drive, note);
    if (note) map.notes.push_back(std::move(*note));
    const RescaledSectorSource source(drive, map.sectorSize);
    // Counted again in the layout's sectors, since later bounds compare it with starts in that
    // unit.
    map.sectorCount = source.sectorCount();

    std::vector<std::uint8_t> sector;
    if (const auto read = source.read(0, 1, sector); !read) {
        map.checks.push_back({CheckId::MbrReadable, literal("MBR"), false,
                              say(SV_WORDS("partition-table", "sector %1 cannot be read: %2"),
                                  {numeral(0), readFailureWords(read.failure())})});
        return map;
    }
    const auto mbr = parseMbrTable(sector);
    // A layout size other than the drive's comes from a GPT header found there, so it speaks for a
    // GPT even without a 0xEE entry.
    const bool gptSaid = (mbr && mbr->protective()) || map.sectorSize != drive.sectorSize();
    if (gptSaid || !mbr || looksLikeVolumeBootSector(sector)) {
        // A GPT without its protective MBR is still found, at sector 1 or at the end.
        if (map.sectorCount > 2 && readGptMap(source, map)) {
            if (!mbr || !mbr->protective()) {
                map.notes.push_back(say(SV_WORDS(
                    "partition-table", "sector 0 holds no protective MBR, yet a GPT is there")));
            } else {
                checkGuardingMbr(*mbr, map);
            }
        } else if (mbr && mbr->protective()) {
            map.notes.push_back(say(SV_WORDS(
                "partition-table", "the protective MBR guards a GPT that cannot be found")));
            // The MBR's own entries are still listed, so the map is not left empty.
            readDosMap(source, *mbr, map);
        } else if (looksLikeVolumeBootSector(sector)) {
            map.notes.push_back(say(SV_WORDS("partition-table",
                                             "sector 0 is a volume's boot sector: the drive holds "
                                             "one volume and no partition table")));
        } else {
            map.notes.push_back(
                say(SV_WORDS("partition-table", "sector 0 holds no partition table")));
        }
    } else {
        readDosMap(source, *mbr, map);
    }
    checkPartitionPlaces(map);
    if (fileSystems == FileSystems::Detect) {
        detectFileSystems(source, map);
        // An empty label means neither reader found a table.
        if (map.label.empty()) detectWholeDriveVolume(source, map);
    }
    return map;
}
