#include "structures/partitions/partition_sectors.h"

#include <span>
#include <string>

#include "structures/model/rescaled_sector_source.h"
#include "structures/partitions/gpt_table.h"
#include "structures/partitions/mbr_table.h"
#include "structures/partitions/partition_map.h"

namespace {

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// The map's checks whose names start with one of prefixes, and its notes.
void attach(const PartitionMap& map, std::initializer_list<std::string> prefixes,
            Structure& structure) {
    for (const Check& check : map.checks) {
        for (const std::string& prefix : prefixes) {
            if (startsWith(check.name, prefix)) {
                structure.checks.push_back(check);
                break;
            }
        }
    }
    structure.notes.insert(structure.notes.end(), map.notes.begin(), map.notes.end());
}

// The structure at sector lba of the table's layout (in map.sectorSize).
std::optional<Structure> describeAt(const PartitionMap& map, std::uint64_t lba,
                                    std::span<const std::uint8_t> bytes) {
    const std::uint32_t size = map.sectorSize;
    if (lba == 0) {
        if (!parseMbrTable(bytes) || looksLikeVolumeBootSector(bytes)) return std::nullopt;
        Structure mbr = decodeMbr(bytes, size);
        // Under a GPT the map's partitions are the GPT's: the MBR has checks of its own.
        if (map.label == "gpt") {
            attach(map, {"protective MBR", "hybrid MBR"}, mbr);
        } else {
            attach(map, {"EBR chain", "partitions"}, mbr);
        }
        return mbr;
    }
    if ((lba == map.primaryHeader || lba == map.backupHeader) && parseGptHeader(bytes)) {
        Structure header = decodeGptHeader(bytes, size, lba);
        const std::string which(copyName(lba == map.primaryHeader ? Copy::Primary : Copy::Backup));
        attach(map,
               {which + " entry array", "primary and backup", "backup header at the drive's end",
                "usable sectors"},
               header);
        return header;
    }
    for (const EbrPlace& ebr : map.ebrs) {
        if (ebr.lba != lba) continue;
        Structure decoded = decodeEbr(bytes, size, lba, ebr.extendedStart);
        attach(map, {"EBR chain"}, decoded);
        return decoded;
    }
    for (const GptEntryArray& array : map.entryArrays) {
        if (lba < array.lba || lba - array.lba >= array.sectors) continue;
        const auto first = static_cast<std::uint32_t>((lba - array.lba) * size / array.entrySize);
        Structure entries = decodeGptEntries(bytes, size, first + 1, array.entrySize, array.copy);
        attach(map, {std::string(copyName(array.copy)) + " entry array"}, entries);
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
        const std::uint64_t first = ((lba - array.lba) * map.sectorSize + offset) / array.entrySize;
        Structure entries =
            decodeGptEntries(bytes, map.sectorSize, static_cast<std::uint32_t>(first + 1),
                             array.entrySize, array.copy);
        attach(map, {std::string(copyName(array.copy)) + " entry array"}, entries);
        return entries;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Structure> describePartitionSector(const SectorSource& source, std::uint64_t lba,
                                                 const std::vector<std::uint8_t>& sector) {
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
    std::string why;
    if (size > driveSize) {
        const std::uint64_t at = firstByte / size;
        const std::uint64_t offset = firstByte - at * size;
        const std::string where = "this sector is bytes " + std::to_string(offset) + " to " +
                                  std::to_string(offset + driveSize - 1) + " of sector " +
                                  std::to_string(at) + " of the table's " + std::to_string(size) +
                                  "-byte sectors";
        std::optional<Structure> structure;
        if (offset == 0 && layout.read(at, 1, bytes, why)) {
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
        if (!layout.read(at, 1, bytes, why)) break;
        auto structure = describeAt(map, at, bytes);
        if (!structure) continue;
        const std::string where = "bytes " + std::to_string((at - first) * size) + " to " +
                                  std::to_string((at - first + 1) * size - 1);
        if (!found) {
            found = std::move(structure);
            found->notes.push_back(where + " of this sector, decoded as sector " +
                                   std::to_string(at) + " of the table's " + std::to_string(size) +
                                   "-byte sectors");
        } else {
            found->notes.push_back(where + " of this sector hold " +
                                   std::string(kindName(structure->kind)) + " (" +
                                   std::string(copyName(structure->copy)) + ")");
        }
    }
    return found;
}
