#include "structures/partitions/partition_sectors.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "structures/model/rescaled_sector_source.h"
#include "structures/partitions/gpt_table.h"
#include "structures/partitions/mbr_table.h"
#include "structures/partitions/read_partition_map.h"

namespace {

// The map's checks that are one of ids, and its notes.
void attach(const PartitionMap& map, std::initializer_list<CheckId> ids, Structure& structure) {
    // The checks land in the map's order, not in that of ids, and an id the map has no check for
    // adds nothing.
    for (const Check& check : map.checks) {
        if (std::find(ids.begin(), ids.end(), check.id) != ids.end())
            structure.checks.push_back(check);
    }
    // The notes are not filtered by ids, so every structure of a table carries all the notes of
    // its map.
    structure.notes.insert(structure.notes.end(), map.notes.begin(), map.notes.end());
}

// The checks of a copy's entry array: whether it could be read, and its CRC.
std::array<CheckId, 2> entryArrayChecks(Copy copy) {
    if (copy == Copy::Primary)
        return {CheckId::GptPrimaryEntryArray, CheckId::GptPrimaryEntryArrayCrc32};
    return {CheckId::GptBackupEntryArray, CheckId::GptBackupEntryArrayCrc32};
}

// The structure at sector lba of the table's layout (in map.sectorSize).
std::optional<Structure> describeAt(const PartitionMap& map, std::uint64_t lba,
                                    std::span<const std::uint8_t> bytes) {
    const std::uint32_t size = map.sectorSize;
    if (lba == 0) {
        // A volume's boot sector can end in the same signature as an MBR and parse as one, so both
        // tests are needed.
        if (!parseMbrTable(bytes) || looksLikeVolumeBootSector(bytes)) return std::nullopt;
        Structure mbr = decodeMbr(bytes, size);
        // Under a GPT the map's partitions are the GPT's: the MBR has checks of its own.
        if (map.label == "gpt") {
            attach(map,
                   {CheckId::ProtectiveMbrCoversDrive, CheckId::HybridMbrEntriesMatchGpt,
                    CheckId::HybridMbrEntriesOverlapFree},
                   mbr);
        } else {
            attach(map,
                   {CheckId::EbrChain, CheckId::PartitionsWithinDrive,
                    CheckId::PartitionsOverlapFree, CheckId::PartitionsInUsableSectors},
                   mbr);
        }
        return mbr;
    }
    // Lying where the map puts a header is not enough: the bytes must parse as one too, else the
    // search goes on below.
    if ((lba == map.primaryHeader || lba == map.backupHeader) && parseGptHeader(bytes)) {
        Structure header = decodeGptHeader(bytes, size, lba);
        const Copy which = lba == map.primaryHeader ? Copy::Primary : Copy::Backup;
        const auto array = entryArrayChecks(which);
        attach(map,
               {array[0], array[1], CheckId::GptCopiesAgree, CheckId::GptBackupHeaderAtDriveEnd,
                CheckId::GptUsableSectorsWithinDrive},
               header);
        return header;
    }
    // The link to the next EBR counts from the start of the extended partition, not from the EBR
    // that holds it, so the decoder needs extendedStart beside lba.
    for (const EbrPlace& ebr : map.ebrs) {
        if (ebr.lba != lba) continue;
        Structure decoded = decodeEbr(bytes, size, lba, ebr.extendedStart);
        attach(map, {CheckId::EbrChain}, decoded);
        return decoded;
    }
    for (const GptEntryArray& array : map.entryArrays) {
        // The first comparison keeps the unsigned subtraction from wrapping. An array at sector 2
        // with 32 sectors covers 2 to 33.
        if (lba < array.lba || lba - array.lba >= array.sectors) continue;
        // The index of the sector's first entry, from 0; the decoder is given numbers from 1. With
        // 512-byte sectors and 128-byte entries, the array's second sector gives 512 / 128 = 4, so
        // it begins with entry 5. entrySize must not be 0 in an array the map lists.
        const auto first = static_cast<std::uint32_t>((lba - array.lba) * size / array.entrySize);
        Structure entries = decodeGptEntries(bytes, size, first + 1, array.entrySize, array.copy);
        const auto ids = entryArrayChecks(array.copy);
        attach(map, {ids[0], ids[1]}, entries);
        return entries;
    }
    return std::nullopt;
}

// The GPT entries in a drive sector that lies offset bytes into sector lba
// of the table's larger sectors: no other structure of a table runs on past
// the first drive sector of its own.
std::optional<Structure> entriesWithin(const PartitionMap& map, std::uint64_t lba,
                                       std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    for (const GptEntryArray& array : map.entryArrays) {
        if (lba < array.lba || lba - array.lba >= array.sectors) continue;
        // Here bytes is only the drive sector, so its offset counts towards the entry number: in
        // the array's first 4096-byte sector, offset 1024 with 128-byte entries gives index 8,
        // entry 9.
        const std::uint64_t first = ((lba - array.lba) * map.sectorSize + offset) / array.entrySize;
        Structure entries =
            decodeGptEntries(bytes, map.sectorSize, static_cast<std::uint32_t>(first + 1),
                             array.entrySize, array.copy);
        const auto ids = entryArrayChecks(array.copy);
        attach(map, {ids[0], ids[1]}, entries);
        return entries;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Structure> describePartitionSector(const SectorSource& source, std::uint64_t lba,
                                                 const std::vector<std::uint8_t>& sector) {
    // Only the table matters here, so file systems are skipped. The map is read anew on each call;
    // a caller with many sectors to describe does better to read it once and use the other
    // overload.
    return describePartitionSector(source, readPartitionMap(source, FileSystems::Skip), lba,
                                   sector);
}

std::optional<Structure> describePartitionSector(const SectorSource& source,
                                                 const PartitionMap& map, std::uint64_t lba,
                                                 const std::vector<std::uint8_t>& sector) {
    const std::uint32_t driveSize = source.sectorSize();
    const std::uint32_t size = map.sectorSize;
    if (driveSize == 0 || size == 0 || map.label.empty()) return std::nullopt;
    if (size == driveSize) return describeAt(map, lba, sector);

    // A table laid out in other sectors than the drive's: the drive sector
    // is a part of one of the table's sectors, decoded whole...
    const RescaledSectorSource layout(source, size);
    const std::uint64_t firstByte = lba * driveSize;
    std::vector<std::uint8_t> bytes;
    if (size > driveSize) {
        const std::uint64_t at = firstByte / size;
        const std::uint64_t offset = firstByte - at * size;
        const Words where =
            say(SV_WORDS("partition-table",
                         "this sector is bytes %1 to %2 of sector %3 of the "
                         "table's %4-byte sectors"),
                {numeral(offset), numeral(offset + driveSize - 1), numeral(at), numeral(size)});
        std::optional<Structure> structure;
        if (offset == 0 && layout.read(at, 1, bytes)) {
            structure = describeAt(map, at, bytes);  // a structure starts here
        } else if (offset != 0) {
            structure = entriesWithin(map, at, offset, sector);  // only entries run on
        }
        if (structure) structure->notes.push_back(where);
        return structure;
    }
    // ...or holds several of them: the first that is a table's, and what the
    // others hold.
    const std::uint64_t first = firstByte / size;
    std::optional<Structure> found;
    for (std::uint64_t at = first; at < first + driveSize / size; ++at) {
        if (!layout.read(at, 1, bytes)) break;
        auto structure = describeAt(map, at, bytes);
        if (!structure) continue;
        const Words from = numeral((at - first) * size);
        const Words to = numeral((at - first + 1) * size - 1);
        if (!found) {
            found = std::move(structure);
            found->notes.push_back(say(SV_WORDS("partition-table",
                                                "bytes %1 to %2 of this sector, decoded as sector "
                                                "%3 of the table's %4-byte sectors"),
                                       {from, to, numeral(at), numeral(size)}));
        } else {
            const Words kind = literal(std::string(kindName(structure->kind)));
            found->notes.push_back(
                structure->copy == Copy::Primary
                    ? say(SV_WORDS("partition-table",
                                   "bytes %1 to %2 of this sector hold %3 "
                                   "(primary)"),
                          {from, to, kind})
                    : say(SV_WORDS("partition-table",
                                   "bytes %1 to %2 of this sector hold %3 (backup)"),
                          {from, to, kind}));
        }
    }
    return found;
}
