// The decoders of single partition-table sectors: names of types, GUID text,
// the CRC, CHS triplets, and what each kind of sector is taken for.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "structures/partitions/gpt_table.h"
#include "structures/partitions/mbr_table.h"
#include "structures/partitions/partition_types.h"
#include "tests/structures/test_disks.h"

namespace {

using test_disks::mbrEntry;

struct TypeCase {
    std::uint8_t type;
    const char* name;
};

class MbrTypeName : public testing::TestWithParam<TypeCase> {};

TEST_P(MbrTypeName, NamesTheByteAsPartitionToolsDo) {
    EXPECT_EQ(mbrTypeName(GetParam().type), GetParam().name);
}

// A byte without a listed name still gets text: 0xE7 gives "unknown", where gptTypeName answers an
// unlisted GUID with an empty string.
INSTANTIATE_TEST_SUITE_P(Table, MbrTypeName,
                         testing::Values(TypeCase{0x83, "Linux"}, TypeCase{0x07, "HPFS/NTFS/exFAT"},
                                         TypeCase{0x0C, "W95 FAT32 (LBA)"},
                                         TypeCase{0x0F, "W95 Extended (LBA)"},
                                         TypeCase{0xEE, "GPT protective"},
                                         TypeCase{0xE7, "unknown"}));

TEST(GptTypeName, KnownGuidsByNameAndAnUnknownOneAsNothing) {
    EXPECT_EQ(gptTypeName("C12A7328-F81F-11D2-BA4B-00A0C93EC93B"), "EFI System");
    EXPECT_EQ(gptTypeName("0FC63DAF-8483-4772-8E79-3D69D8477DE4"), "Linux filesystem");
    EXPECT_EQ(gptTypeName("5EC70E11-0000-4000-8000-0000DEADBEEF"), "");
    // Only upper case is the text guidText writes.
    EXPECT_EQ(gptTypeName("c12a7328-f81f-11d2-ba4b-00a0c93ec93b"), "");
}

TEST(GuidText, FirstThreeGroupsLittleEndianTheRestAsTheyLie) {
    // The first group is a 32-bit number and the next two are 16-bit ones, stored lowest byte
    // first: 28 73 2A C1 reads C12A7328, 1F F8 reads F81F and D2 11 reads 11D2. From BA 4B on, the
    // bytes are printed in stored order.
    const std::array<std::uint8_t, 16> stored{0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                                              0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};
    EXPECT_EQ(guidText(stored), "C12A7328-F81F-11D2-BA4B-00A0C93EC93B");
}

TEST(GptCrc32, IsTheCrcOfEthernetAndZlib) {
    // These nine digits are the customary check input for CRC algorithms; a wrong polynomial, bit
    // order, start value or final inversion would change the result.
    const std::string check = "123456789";
    EXPECT_EQ(gptCrc32({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}),
              0xCBF43926u);
    // With no bytes to work in, the final inversion cancels the all-ones start value and leaves 0.
    EXPECT_EQ(gptCrc32({}), 0u);
}

struct ChsCase {
    std::array<std::uint8_t, 3> stored;  // head, sector with cylinder bits 8-9, cylinder bits 0-7
    const char* meaning;
};

class ChsTriplet : public testing::TestWithParam<ChsCase> {};

TEST_P(ChsTriplet, IsDecodedFromItsPackedBits) {
    std::vector<std::uint8_t> sector(512);
    mbrEntry(sector.data(), 0, 0x83, 2048, 2048);
    // The table starts at byte 446 and an entry opens with its status byte, so the first CHS
    // triplet of entry 0 lies at 447 to 449. mbrEntry does not write those bytes.
    std::copy(GetParam().stored.begin(), GetParam().stored.end(), sector.begin() + 447);
    const Structure mbr = decodeMbr(sector, 512);
    const Field& entry = mbr.fields.at(3);
    // Stops here if the fourth field is not entry 1, since the child checks below would then
    // describe something else.
    ASSERT_EQ(english(entry.name), "partition entry 1");
    EXPECT_EQ(english(entry.children.at(1).name), "first CHS");
    EXPECT_EQ(english(entry.children.at(1).meaning), GetParam().meaning);
}

// The second byte is shared: its low six bits are the sector, its top two extend the cylinder.
// 0xC1 is 11 000001 in binary, so the sector is 1 and the cylinder is 3 * 256 + 5 = 773. The last
// two rows decode like the others but must also carry a remark.
INSTANTIATE_TEST_SUITE_P(
    Table, ChsTriplet,
    testing::Values(ChsCase{{0x20, 0x21, 0x00}, "cylinder 0, head 32, sector 33"},
                    ChsCase{{0x01, 0xC1, 0x05}, "cylinder 773, head 1, sector 1"},
                    ChsCase{{0xFE, 0xFF, 0xFF},
                            "cylinder 1023, head 254, sector 63 (the largest CHS address: LBA "
                            "holds the place)"},
                    ChsCase{{0x01, 0x00, 0x00},
                            "cylinder 0, head 1, sector 0 (sector 0 is no CHS address)"}));

TEST(Mbr, EntriesPointAtTheirPartitionsInSectorsAndBytes) {
    std::vector<std::uint8_t> sector(512);
    mbrEntry(sector.data(), 1, 0x0C, 2048, 1048576, 0x80);
    // The sector size is 4096 although the buffer holds 512 bytes. It scales the size text,
    // 1048576 * 4096 bytes being 4.0 GiB, while the target stays a sector number. The end is
    // inclusive: 2048 + 1048576 - 1 = 1050623.
    const Structure mbr = decodeMbr(sector, 4096);
    EXPECT_EQ(mbr.kind, StructureKind::Mbr);
    const Field& entry = mbr.fields.at(4);
    EXPECT_EQ(entry.offset, 462u);
    EXPECT_EQ(entry.length, 16u);
    EXPECT_EQ(entry.target, 2048u);
    EXPECT_EQ(english(entry.meaning),
              "W95 FAT32 (LBA) (0x0C), sectors 2048 to 1050623 (1048576 sectors, 4.0 GiB), "
              "bootable");
    // The raw text keeps the stored order: 1048576 is 0x00100000, written lowest byte first.
    EXPECT_EQ(entry.children.at(5).raw, "00 00 10 00");
    // An unused entry points nowhere.
    EXPECT_FALSE(mbr.fields.at(3).target.has_value());
    EXPECT_EQ(english(mbr.fields.at(3).meaning), "unused");
}

TEST(Mbr, AnEntryOfType0xEEMakesItProtective) {
    std::vector<std::uint8_t> sector(512);
    mbrEntry(sector.data(), 0, 0xEE, 1, 0xFFFFFFFF);
    EXPECT_EQ(decodeMbr(sector, 512).kind, StructureKind::ProtectiveMbr);
}

TEST(Mbr, TableNeedsTheSignatureAndSaneStatusBytes) {
    std::vector<std::uint8_t> sector(512);
    mbrEntry(sector.data(), 0, 0x83, 63, 100);
    EXPECT_TRUE(parseMbrTable(sector));
    sector[446] = 0x12;  // neither 0x00 nor 0x80
    EXPECT_FALSE(parseMbrTable(sector));
    // Makes the status valid again, so the next refusal can only come from the broken signature.
    sector[446] = 0x80;
    sector[511] = 0;
    EXPECT_FALSE(parseMbrTable(sector));
    // A buffer this short has no bytes 510 and 511, so it must be refused without looking for the
    // signature.
    EXPECT_FALSE(parseMbrTable(std::vector<std::uint8_t>(100)));
}

TEST(Mbr, AVolumeBootSectorIsNoPartitionTable) {
    std::vector<std::uint8_t> boot(512);
    const std::array<std::uint8_t, 22> bpb{0xEB, 0x3C, 0x90, 'm',  'k',  'f',  's',  '.',
                                           'f',  'a',  't',  0x00, 0x02, 0x04, 0x01, 0x00,
                                           0x02, 0x00, 0x02, 0x00, 0x00, 0xF8};
    std::copy(bpb.begin(), bpb.end(), boot.begin());
    // The same closing bytes that mbrEntry writes, so the signature cannot tell the two sectors
    // apart and the answer has to come from the rest of their contents.
    boot[510] = 0x55;
    boot[511] = 0xAA;
    EXPECT_TRUE(looksLikeVolumeBootSector(boot));
    std::vector<std::uint8_t> mbr(512);
    mbrEntry(mbr.data(), 0, 0x83, 2048, 2048);
    EXPECT_FALSE(looksLikeVolumeBootSector(mbr));
}

TEST(Ebr, ItsLogicalCountsFromItselfItsNextFromTheExtendedPartition) {
    std::vector<std::uint8_t> sector(512);
    mbrEntry(sector.data(), 0, 0x83, 2048, 4096);
    mbrEntry(sector.data(), 1, 0x05, 8192, 6144);
    // The EBR lies at sector 10000 and the extended partition starts at 5000. The logical
    // partition is at 10000 + 2048 = 12048 and the next EBR at 5000 + 8192 = 13192; swapped bases
    // would give 7048 and 18192.
    const Structure ebr = decodeEbr(sector, 512, 10000, 5000);
    EXPECT_EQ(ebr.kind, StructureKind::Ebr);
    EXPECT_EQ(english(ebr.fields.at(0).name), "logical partition");
    EXPECT_EQ(ebr.fields.at(0).target, 12048u);
    EXPECT_EQ(english(ebr.fields.at(1).name), "next EBR");
    EXPECT_EQ(ebr.fields.at(1).target, 13192u);
    EXPECT_TRUE(ebr.notes.empty());
}

TEST(GptHeader, PrimaryOrBackupToldByItsOwnLbaFieldsAndItsCrcChecked) {
    // Of the 200 sectors, each entry array takes 32 (128 * 128 / 512). The primary header is at 1
    // with its array at 2 to 33; the backup array is at 167 to 198 with its header at 199.
    std::vector<std::uint8_t> disk(512 * 200);
    test_disks::writeGpt(disk, 512, {{40, 99, 0x11}});
    // A view, not a copy: the byte flipped below shows in later subspans. Resizing disk would
    // leave the view dangling.
    const std::span<const std::uint8_t> bytes(disk);
    const Structure primary = decodeGptHeader(bytes.subspan(512, 512), 512, 1);
    EXPECT_EQ(primary.copy, Copy::Primary);
    EXPECT_TRUE(primary.checks.at(0).passed) << english(primary.checks.at(0).detail);
    const Structure backup = decodeGptHeader(bytes.subspan(199 * 512, 512), 512, 199);
    EXPECT_EQ(backup.copy, Copy::Backup);
    EXPECT_EQ(english(backup.fields.at(6).name), "primary LBA");
    EXPECT_EQ(backup.fields.at(6).target, 1u);
    EXPECT_TRUE(backup.checks.at(1).passed);

    // Byte 60 is among the 92 header bytes under the CRC, and the stored CRC is not renewed, so
    // the two no longer agree.
    disk[512 + 60] ^= 1;  // inside the disk GUID
    const Structure damaged = decodeGptHeader(bytes.subspan(512, 512), 512, 1);
    EXPECT_EQ(damaged.checks.at(0).id, CheckId::GptHeaderCrc32);
    EXPECT_FALSE(damaged.checks.at(0).passed);
    // Read at another place than its own LBA says.
    EXPECT_FALSE(decodeGptHeader(bytes.subspan(512, 512), 512, 7).checks.at(1).passed);
}

TEST(GptEntries, EachEntryWithItsFieldsAndAnUnknownTypeAsItself) {
    std::vector<std::uint8_t> disk(512 * 200);
    test_disks::writeGpt(disk, 512, {{40, 99, 0x11}});
    const Structure entries = decodeGptEntries(
        std::span<const std::uint8_t>(disk).subspan(1024, 512), 512, 1, 128, Copy::Primary);
    EXPECT_EQ(entries.kind, StructureKind::GptEntries);
    // One 512-byte sector of the array holds 512 / 128 = 4 entries.
    ASSERT_EQ(entries.fields.size(), 4u);
    const Field& first = entries.fields.at(0);
    EXPECT_EQ(english(first.name), "partition entry 1");
    EXPECT_EQ(first.target, 40u);
    // The type byte 0x11 fills the whole GUID, so this text is the same whatever the byte order.
    EXPECT_EQ(english(first.children.at(0).meaning),
              "11111111-1111-1111-1111-111111111111 (a type no table here knows)");
    EXPECT_EQ(english(first.children.at(5).meaning), "\"p\"");
    // writeGpt was given one partition, so the type GUID of this second entry is all zeros.
    EXPECT_EQ(english(entries.fields.at(1).meaning), "unused");
}

}  // namespace
