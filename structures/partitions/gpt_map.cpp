/*
 * Reads both copies of a GPT, judges each one, and fills a PartitionMap from the better of the
 * two. readGptMap drives it: readGpt loads the primary first, because a primary header with a good
 * CRC says where to look for the backup. The findings of each copy travel as checks in its
 * GptRead, and sound() sums them up to decide which copy supplies the partitions. Damage is
 * reported in the map's checks and notes; the map is refused only when neither copy has a header.
 * The caller must have set map.sectorCount beforehand, as the comparison with the drive starts
 * from it.
 */
#include <vector>

#include "structures/model/read_failure.h"
#include "structures/partitions/gpt_table.h"
#include "structures/partitions/map_readers.h"
#include "structures/partitions/partition_types.h"

namespace {

// One GPT as read: its header and its entry array, and what is wrong with them.
struct GptRead {
    Copy copy = Copy::Primary;
    std::uint64_t lba = 0;
    // Stays set when its CRC is wrong, so a damaged table can still be read; empty only when the
    // sector could not be read or holds no header.
    std::optional<GptHeader> header;
    // Exactly the array's bytes, without the padding of its last sector. Empty when the array was
    // not read; a wrong CRC does not empty it.
    std::vector<std::uint8_t> entries;
    std::vector<Check> checks;
    // Every way readGpt gives up early leaves a failed check, so a sound copy has both its header
    // and its entries. The agreement check and the choice of copy rest on this.
    [[nodiscard]] bool sound() const {
        if (!header) return false;
        for (const Check& check : checks) {
            if (!check.passed) return false;
        }
        return true;
    }
};

// The checks of one GPT copy, each with its id and name for that copy.
struct CopyChecks {
    // Filled by position in checksOf: the five ids, then the five phrases in the same order. A new
    // check needs its place in both lists and in both copies.
    CheckId headerId, headerCrcId, headerLbaId, arrayId, arrayCrcId;
    Phrase header, headerCrc, headerLba, array, arrayCrc;
};

// The two tables are static, so the reference stays valid after the return.
const CopyChecks& checksOf(Copy copy) {
    static const CopyChecks primary{
        CheckId::GptPrimaryHeader,
        CheckId::GptPrimaryHeaderCrc32,
        CheckId::GptPrimaryHeaderLba,
        CheckId::GptPrimaryEntryArray,
        CheckId::GptPrimaryEntryArrayCrc32,
        SV_WORDS("gpt", "primary header"),
        SV_WORDS("gpt", "primary header CRC32"),
        SV_WORDS("gpt", "primary header's own LBA"),
        SV_WORDS("gpt", "primary entry array"),
        SV_WORDS("gpt", "primary entry array CRC32"),
    };
    static const CopyChecks backup{
        CheckId::GptBackupHeader,
        CheckId::GptBackupHeaderCrc32,
        CheckId::GptBackupHeaderLba,
        CheckId::GptBackupEntryArray,
        CheckId::GptBackupEntryArrayCrc32,
        SV_WORDS("gpt", "backup header"),
        SV_WORDS("gpt", "backup header CRC32"),
        SV_WORDS("gpt", "backup header's own LBA"),
        SV_WORDS("gpt", "backup entry array"),
        SV_WORDS("gpt", "backup entry array CRC32"),
    };
    return copy == Copy::Primary ? primary : backup;
}

// Works from the header to the array and returns at the first step that leaves nothing further to
// read. A wrong CRC or a wrong own LBA is only noted, and reading goes on, so that a damaged copy
// can still yield partitions.
GptRead readGpt(const SectorSource& source, std::uint64_t lba, Copy copy) {
    GptRead gpt;
    gpt.copy = copy;
    gpt.lba = lba;
    const CopyChecks& which = checksOf(copy);
    std::vector<std::uint8_t> sector;
    if (const auto read = source.read(lba, 1, sector); !read) {
        gpt.checks.push_back({which.headerId, say(which.header), false,
                              say(SV_WORDS("partition-table", "sector %1 cannot be read: %2"),
                                  {numeral(lba), readFailureWords(read.failure())})});
        return gpt;
    }
    gpt.header = parseGptHeader(sector);
    if (!gpt.header) {
        gpt.checks.push_back(
            {which.headerId, say(which.header), false,
             say(SV_WORDS("gpt", "sector %1 holds no GPT header"), {numeral(lba)})});
        return gpt;
    }
    const GptHeader& header = *gpt.header;
    gpt.checks.push_back({which.headerCrcId, say(which.headerCrc), header.crcOk(),
                          crcWords(header.storedCrc, header.computedCrc)});
    // Added only on a mismatch; unlike the CRC checks, a header lying where it says leaves no
    // entry in the list.
    if (header.myLba != lba) {
        gpt.checks.push_back({which.headerLbaId, say(which.headerLba), false,
                              say(SV_WORDS("gpt", "it says sector %1, it lies at sector %2"),
                                  {numeral(header.myLba), numeral(lba)})});
    }
    const auto bytes = header.entryArrayBytes();
    const std::uint32_t size = source.sectorSize();
    if (!bytes) {
        gpt.checks.push_back({which.arrayId, say(which.array), false,
                              entryShapeWords(header.entryCount, header.entrySize)});
        return gpt;
    }
    // Rounded up to whole sectors: 128 entries of 128 bytes are 16384 bytes, which take 32 sectors
    // of 512 bytes or 4 of 4096.
    const std::uint64_t sectors = (*bytes + size - 1) / size;
    std::vector<std::uint8_t> array;
    if (const auto read =
            source.read(header.entriesLba, static_cast<std::uint32_t>(sectors), array);
        !read) {
        gpt.checks.push_back(
            {which.arrayId, say(which.array), false,
             say(SV_WORDS("gpt", "sectors %1 to %2 cannot be read: %3"),
                 {numeral(header.entriesLba), numeral(header.entriesLba + sectors - 1),
                  readFailureWords(read.failure())})});
        return gpt;
    }
    // The stored CRC covers the entries alone. Padding left from the last sector would change the
    // computed value and also upset the comparison of the two copies' bytes.
    array.resize(*bytes);
    gpt.entries = std::move(array);
    const std::uint32_t computed = gptCrc32(gpt.entries);
    gpt.checks.push_back({which.arrayCrcId, say(which.arrayCrc), computed == header.entriesCrc,
                          crcWords(header.entriesCrc, computed)});
    return gpt;
}

// Where the two tables say different things.
Check agreement(const GptRead& primary, const GptRead& backup) {
    // Both headers must be present; readGptMap calls this only when both copies are sound.
    const GptHeader& a = *primary.header;
    const GptHeader& b = *backup.header;
    // The list from its end: each item says itself, or itself and the rest.
    std::optional<Words> differ;
    // Each difference is put in front of those found earlier, so the calls run in the reverse of
    // the order shown. If the entries and the disk GUID differ, differ is first "partition
    // entries", then "disk GUID, partition entries".
    const auto compare = [&differ](bool same, Phrase alone, Phrase beforeRest) {
        if (!same) differ = differ ? say(beforeRest, {*differ}) : say(alone);
    };
    // As the first call it never finds a rest to precede, so its second phrase can be empty. A new
    // comparison must not be put before it without giving it one. The lba values are where the
    // copies were actually read, not what the headers say of themselves.
    compare(a.alternateLba == backup.lba && b.alternateLba == primary.lba,
            SV_WORDS("gpt", "where each says the other lies"), {});
    compare(a.entriesCrc == b.entriesCrc && primary.entries == backup.entries,
            SV_WORDS("gpt", "partition entries"), SV_WORDS("gpt", "partition entries, %1"));
    compare(a.entrySize == b.entrySize, SV_WORDS("gpt", "entry size"),
            SV_WORDS("gpt", "entry size, %1"));
    compare(a.entryCount == b.entryCount, SV_WORDS("gpt", "number of entries"),
            SV_WORDS("gpt", "number of entries, %1"));
    compare(a.lastUsable == b.lastUsable, SV_WORDS("gpt", "last usable LBA"),
            SV_WORDS("gpt", "last usable LBA, %1"));
    compare(a.firstUsable == b.firstUsable, SV_WORDS("gpt", "first usable LBA"),
            SV_WORDS("gpt", "first usable LBA, %1"));
    compare(a.diskGuid == b.diskGuid, SV_WORDS("gpt", "disk GUID"),
            SV_WORDS("gpt", "disk GUID, %1"));
    return {CheckId::GptCopiesAgree, say(SV_WORDS("gpt", "primary and backup GPT agree")), !differ,
            differ ? say(SV_WORDS("gpt", "they differ in: %1"), {*differ})
                   : say(SV_WORDS("gpt", "the same table twice"))};
}

// Needs a header and an array that holds entryCount × entrySize bytes, since each entry is cut out
// by its index without a further bounds test.
void addEntries(const GptRead& gpt, PartitionMap& map) {
    const GptHeader& header = *gpt.header;
    for (std::uint32_t i = 0; i < header.entryCount; ++i) {
        // The index is widened first, so that the product is not worked out in 32 bits, where a
        // large array's offset could wrap.
        const auto bytes = std::span<const std::uint8_t>(gpt.entries)
                               .subspan(std::size_t{i} * header.entrySize, header.entrySize);
        const GptEntry entry = parseGptEntry(bytes);
        if (!entry.used()) continue;
        MapPartition partition;
        // Numbered by slot, from 1; unused slots are skipped but still counted, so a partition
        // keeps its number when an earlier one is missing.
        partition.number = i + 1;
        partition.start = entry.firstLba;
        // The last sector belongs to the partition: 2048 to 4095 is 2048 sectors. With the ends
        // reversed the unsigned subtraction would wrap to a huge size, so such an entry gets 0,
        // stays in the list and has a failed check beside it.
        partition.sectors =
            entry.lastLba >= entry.firstLba ? entry.lastLba - entry.firstLba + 1 : 0;
        partition.type = entry.typeGuid;
        partition.typeName = gptTypeName(entry.typeGuid);
        partition.uuid = entry.uniqueGuid;
        partition.name = entry.name;
        partition.attributes = entry.attributes;
        if (entry.lastLba < entry.firstLba) {
            map.checks.push_back(
                {CheckId::GptPartitionOrder,
                 say(SV_WORDS("partition-table", "partition %1"), {numeral(i + 1)}), false,
                 say(SV_WORDS("gpt", "it ends (sector %1) before it starts (sector %2)"),
                     {numeral(entry.lastLba), numeral(entry.firstLba)})});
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
    // Where the backup ought to lie, from the best witness: a primary header with a good CRC, then
    // the backup header's own LBA, then the sector where the backup was looked for.
    std::uint64_t said = backup.lba;
    if (primary.header && primary.header->crcOk()) {
        said = primary.header->alternateLba;
    } else if (backup.header) {
        said = backup.header->myLba;
    }
    Words where;
    if (said > last) {
        where = say(SV_WORDS("gpt",
                             "the header puts it at sector %1, past the drive's last sector, "
                             "%2: the drive is shorter than its GPT"),
                    {numeral(said), numeral(last)});
    } else if (said < last) {
        where = say(SV_WORDS("gpt",
                             "the header puts it at sector %1, before the drive's last "
                             "sector, %2: the drive grew since its GPT was written"),
                    {numeral(said), numeral(last)});
    } else {
        where = say(SV_WORDS("gpt", "the header puts it at sector %1, the drive's last sector"),
                    {numeral(said)});
    }
    map.checks.push_back({CheckId::GptBackupHeaderAtDriveEnd,
                          say(SV_WORDS("gpt", "backup header at the drive's end")), said == last,
                          where});

    const std::uint64_t room = lastUsableOnDrive(map);
    map.checks.push_back(
        {CheckId::GptUsableSectorsWithinDrive,
         say(SV_WORDS("gpt", "usable sectors within the drive")), used.lastUsable <= room,
         used.lastUsable <= room
             ? say(SV_WORDS("gpt",
                            "they end at sector %1, before the backup table at the drive's end"),
                   {numeral(used.lastUsable)})
             : say(SV_WORDS("gpt",
                            "they end at sector %1, past sector %2, the last before the "
                            "backup table at the drive's end"),
                   {numeral(used.lastUsable), numeral(room)})});
}

}  // namespace

bool readGptMap(const SectorSource& source, PartitionMap& map) {
    const std::uint64_t last = source.sectorCount() - 1;
    GptRead primary = readGpt(source, 1, Copy::Primary);
    // The backup lies where the primary says, or else at the drive's end.
    std::uint64_t backupLba = last;
    // The primary's pointer is followed only when its CRC holds and it lands on the drive beyond
    // sector 1, the primary's own place. On a drive grown from 1000 to 2000 sectors it still leads
    // to the backup at 999; on an image cut to 500 sectors 999 is out of reach, and sector 499 is
    // tried.
    if (primary.header && primary.header->crcOk() && primary.header->alternateLba <= last &&
        primary.header->alternateLba > 1) {
        backupLba = primary.header->alternateLba;
    }
    GptRead backup = readGpt(source, backupLba, Copy::Backup);
    // Nothing has been written to map yet, so a caller that gets false has it back unchanged; the
    // failed checks gathered so far are dropped.
    if (!primary.header && !backup.header) return false;

    // Checks are copied before the header is tested, so a copy without a header still shows why.
    // The array's place is recorded from the header's shape alone, even when its sectors could not
    // be read.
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
    // With one copy damaged, its own failed check already tells the story, and agreement could
    // meet a missing header.
    if (primary.sound() && backup.sound()) map.checks.push_back(agreement(primary, backup));

    // A sound primary wins whatever the state of the backup, even when the two disagree.
    const GptRead* used = &primary;
    if (!primary.sound() && backup.sound()) {
        used = &backup;
        map.entriesFrom = Copy::Backup;
        map.notes.push_back(say(SV_WORDS("gpt",
                                         "the primary GPT is damaged: the partitions come "
                                         "from the backup at sector %1"),
                                {numeral(backup.lba)}));
    } else if (!primary.sound() && !backup.sound()) {
        // The one with a header and its entries, the primary first.
        const auto whole = [](const GptRead& gpt) { return gpt.header && !gpt.entries.empty(); };
        // Whichever copy is picked has a header, as the dereferences below need: without a primary
        // header the backup must have one, or the function would have returned. A primary header
        // without entries gives way only to a backup that has them.
        if (!primary.header || (!whole(primary) && whole(backup))) used = &backup;
        map.entriesFrom = used->copy;
        map.notes.push_back(
            used->copy == Copy::Primary
                ? say(SV_WORDS("gpt",
                               "both GPTs are damaged: the partitions are read from the "
                               "primary as it stands"))
                : say(SV_WORDS("gpt",
                               "both GPTs are damaged: the partitions are read from the "
                               "backup as it stands")));
    }
    checkAgainstDrive(primary, backup, *used->header, map);
    map.label = "gpt";
    map.id = used->header->diskGuid;
    map.firstLba = used->header->firstUsable;
    map.lastLba = used->header->lastUsable;
    // Without this test a header announcing entries whose array was not read would make addEntries
    // cut pieces out of an empty span. The map then names the disk and its usable range but lists
    // no partitions, and the result is still true.
    if (!used->entries.empty()) addEntries(*used, map);
    return true;
}
