// The partition map of drives held in memory: the EBR chain followed and
// stopped where it goes wrong, the GPT from its backup when the primary is
// damaged, a table laid out for another sector size, and each table sector
// named for what it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "structures/partitions/partition_sectors.h"
#include "structures/partitions/read_partition_map.h"
#include "tests/structures/test_disks.h"
#include "tests/support/memory_sector_source.h"

namespace {

using test_disks::mbrEntry;

// The result points into map.checks, so the map must be a named object that outlives it; a
// temporary map would leave the pointer dangling. If several checks share an id the first one is
// returned, and null means that the map holds no check of that id.
const Check* findCheck(const PartitionMap& map, CheckId id) {
    const auto found = std::find_if(map.checks.begin(), map.checks.end(),
                                    [id](const Check& check) { return check.id == id; });
    return found == map.checks.end() ? nullptr : &*found;
}

// Each note is rendered to English before the search, and the words may stand anywhere in it, so a
// caller passes a telling phrase instead of the whole sentence. A map without notes gives false.
bool notesSay(const PartitionMap& map, const std::string& words) {
    return std::any_of(map.notes.begin(), map.notes.end(), [&words](const Words& note) {
        return english(note).find(words) != std::string::npos;
    });
}

// An MBR disk of 4096 sectors: a primary at 64, an extended partition from
// 1000 to 3999 with EBRs at 1000 (logical at 1064) and 2000 (logical at 2064).
MemorySectorSource mbrDisk() {
    MemorySectorSource disk(std::vector<std::uint8_t>(4096 * 512), 512);
    std::uint8_t* bytes = disk.bytes().data();
    // This primary covers 64 to 963 and ends before the extended partition begins at 1000, so the
    // undamaged disk has no overlap.
    mbrEntry(bytes, 0, 0x83, 64, 900, 0x80);
    mbrEntry(bytes, 1, 0x0F, 1000, 3000);
    // A logical partition's start is counted from the EBR that holds it: 1000 + 64 = 1064.
    mbrEntry(bytes + 1000 * 512, 0, 0x07, 64, 500);
    // The link to the next EBR is counted from the start of the extended partition, not from the
    // EBR that holds the link. Here both are 1000, giving 1000 + 1000 = 2000; in the second EBR
    // the two bases differ, which matters to the loop cases below.
    mbrEntry(bytes + 1000 * 512, 1, 0x05, 1000, 1000);
    // Counted from its own EBR this logical starts at 2000 + 64 = 2064. Slot 1 of this sector
    // stays zero, and that ends the chain.
    mbrEntry(bytes + 2000 * 512, 0, 0x83, 64, 900);
    return disk;
}

// Numbers 1 to 4 belong to the four MBR slots whether or not they are filled, so the first logical
// is 5 although two primaries exist. The starts are sectors of the drive, with the relative values
// of the EBRs already added up.
TEST(DosMap, PrimariesAndLogicalsWithAbsoluteStarts) {
    const PartitionMap map = readPartitionMap(mbrDisk(), FileSystems::Skip);
    EXPECT_EQ(map.label, "dos");
    // This has to stop the test on a mismatch, because the loop below indexes four partitions
    // without looking at the size again.
    ASSERT_EQ(map.partitions.size(), 4u);
    const std::vector<std::uint64_t> starts{64, 1000, 1064, 2064};
    const std::vector<std::uint32_t> numbers{1, 2, 5, 6};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(map.partitions[i].start, starts[i]);
        EXPECT_EQ(map.partitions[i].number, numbers[i]);
    }
    EXPECT_EQ(map.partitions[0].type, "83");
    EXPECT_TRUE(map.partitions[0].bootable);
    // Types are written as lower-case hex without a leading zero, so 0x0F becomes "f".
    EXPECT_EQ(map.partitions[1].type, "f");
    EXPECT_TRUE(map.partitions[1].extended);
    for (const Check& check : map.checks)
        EXPECT_TRUE(check.passed) << english(check.name) << english(check.detail);
}

struct ChainDamage {
    const char* name;
    // Works on the whole source and not just its bytes, since one case makes a sector unreadable
    // and leaves its contents alone.
    std::function<void(MemorySectorSource&)> damage;
    const char* said;  // words of the EBR chain check's detail
    // Partitions still listed after the chain is cut: the two primaries, extended one included,
    // plus each logical reached before the break.
    std::size_t partitions;
};

class BrokenChain : public testing::TestWithParam<ChainDamage> {};

