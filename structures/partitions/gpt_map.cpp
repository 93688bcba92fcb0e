#include <vector>

#include "structures/model/byte_fields.h"
#include "structures/partitions/gpt_table.h"
#include "structures/partitions/map_readers.h"
#include "structures/partitions/partition_types.h"

namespace {

// One GPT as read: its header and its entry array, and what is wrong with them.
struct GptRead {
    Copy copy = Copy::Primary;
    std::uint64_t lba = 0;
    std::optional<GptHeader> header;
    std::vector<std::uint8_t> entries;
    std::vector<Check> checks;
    [[nodiscard]] bool sound() const {
        if (!header) return false;
        for (const Check& check : checks) {
            if (!check.passed) return false;
        }
        return true;
    }
};

std::string crcDetail(std::uint32_t stored, std::uint32_t computed) {
    return "stored " + hexNumber(stored, 8).substr(2) + ", computed " +
           hexNumber(computed, 8).substr(2);
}

GptRead readGpt(const SectorSource& source, std::uint64_t lba, Copy copy) {
    GptRead gpt;
    gpt.copy = copy;
    gpt.lba = lba;
    const std::string which(copyName(copy));
    std::vector<std::uint8_t> sector;
    std::string why;
    if (!source.read(lba, 1, sector, why)) {
        gpt.checks.push_back({which + " header", false,
                              "sector " + std::to_string(lba) + " cannot be read: " + why});
        return gpt;
    }
    gpt.header = parseGptHeader(sector);
    if (!gpt.header) {
        gpt.checks.push_back(
            {which + " header", false, "sector " + std::to_string(lba) + " holds no GPT header"});
        return gpt;
    }
    const GptHeader& header = *gpt.header;
    gpt.checks.push_back(
        {which + " header CRC32", header.crcOk(), crcDetail(header.storedCrc, header.computedCrc)});
    if (header.myLba != lba) {
        gpt.checks.push_back({which + " header's own LBA", false,
                              "it says sector " + std::to_string(header.myLba) +
                                  ", it lies at sector " + std::to_string(lba)});
    }
    const auto bytes = header.entryArrayBytes();
    const std::uint32_t size = source.sectorSize();
    if (!bytes) {
        gpt.checks.push_back({which + " entry array", false,
                              std::to_string(header.entryCount) + " entries of " +
                                  std::to_string(header.entrySize) +
                                  " bytes: no table has that shape"});
        return gpt;
    }
    const std::uint64_t sectors = (*bytes + size - 1) / size;
    std::vector<std::uint8_t> array;
    if (!source.read(header.entriesLba, static_cast<std::uint32_t>(sectors), array, why)) {
        gpt.checks.push_back({which + " entry array", false,
                              "sectors " + std::to_string(header.entriesLba) + " to " +
                                  std::to_string(header.entriesLba + sectors - 1) +
                                  " cannot be read: " + why});
        return gpt;
    }
    array.resize(*bytes);
    gpt.entries = std::move(array);
    const std::uint32_t computed = gptCrc32(gpt.entries);
    gpt.checks.push_back({which + " entry array CRC32", computed == header.entriesCrc,
                          crcDetail(header.entriesCrc, computed)});
    return gpt;
}

// Where the two tables say different things.
Check agreement(const GptRead& primary, const GptRead& backup) {
    const GptHeader& a = *primary.header;
    const GptHeader& b = *backup.header;
    std::string differ;
    const auto compare = [&differ](bool same, const char* what) {
        if (!same) differ += (differ.empty() ? "" : ", ") + std::string(what);
    };
    compare(a.diskGuid == b.diskGuid, "disk GUID");
    compare(a.firstUsable == b.firstUsable, "first usable LBA");
    compare(a.lastUsable == b.lastUsable, "last usable LBA");
    compare(a.entryCount == b.entryCount, "number of entries");
    compare(a.entrySize == b.entrySize, "entry size");
    compare(a.entriesCrc == b.entriesCrc && primary.entries == backup.entries, "partition entries");
    compare(a.alternateLba == backup.lba && b.alternateLba == primary.lba,
            "where each says the other lies");
    return {"primary and backup GPT agree", differ.empty(),
            differ.empty() ? "the same table twice" : "they differ in: " + differ};
}

void addEntries(const GptRead& gpt, PartitionMap& map) {
    const GptHeader& header = *gpt.header;
    for (std::uint32_t i = 0; i < header.entryCount; ++i) {
        const auto bytes = std::span<const std::uint8_t>(gpt.entries)
                               .subspan(std::size_t{i} * header.entrySize, header.entrySize);
        const GptEntry entry = parseGptEntry(bytes);
        if (!entry.used()) continue;
        MapPartition partition;
        partition.number = i + 1;
        partition.start = entry.firstLba;
        partition.sectors =
            entry.lastLba >= entry.firstLba ? entry.lastLba - entry.firstLba + 1 : 0;
        partition.type = entry.typeGuid;
        partition.typeName = gptTypeName(entry.typeGuid);
        partition.uuid = entry.uniqueGuid;
        partition.name = entry.name;
        partition.attributes = entry.attributes;
        if (entry.lastLba < entry.firstLba) {
            map.checks.push_back({"partition " + std::to_string(i + 1), false,
                                  "it ends (sector " + std::to_string(entry.lastLba) +
                                      ") before it starts (sector " +
                                      std::to_string(entry.firstLba) + ")"});
        }
        map.partitions.push_back(std::move(partition));
    }
}

// What the header says of the drive against the drive: a disk image cut
// short, or a drive grown since its GPT was written, as sgdisk -v and sfdisk
// find them.
void checkAgainstDrive(const GptRead& primary, const GptRead& backup, const GptHeader& used,
                       PartitionMap& map) {
    const std::uint64_t last = map.sectorCount - 1;
    std::uint64_t said = backup.lba;
    if (primary.header && primary.header->crcOk()) {
        said = primary.header->alternateLba;
    } else if (backup.header) {
        said = backup.header->myLba;
    }
    std::string where = "the header puts it at sector " + std::to_string(said);
    if (said > last) {
        where += ", past the drive's last sector, " + std::to_string(last) +
                 ": the drive is shorter than its GPT";
    } else if (said < last) {
        where += ", before the drive's last sector, " + std::to_string(last) +
                 ": the drive grew since its GPT was written";
    } else {
        where += ", the drive's last sector";
    }
    map.checks.push_back({"backup header at the drive's end", said == last, where});

    const std::uint64_t room = lastUsableOnDrive(map);
    const std::string ends = "they end at sector " + std::to_string(used.lastUsable);
    map.checks.push_back({"usable sectors within the drive", used.lastUsable <= room,
                          used.lastUsable <= room
                              ? ends + ", before the backup table at the drive's end"
                              : ends + ", past sector " + std::to_string(room) +
                                    ", the last before the backup table at the drive's end"});
}

}  // namespace

