// FAT boot sectors built byte by byte: the type from the cluster count at its
// edges, a BPB that gives another sector size than the drive's, and damage.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "structures/describe.h"
#include "structures/volumes/fat_boot.h"
#include "tests/support/memory_sector_source.h"

namespace {

// One made-up volume per row. bootSector() turns the geometry and the label into bytes; name, kind
// and clusters never reach the sector. kind and clusters are what FatType expects back, so tests
// that don't compare them pass {} and 0.
struct Bpb {
    const char* name;
    std::uint16_t bytesPerSector;
    std::uint8_t sectorsPerCluster;
    std::uint16_t reserved;
    std::uint16_t rootEntries;
    std::uint32_t totalSectors;
    std::uint16_t fatSize16;
    std::uint32_t fatSize32;
    // Exactly 8 characters, padded with spaces: bootSector() copies 8 bytes whatever the string's
    // length, so a shorter one would shift the padding or be read past its end.
    const char* typeLabel;
    StructureKind kind;
    std::uint64_t clusters;
};

// Low byte first, as FAT stores its numbers: 512 (0x0200) becomes 00 02. The caller keeps at + 1
// inside the vector.
void put16(std::vector<std::uint8_t>& s, std::size_t at, std::uint16_t v) {
    s[at] = static_cast<std::uint8_t>(v);
    s[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::vector<std::uint8_t>& s, std::size_t at, std::uint32_t v) {
    put16(s, at, static_cast<std::uint16_t>(v));
    put16(s, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// Fields not set here stay zero from the vector's construction. size must be at least 512, since
// the signature goes to bytes 510 and 511. The buffer does not grow with bpb.bytesPerSector: a BPB
// that says 4096 still comes in 512 bytes unless size is given.
std::vector<std::uint8_t> bootSector(const Bpb& bpb, std::size_t size = 512) {
    std::vector<std::uint8_t> s(size);
    s[0] = 0xEB, s[1] = 0x3C, s[2] = 0x90;
    std::memcpy(&s[3], "mkfs.fat", 8);
    put16(s, 11, bpb.bytesPerSector);
    s[13] = bpb.sectorsPerCluster;
    put16(s, 14, bpb.reserved);
    // The number of FATs is fixed at 2, so each row's overhead counts its FAT size twice.
    s[16] = 2;
    put16(s, 17, bpb.rootEntries);
    // A total that fits 16 bits goes to offset 19, a larger one to offset 32, and the unused field
    // stays 0. last_fat12 has 65 + 4084 = 4149 sectors and uses the first; last_fat16 has 65 +
    // 65524 = 65589 and uses the second, so the edge rows exercise both.
    if (bpb.totalSectors < 0x10000) {
        put16(s, 19, static_cast<std::uint16_t>(bpb.totalSectors));
    } else {
        put32(s, 32, bpb.totalSectors);
    }
    s[21] = 0xF8;
    put16(s, 22, bpb.fatSize16);
    // A zero 16-bit FAT size selects the FAT32 layout, whose extra fields push the extended boot
    // record from 36 to 64. The 0x29 mark then lands at 66 instead of 38, and the type label at 82
    // instead of 54.
    const std::size_t extended = bpb.fatSize16 == 0 ? 64 : 36;
    if (bpb.fatSize16 == 0) {
        // FAT32 only: the 32-bit FAT size, root directory at cluster 2, FSInfo in sector 1, backup
        // boot sector in sector 6. The last two count in the BPB's own sectors.
        put32(s, 36, bpb.fatSize32);
        put32(s, 44, 2);
        put16(s, 48, 1);
        put16(s, 50, 6);
    }
    s[extended + 2] = 0x29;
    std::memcpy(&s[extended + 18], bpb.typeLabel, 8);
    s[510] = 0x55, s[511] = 0xAA;
    return s;
}

class FatType : public testing::TestWithParam<Bpb> {};

// Data sectors are total − reserved − 2 FATs − root directory; the type is
// the count's, whatever the label string says.
TEST_P(FatType, ComesFromTheClusterCount) {
    const Bpb& bpb = GetParam();
    const auto sector = bootSector(bpb);
    ASSERT_TRUE(looksLikeFatBoot(sector));
    const FatLayout layout = fatLayoutOf(sector);
    EXPECT_TRUE(layout.reckoned);
    EXPECT_EQ(layout.clusters, bpb.clusters);
    const Structure s = decodeFatBoot(sector, 512, {0, 0, Copy::Primary});
    EXPECT_EQ(s.kind, bpb.kind);
    // An assertion that stops the test, because checks[0] is read next. The cluster count is
    // expected in the first check's detail, so the order of the checks matters here.
    ASSERT_FALSE(s.checks.empty());
    EXPECT_TRUE(s.checks[0].passed) << english(s.checks[0].detail);
    EXPECT_NE(english(s.checks[0].detail).find(std::to_string(bpb.clusters) + " data clusters"),
              std::string::npos);
}

// 1 reserved, 2 FATs of 16 sectors, 512 root entries (32 sectors): 65 sectors
// before the data; FAT32 layouts: 32 reserved and no root directory.
INSTANTIATE_TEST_SUITE_P(Edges, FatType,
                         testing::Values(Bpb{"floppy", 512, 1, 1, 224, 2880, 9, 0, "FAT12   ",
                                             StructureKind::Fat12Boot, 2847},
                                         Bpb{"last_fat12", 512, 1, 1, 512, 65 + 4084, 16, 0,
                                             "FAT12   ", StructureKind::Fat12Boot, 4084},
                                         Bpb{"first_fat16", 512, 1, 1, 512, 65 + 4085, 16, 0,
                                             "FAT12   ", StructureKind::Fat16Boot, 4085},
                                         Bpb{"last_fat16", 512, 1, 1, 512, 65 + 65524, 16, 0,
                                             "FAT16   ", StructureKind::Fat16Boot, 65524},
                                         Bpb{"first_fat32", 512, 1, 32, 0, 32 + 2 * 600 + 65525, 0,
                                             600, "FAT32   ", StructureKind::Fat32Boot, 65525},
                                         Bpb{"label_says_fat16", 512, 4, 1, 512, 65 + 4 * 100, 16,
                                             0, "FAT16   ", StructureKind::Fat12Boot, 100},
                                         Bpb{"sectors_of_4096", 4096, 1, 1, 512, 1 + 32 + 4 + 5000,
                                             16, 0, "FAT16   ", StructureKind::Fat16Boot, 5000}),
                         [](const testing::TestParamInfo<Bpb>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the suite and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// 400 data sectors at 4 per cluster make 100 clusters, far below the 4085 where FAT16 begins,
// while the label claims FAT16.
TEST(FatType, LabelThatDisagreesIsSaid) {
    const Structure s = decodeFatBoot(
        bootSector({"", 512, 4, 1, 512, 65 + 4 * 100, 16, 0, "FAT16   ", {}, 0}), 512, {});
    ASSERT_EQ(s.notes.size(), 1u);
    EXPECT_EQ(english(s.notes[0]), "the label string says FAT16, the cluster count makes it FAT12");
}

struct Damage {
    const char* name;
    std::uint16_t bytesPerSector;
    std::uint8_t sectorsPerCluster;
    std::uint16_t fatSize16;
    StructureKind kind;
    // The start of the failed check's text; whatever follows it is not compared.
    const char* said;
};

class DamagedBpb : public testing::TestWithParam<Damage> {};

// A BPB with a zero where a divisor belongs is still a boot sector: decoded
// with the damage said, typed by its layout, nothing divided by it.
TEST_P(DamagedBpb, IsSaidAndDecoded) {
    const Damage& damage = GetParam();
    // fatSize16 picks the layout: 0 gives a FAT32 sector with 800 written as its FAT size, 200
    // gives a FAT16 one where the 800 is ignored. The label follows the same choice, so it never
    // contradicts the layout.
    auto sector = bootSector({"",
                              damage.bytesPerSector,
                              damage.sectorsPerCluster,
                              32,
                              0,
                              100000,
                              damage.fatSize16,
                              800,
                              damage.fatSize16 ? "FAT16   " : "FAT32   ",
                              {},
                              0});
    std::vector<std::uint8_t> drive(sector);
    // The rest of the 64 sectors are zeros; only sector 0 holds a structure.
    drive.resize(64 * 512);
    MemorySectorSource source(drive, 512);
    const Structure s = describeSector(source, 0);
    EXPECT_EQ(s.kind, damage.kind);
    // Holds for the rows with 0 bytes per sector too: there the size has to come from the drive.
    EXPECT_EQ(s.sectorSize, 512u);
    bool said = false;
    for (const Check& check : s.checks) {
        // Looks through all the checks, as the position of the failed one is not part of the test.
        // rfind with position 0 matches only at the start of the text.
        if (check.id == CheckId::FatBpb && !check.passed &&
            english(check.detail).rfind(damage.said, 0) == 0)
            said = true;
    }
    EXPECT_TRUE(said);
    EXPECT_FALSE(s.fields.empty());
}

INSTANTIATE_TEST_SUITE_P(Zeros, DamagedBpb,
                         testing::Values(Damage{"fat32_no_sector_size", 0, 8, 0,
                                                StructureKind::Fat32Boot, "0 bytes per sector"},
                                         Damage{"fat32_no_cluster_size", 512, 0, 0,
                                                StructureKind::Fat32Boot, "0 sectors per cluster"},
                                         Damage{"fat16_no_sector_size", 0, 4, 200,
                                                StructureKind::Fat16Boot, "0 bytes per sector"},
                                         Damage{"fat16_no_cluster_size", 512, 0, 200,
                                                StructureKind::Fat16Boot, "0 sectors per cluster"}),
                         [](const testing::TestParamInfo<Damage>& info) {
                             return std::string(info.param.name);
                         });

// A FAT32 volume laid out in 4096-byte sectors on a drive of 512: said, and
// the backup found 6 of its sectors on, 48 of the drive's.
TEST(BpbSectorSize, OtherThanTheDrivesIsDecodedAsItSays) {
    // 70000 data sectors at 1 per cluster are above the 65525 where FAT32 begins, so count and
    // layout agree and the sector size is the only oddity.
    const Bpb bpb{"", 4096, 1, 32, 0, 32 + 2 * 600 + 70000, 0, 600, "FAT32   ", {}, 0};
    auto primary = bootSector(bpb);
    // Far smaller than the 71232 sectors of 4096 bytes the BPB claims; it only has to reach past
    // the backup at sector 48.
    std::vector<std::uint8_t> drive(100 * 512);
    std::copy(primary.begin(), primary.end(), drive.begin());
    // 6 × 4096 / 512 = 48. The same bytes as sector 0, so the contents alone can't tell the backup
    // from the primary.
    std::copy(primary.begin(), primary.end(), drive.begin() + 48 * 512);
    MemorySectorSource source(drive, 512);

    const Structure s = describeSector(source, 0);
    EXPECT_EQ(s.kind, StructureKind::Fat32Boot);
    EXPECT_EQ(s.sectorSize, 4096u);
    ASSERT_FALSE(s.notes.empty());
    EXPECT_EQ(
        english(s.notes[0]),
        "the BPB says 4096 bytes per sector, the drive has 512; decoded in the BPB's sectors");
    const auto backupField = std::find_if(s.fields.begin(), s.fields.end(), [](const Field& f) {
        return english(f.name) == "BPB_BkBootSec";
    });
    // Stops here if the field is missing, since the iterator is dereferenced next.
    ASSERT_NE(backupField, s.fields.end());
    // The field stores 6, but its target is expected in the drive's sectors, ready to be passed to
    // describeSector().
    EXPECT_EQ(backupField->target, 48u);
    EXPECT_EQ(describeSector(source, 48).copy, Copy::Backup);
}

}  // namespace