// Each case damages its own fresh disk. Besides the failed check, the count proves that a broken
// chain costs just the logicals behind the break and not the partitions already found.
TEST_P(BrokenChain, IsStoppedAndSaid) {
    MemorySectorSource disk = mbrDisk();
    GetParam().damage(disk);
    const PartitionMap map = readPartitionMap(disk, FileSystems::Skip);
    const Check* chain = findCheck(map, CheckId::EbrChain);
    ASSERT_NE(chain, nullptr);
    EXPECT_FALSE(chain->passed);
    EXPECT_NE(english(chain->detail).find(GetParam().said), std::string::npos)
        << english(chain->detail);
    EXPECT_EQ(map.partitions.size(), GetParam().partitions);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenChain,
    testing::Values(ChainDamage{"LoopsBackToItsFirstEbr",
                                [](MemorySectorSource& disk) {
                                    // A link of 0 means the start of the extended partition, 1000
                                    // + 0 = 1000, so the second EBR leads back to the first. Both
                                    // logicals have been read by then, hence 4 partitions.
                                    mbrEntry(disk.bytes().data() + 2000 * 512, 1, 0x05, 0, 1000);
                                },
                                "loops: it comes back to the EBR at sector 1000", 4},
                    ChainDamage{"LoopsOnItself",
                                [](MemorySectorSource& disk) {
                                    // The same link of 0 in the first EBR makes it point at
                                    // itself. The EBR at 2000 is never reached, which leaves 3
                                    // partitions.
                                    mbrEntry(disk.bytes().data() + 1000 * 512, 1, 0x05, 0, 1000);
                                },
                                "loops", 3},
                    ChainDamage{"PointsPastTheExtendedPartition",
                                [](MemorySectorSource& disk) {
                                    // The link resolves to 1000 + 3500 = 4500, while the extended
                                    // partition ends at 3999.
                                    mbrEntry(disk.bytes().data() + 1000 * 512, 1, 0x05, 3500, 100);
                                },
                                "outside the extended partition", 3},
                    ChainDamage{"PointsAtASectorThatFails",
                                [](MemorySectorSource& disk) { disk.failing.insert(2000); },
                                "cannot be read: Input/output error", 3},
                    ChainDamage{
                        "PointsAtDataWithoutSignature",
                        [](MemorySectorSource& disk) { disk.bytes()[2000 * 512 + 511] = 0; },
                        "holds no EBR", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DosMap, PartitionsPastTheEndOrOverlappingAreSaid) {
    MemorySectorSource disk = mbrDisk();
    // Partition 3 covers 3900 to 4899. The drive ends at 4095, and the extended partition runs to
    // 3999, so sectors 3900 to 3999 are claimed twice and both checks must fail.
    mbrEntry(disk.bytes().data(), 2, 0x83, 3900, 1000);  // past the end, into the extended
    const PartitionMap map = readPartitionMap(disk, FileSystems::Skip);
    ASSERT_NE(findCheck(map, CheckId::PartitionsWithinDrive), nullptr);
    EXPECT_FALSE(findCheck(map, CheckId::PartitionsWithinDrive)->passed);
    EXPECT_FALSE(findCheck(map, CheckId::PartitionsOverlapFree)->passed);
    EXPECT_NE(english(findCheck(map, CheckId::PartitionsOverlapFree)->detail)
                  .find("partition 2 and partition 3"),
              std::string::npos);
}

// The table is laid out in sectors of layoutSize while the source reports sectors of driveSize, so
// the two can disagree. The 4 MiB hold 8192 sectors of 512 bytes or 1024 of 4096, and the
// partitions, given as first and last sector, fit either way.
MemorySectorSource gptDisk(std::uint32_t layoutSize, std::uint32_t driveSize) {
    std::vector<std::uint8_t> bytes(std::size_t{4096} * 1024);
    test_disks::writeGpt(bytes, layoutSize, {{100, 199, 0x11}, {200, 399, 0x22}});
    return MemorySectorSource(std::move(bytes), driveSize);
}

TEST(GptMap, SoundTableFromThePrimaryBothAgreeing) {
    const PartitionMap map = readPartitionMap(gptDisk(512, 512), FileSystems::Skip);
    EXPECT_EQ(map.label, "gpt");
    EXPECT_EQ(map.entriesFrom, Copy::Primary);
    ASSERT_EQ(map.partitions.size(), 2u);
    EXPECT_EQ(map.partitions[1].start, 200u);
    // The last sector is inclusive: 399 - 200 + 1 = 200.
    EXPECT_EQ(map.partitions[1].sectors, 200u);
    EXPECT_EQ(map.partitions[1].type, "22222222-2222-2222-2222-222222222222");
    EXPECT_EQ(map.partitions[1].uuid, "02020202-0202-0202-0202-020202020202");
    ASSERT_NE(findCheck(map, CheckId::GptCopiesAgree), nullptr);
    for (const Check& check : map.checks)
        EXPECT_TRUE(check.passed) << english(check.name) << english(check.detail);
}

struct GptDamage {
    const char* name;
    // Offset from the start of the drive, in bytes; the test inverts one bit there, enough to
    // break the CRC that covers it.
    std::uint64_t byte;  // flipped
    CheckId failed;      // the check that fails
    Copy from;           // the table the partitions come from
};

class DamagedGpt : public testing::TestWithParam<GptDamage> {};

// Damage to either part of the primary, header or entry array, moves the reading to the backup;
// damage to the backup is reported but changes nothing else. The note is compared with the
// expected source, so it must also be absent when the primary is used.
TEST_P(DamagedGpt, IsSaidAndTheSoundTableUsed) {
    MemorySectorSource disk = gptDisk(512, 512);
    disk.bytes()[GetParam().byte] ^= 0x40;
    const PartitionMap map = readPartitionMap(disk, FileSystems::Skip);
    const Check* check = findCheck(map, GetParam().failed);
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->passed);
    EXPECT_EQ(map.entriesFrom, GetParam().from);
    EXPECT_EQ(map.partitions.size(), 2u);
    EXPECT_EQ(notesSay(map, "the partitions come from the backup"),
              GetParam().from == Copy::Backup);
}

// With 8192 sectors the backup header is in the last one, 8191, and its entry array starts 32
// sectors earlier at 8159. Byte 60 of a header lies in the disk GUID and byte 56 of an entry in
// its name, so the CRC breaks while the partitions' places stay readable.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedGpt,
    testing::Values(
        GptDamage{"PrimaryHeader", 512 + 60, CheckId::GptPrimaryHeaderCrc32, Copy::Backup},
        GptDamage{"PrimaryEntries", 1024 + 56, CheckId::GptPrimaryEntryArrayCrc32, Copy::Backup},
        GptDamage{"BackupHeader", 8191 * 512 + 60, CheckId::GptBackupHeaderCrc32, Copy::Primary},
        GptDamage{"BackupEntries", 8159 * 512 + 40, CheckId::GptBackupEntryArrayCrc32,
                  Copy::Primary}),
    [](const auto& info) { return std::string(info.param.name); });