bool readGptMap(const SectorSource& source, PartitionMap& map) {
    const std::uint64_t last = source.sectorCount() - 1;
    GptRead primary = readGpt(source, 1, Copy::Primary);
    // The backup lies where the primary says, or else at the drive's end.
    std::uint64_t backupLba = last;
    if (primary.header && primary.header->crcOk() && primary.header->alternateLba <= last &&
        primary.header->alternateLba > 1) {
        backupLba = primary.header->alternateLba;
    }
    GptRead backup = readGpt(source, backupLba, Copy::Backup);
    if (!primary.header && !backup.header) return false;

    for (const GptRead* gpt : {&primary, &backup}) {
        map.checks.insert(map.checks.end(), gpt->checks.begin(), gpt->checks.end());
        if (!gpt->header) continue;
        (gpt->copy == Copy::Primary ? map.primaryHeader : map.backupHeader) = gpt->lba;
        if (const auto bytes = gpt->header->entryArrayBytes()) {
            map.entryArrays.push_back({gpt->copy, gpt->header->entriesLba,
                                       (*bytes + source.sectorSize() - 1) / source.sectorSize(),
                                       gpt->header->entrySize});
        }
    }
    if (primary.sound() && backup.sound()) map.checks.push_back(agreement(primary, backup));

    const GptRead* used = &primary;
    if (!primary.sound() && backup.sound()) {
        used = &backup;
        map.entriesFrom = Copy::Backup;
        map.notes.push_back(
            "the primary GPT is damaged: the partitions come from the backup at "
            "sector " +
            std::to_string(backup.lba));
    } else if (!primary.sound() && !backup.sound()) {
        // The one with a header and its entries, the primary first.
        const auto whole = [](const GptRead& gpt) { return gpt.header && !gpt.entries.empty(); };
        if (!primary.header || (!whole(primary) && whole(backup))) used = &backup;
        map.entriesFrom = used->copy;
        map.notes.push_back(
            std::string("both GPTs are damaged: the partitions are read from the ") +
            std::string(copyName(used->copy)) + " as it stands");
    }
    checkAgainstDrive(primary, backup, *used->header, map);
    map.label = "gpt";
    map.id = used->header->diskGuid;
    map.firstLba = used->header->firstUsable;
    map.lastLba = used->header->lastUsable;
    if (!used->entries.empty()) addEntries(*used, map);
    return true;
}