// Both flips hit the disk GUID, so the headers still tell where their entries are. That is why two
// partitions can be listed although neither header passes its CRC.
TEST(GptMap, BothTablesDamagedTheyAreReadAsTheyStandAndSaid) {
    MemorySectorSource disk = gptDisk(512, 512);
    disk.bytes()[512 + 60] ^= 1;
    disk.bytes()[8191 * 512 + 60] ^= 1;
    const PartitionMap map = readPartitionMap(disk, FileSystems::Skip);
    EXPECT_EQ(map.label, "gpt");
    EXPECT_TRUE(notesSay(map, "both GPTs are damaged"));
    EXPECT_EQ(map.partitions.size(), 2u);
}

struct LayoutCase {
    std::uint32_t layout;
    std::uint32_t drive;
};

class OtherSectorSize : public testing::TestWithParam<LayoutCase> {};

TEST_P(OtherSectorSize, IsSaidAndDecodedAsTheTableSays) {
    const auto [layout, drive] = GetParam();
    const PartitionMap map = readPartitionMap(gptDisk(layout, drive), FileSystems::Skip);
    EXPECT_EQ(map.sectorSize, layout);
    // The count is in the table's sectors, not the drive's: 4 MiB is 8192 sectors for a 512-byte
    // layout and 1024 for a 4096-byte one.
    EXPECT_EQ(map.sectorCount, 4096u * 1024 / layout);
    EXPECT_TRUE(notesSay(map, "GPT header lies at byte " + std::to_string(layout)));
    ASSERT_EQ(map.partitions.size(), 2u);
    EXPECT_EQ(map.partitions[0].start, 100u);
    for (const Check& check : map.checks)
        EXPECT_TRUE(check.passed) << english(check.name) << english(check.detail);
}

INSTANTIATE_TEST_SUITE_P(Table, OtherSectorSize,
                         testing::Values(LayoutCase{512, 4096}, LayoutCase{4096, 512}));

TEST(PartitionMap, ADriveWithoutATableSaysSo) {
    const PartitionMap map =
        readPartitionMap(MemorySectorSource(std::vector<std::uint8_t>(64 * 512), 512));
    EXPECT_EQ(map.label, "");
    EXPECT_TRUE(notesSay(map, "no partition table"));
}

struct SectorCase {
    std::uint64_t lba;
    // Unknown stands for a sector that must yield no structure at all; the copy is then not
    // compared.
    StructureKind kind;
    Copy copy;
};

class TableSector : public testing::TestWithParam<SectorCase> {};

TEST_P(TableSector, IsNamedForWhatItIs) {
    MemorySectorSource disk = gptDisk(512, 512);
    std::vector<std::uint8_t> sector;
    ASSERT_TRUE(disk.read(GetParam().lba, 1, sector));
    const auto structure = describePartitionSector(disk, GetParam().lba, sector);
    if (GetParam().kind == StructureKind::Unknown) {
        EXPECT_FALSE(structure.has_value());
        return;
    }
    ASSERT_TRUE(structure.has_value());
    EXPECT_EQ(structure->kind, GetParam().kind);
    EXPECT_EQ(structure->copy, GetParam().copy);
}

// The primary entry array fills sectors 2 to 33, so both of its ends are tried, and 34 is the
// first sector past it.
INSTANTIATE_TEST_SUITE_P(Table, TableSector,
                         testing::Values(SectorCase{0, StructureKind::ProtectiveMbr, Copy::Primary},
                                         SectorCase{1, StructureKind::GptHeader, Copy::Primary},
                                         SectorCase{2, StructureKind::GptEntries, Copy::Primary},
                                         SectorCase{33, StructureKind::GptEntries, Copy::Primary},
                                         SectorCase{34, StructureKind::Unknown, Copy::Primary},
                                         SectorCase{8159, StructureKind::GptEntries, Copy::Backup},
                                         SectorCase{8191, StructureKind::GptHeader, Copy::Backup}));

TEST(TableSector, AnEbrOfTheChain) {
    MemorySectorSource disk = mbrDisk();
    std::vector<std::uint8_t> sector;
    ASSERT_TRUE(disk.read(2000, 1, sector));
    const auto ebr = describePartitionSector(disk, 2000, sector);
    ASSERT_TRUE(ebr.has_value());
    EXPECT_EQ(ebr->kind, StructureKind::Ebr);
    // The target is a sector of the drive: the EBR's own 2000 plus the relative start 64.
    EXPECT_EQ(ebr->fields.at(0).target, 2064u);
}

// Drive sector 0 spans bytes 0 to 4095 and so holds the protective MBR, the header and the first
// entries together. The structure is named for what starts at byte 0, and the header at byte 512
// appears as a note, compared here as a whole sentence.
TEST(TableSector, A4096ByteSectorHoldingA512ByteLayoutSaysWhatItHolds) {
    MemorySectorSource disk = gptDisk(512, 4096);
    std::vector<std::uint8_t> sector;
    ASSERT_TRUE(disk.read(0, 1, sector));
    const auto first = describePartitionSector(disk, 0, sector);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->kind, StructureKind::ProtectiveMbr);
    EXPECT_EQ(first->sectorSize, 512u);
    const auto& notes = first->notes;
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const Words& note) {
        return english(note) == "bytes 512 to 1023 of this sector hold gpt-header (primary)";
    }));
}

}  // namespace

namespace {

struct PieceCase {
    std::uint64_t lba;
    std::optional<StructureKind> kind;  // none: no structure starts or runs on in it
    const char* firstField;
};

class PieceOfALargerSector : public testing::TestWithParam<PieceCase> {};

// A table of 4096-byte sectors on a drive of 512-byte sectors: the drive
// sector where a structure starts is named for it, the entry array's later
// pieces hold their own entries, and the rest of a header's sector is none.
TEST_P(PieceOfALargerSector, IsNamedOnlyForWhatItHolds) {
    MemorySectorSource disk = gptDisk(4096, 512);
    std::vector<std::uint8_t> sector;
    ASSERT_TRUE(disk.read(GetParam().lba, 1, sector));
    const auto structure = describePartitionSector(disk, GetParam().lba, sector);
    // Comparing presence first covers the case without a structure, so the return below skips
    // nothing that was expected.
    ASSERT_EQ(structure.has_value(), GetParam().kind.has_value());
    if (!structure) return;
    EXPECT_EQ(structure->kind, *GetParam().kind);
    EXPECT_EQ(english(structure->fields.at(0).name), GetParam().firstField);
    EXPECT_EQ(structure->sectorSize, 4096u);
}

// One table sector is eight drive sectors, so the header in table sector 1 starts at drive sector
// 8 and the entries in table sector 2 at 16. Sector 9 is the unused rest of the header's sector.
// Entries take 128 bytes, four to a drive sector, so 17 begins with entry 5.
INSTANTIATE_TEST_SUITE_P(
    Table, PieceOfALargerSector,
    testing::Values(PieceCase{0, StructureKind::ProtectiveMbr, "boot code"},
                    PieceCase{8, StructureKind::GptHeader, "signature"},
                    PieceCase{9, std::nullopt, ""},
                    PieceCase{16, StructureKind::GptEntries, "partition entry 1"},
                    PieceCase{17, StructureKind::GptEntries, "partition entry 5"}));

}  // namespace
