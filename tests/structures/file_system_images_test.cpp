// Boot structures of disks the real tools made (tests/structures/
// make_structure_images.sh): each sector's kind and copy, the checks they
// pass, what the file system at a partition's start is called, and the checks
// that fail once a copy is damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "structures/describe.h"
#include "structures/volumes/file_system.h"
#include "tests/support/file_sector_source.h"
#include "tests/support/memory_sector_source.h"

namespace {

// STRUCTURE_IMAGES_DIR is a macro the build must define as a string; the images are looked up
// there by bare file name.
std::string imagePath(const char* name) {
    return std::string(STRUCTURE_IMAGES_DIR) + "/" + name;
}

// The partitions' starts, in MiB, as the image script lays them out.
constexpr std::uint64_t kMiB = 1 << 20;
// Each value is where a volume begins on gpt.img and gpt-4k.img. They are kept in MiB because that
// does not depend on sector size; at() turns them into sector numbers. NTFS and exFAT are followed
// by the next volume 16 MiB later (261, 277, 293), and the NTFS backup rows rely on that.
constexpr std::uint64_t kEsp = 1, kNtfs = 261, kExfat = 277, kExt4 = 293;

// One sector to describe and what it must turn out to be.
struct Hit {
    const char* name;
    const char* image;
    // The size the image is read in, which need not be the size it was formatted with: some rows
    // read gpt-4k.img in units of 512.
    std::uint32_t sectorSize;
    // Counted from the start of the disk in units of sectorSize. When a 4096-byte disk is read as
    // 512, every structure's sector number is multiplied by 8, so the FAT32 backup at volume
    // sector 6 is found at 2048 + 48 = 2096.
    std::uint64_t lba;
    StructureKind kind;
    Copy copy;
};

// Sector number of a MiB offset, with plus counted in sectors of the same size. For kNtfs it gives
// 261 * 1048576 / 512 = 534528, or 66816 with 4096-byte sectors. Multiplying before dividing keeps
// the result exact for both sizes.
std::uint64_t at(std::uint64_t mib, std::uint32_t sectorSize, std::uint64_t plus = 0) {
    return mib * kMiB / sectorSize + plus;
}

class ImageSector : public testing::TestWithParam<Hit> {};

// Runs once per row of kHits. It describes the sector on its own, given only the source and the
// sector number, so the kind and the copy must both be worked out from the disk.
TEST_P(ImageSector, IsNamedAndPassesItsChecks) {
    const Hit& hit = GetParam();
    const std::string path = imagePath(hit.image);
    // The images come from external tools, so a machine without them skips the row instead of
    // failing it.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " was not made";
    const FileSectorSource source(path, hit.sectorSize);
    const Structure s = describeSector(source, hit.lba);
    EXPECT_EQ(kindName(s.kind), kindName(hit.kind));
    EXPECT_EQ(copyName(s.copy), copyName(hit.copy));
    // A sector that is not recognised has no fields, as LookAlikes expects, so this also shows
    // that decoding took place.
    EXPECT_FALSE(s.fields.empty());
    // Every check must pass, but a structure with no checks passes this loop too; the name and
    // detail are printed to tell which one failed.
    for (const Check& check : s.checks)
        EXPECT_TRUE(check.passed) << english(check.name) << ": " << english(check.detail);
}

// The NTFS volume's last sector holds its backup: the partition is 16 MiB.
const Hit kHits[] = {
    {"floppy", "floppy.img", 512, 0, StructureKind::Fat12Boot, Copy::Primary},
    {"fat16", "fat16.img", 512, 2048, StructureKind::Fat16Boot, Copy::Primary},
    {"fat32", "gpt.img", 512, at(kEsp, 512), StructureKind::Fat32Boot, Copy::Primary},
    {"fsinfo", "gpt.img", 512, at(kEsp, 512, 1), StructureKind::Fat32FsInfo, Copy::Primary},
    {"fat32_backup", "gpt.img", 512, at(kEsp, 512, 6), StructureKind::Fat32Boot, Copy::Backup},
    {"fsinfo_backup", "gpt.img", 512, at(kEsp, 512, 7), StructureKind::Fat32FsInfo, Copy::Backup},
    {"ntfs", "gpt.img", 512, at(kNtfs, 512), StructureKind::NtfsBoot, Copy::Primary},
    {"ntfs_backup", "gpt.img", 512, at(kNtfs + 16, 512) - 1, StructureKind::NtfsBoot, Copy::Backup},
    {"exfat", "gpt.img", 512, at(kExfat, 512), StructureKind::ExfatBoot, Copy::Primary},
    {"exfat_extended", "gpt.img", 512, at(kExfat, 512, 8), StructureKind::ExfatExtendedBoot,
     Copy::Primary},
    {"exfat_checksum", "gpt.img", 512, at(kExfat, 512, 11), StructureKind::ExfatChecksum,
     Copy::Primary},
    {"exfat_backup", "gpt.img", 512, at(kExfat, 512, 12), StructureKind::ExfatBoot, Copy::Backup},
    {"exfat_backup_checksum", "gpt.img", 512, at(kExfat, 512, 23), StructureKind::ExfatChecksum,
     Copy::Backup},
    {"ext4", "gpt.img", 512, at(kExt4, 512, 2), StructureKind::ExtSuperblock, Copy::Primary},
    {"ext4_logical", "mbr.img", 512, 2048 + 2, StructureKind::ExtSuperblock, Copy::Primary},
    {"fat32_4k", "gpt-4k.img", 4096, at(kEsp, 4096), StructureKind::Fat32Boot, Copy::Primary},
    {"fat32_backup_4k", "gpt-4k.img", 4096, at(kEsp, 4096, 6), StructureKind::Fat32Boot,
     Copy::Backup},
    {"ntfs_4k", "gpt-4k.img", 4096, at(kNtfs, 4096), StructureKind::NtfsBoot, Copy::Primary},
    {"ntfs_backup_4k", "gpt-4k.img", 4096, at(kNtfs + 16, 4096) - 1, StructureKind::NtfsBoot,
     Copy::Backup},
    {"exfat_4k", "gpt-4k.img", 4096, at(kExfat, 4096), StructureKind::ExfatBoot, Copy::Primary},
    {"exfat_checksum_4k", "gpt-4k.img", 4096, at(kExfat, 4096, 11), StructureKind::ExfatChecksum,
     Copy::Primary},
    {"exfat_backup_4k", "gpt-4k.img", 4096, at(kExfat, 4096, 12), StructureKind::ExfatBoot,
     Copy::Backup},
    {"ext4_4k", "gpt-4k.img", 4096, at(kExt4, 4096), StructureKind::ExtSuperblock, Copy::Primary},
    // The disk of 4096-byte sectors read as one of 512: each structure is
    // decoded in its own sectors, and found where those put it.
    {"fat32_backup_4k_read_as_512", "gpt-4k.img", 512, at(kEsp, 512, 6 * 8),
     StructureKind::Fat32Boot, Copy::Backup},
    {"fsinfo_backup_4k_read_as_512", "gpt-4k.img", 512, at(kEsp, 512, 7 * 8),
     StructureKind::Fat32FsInfo, Copy::Backup},
    {"ntfs_backup_4k_read_as_512", "gpt-4k.img", 512, at(kNtfs + 16, 512) - 8,
     StructureKind::NtfsBoot, Copy::Backup},
    {"exfat_extended_4k_read_as_512", "gpt-4k.img", 512, at(kExfat, 512, 2 * 8 - 1),
     StructureKind::ExfatExtendedBoot, Copy::Primary},
    {"exfat_checksum_4k_read_as_512", "gpt-4k.img", 512, at(kExfat, 512, 12 * 8 - 1),
     StructureKind::ExfatChecksum, Copy::Primary},
    {"exfat_backup_extended_4k_read_as_512", "gpt-4k.img", 512, at(kExfat, 512, 21 * 8 - 1),
     StructureKind::ExfatExtendedBoot, Copy::Backup},
};

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Disks, ImageSector, testing::ValuesIn(kHits),
                         [](const testing::TestParamInfo<Hit>& info) {
                             return std::string(info.param.name);
                         });

// A partition start and the file system expected there.
struct Volume {
    const char* name;
    const char* image;
    std::uint32_t sectorSize;
    // In sectors of sectorSize, from the start of the disk.
    std::uint64_t start;
    // An empty string means that no file system should be found.
    const char* kind;
    const char* label;
    const char* uuid;  // "" where mkfs picks it at random
};

class VolumeAtStart : public testing::TestWithParam<Volume> {};

// Unlike ImageSector, which describes a single sector, this asks what the whole volume is, given
// its first sector.
TEST_P(VolumeAtStart, IsNamedWithItsLabelAndSerial) {
    const Volume& v = GetParam();
    const std::string path = imagePath(v.image);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " was not made";
    const FileSectorSource source(path, v.sectorSize);
    const FileSystemInfo info = detectFileSystem(source, v.start);
    EXPECT_EQ(info.kind, v.kind);
    EXPECT_EQ(info.label, v.label);
    // Where the serial is random, the comparison is left out and only its presence is tested
    // below.
    if (*v.uuid != '\0') {
        EXPECT_EQ(info.uuid, v.uuid);
    }
    // A recognised volume must report some serial even if its value can't be predicted. The
    // unformatted row has an empty kind, so it skips both tests.
    if (*v.kind != '\0') {
        EXPECT_FALSE(info.uuid.empty());
    }
}

// The unformatted row starts at 309 MiB, 16 MiB past kExt4, and must come back with an empty kind
// and label.
const Volume kVolumes[] = {
    {"floppy", "floppy.img", 512, 0, "fat12", "FLOPPY12", "5EC7-F012"},
    {"fat16", "fat16.img", 512, 2048, "fat16", "FAT16VOL", "5EC7-FA16"},
    {"fat32", "gpt.img", 512, at(kEsp, 512), "fat32", "EFI", "5EC7-FA32"},
    {"ntfs", "gpt.img", 512, at(kNtfs, 512), "ntfs", "WINDATA", ""},
    {"exfat", "gpt.img", 512, at(kExfat, 512), "exfat", "EXDATA", ""},
    {"ext4", "gpt.img", 512, at(kExt4, 512), "ext4", "linuxroot",
     "5ec7e474-0000-4000-8000-00000000e404"},
    {"unformatted", "gpt.img", 512, at(309, 512), "", "", ""},
    {"fat32_4k", "gpt-4k.img", 4096, at(kEsp, 4096), "fat32", "EFI", "5EC7-FA32"},
    {"ntfs_4k", "gpt-4k.img", 4096, at(kNtfs, 4096), "ntfs", "WINDATA", ""},
    {"exfat_4k", "gpt-4k.img", 4096, at(kExfat, 4096), "exfat", "EXDATA", ""},
    {"ext4_4k", "gpt-4k.img", 4096, at(kExt4, 4096), "ext4", "linuxroot",
     "5ec7e474-0000-4000-8000-00000000e404"},
};

INSTANTIATE_TEST_SUITE_P(Disks, VolumeAtStart, testing::ValuesIn(kVolumes),
                         [](const testing::TestParamInfo<Volume>& info) {
                             return std::string(info.param.name);
                         });

// The first sectors of a volume of gpt.img, in memory, to be damaged.
MemorySectorSource volumeCopy(std::uint64_t startMib, std::uint64_t sectors) {
    const FileSectorSource disk(imagePath("gpt.img"), 512);
    std::vector<std::uint8_t> bytes;
    // The copy begins at the volume's first sector, so in the tests below sector 0 is the boot
    // sector and byte offsets are sector * 512 + offset. EXPECT is used since googletest's ASSERT
    // macros can't be used in a function that returns a value.
    EXPECT_TRUE(disk.read(at(startMib, 512), static_cast<std::uint32_t>(sectors), bytes));
    return MemorySectorSource(bytes, 512);
}

// The check id, or one that fails saying it is missing.
Check findCheck(const Structure& s, CheckId id) {
    for (const Check& check : s.checks) {
        if (check.id == id) return check;
    }
    return {id, literal(std::string(checkIdName(id))), false, literal("missing")};
}

TEST(DamagedCopies, Fat32BackupThatDiffersNamesTheField) {
    // Sixteen sectors are enough to take in both the boot sector at 0 and its backup at 6.
    MemorySectorSource volume = volumeCopy(kEsp, 16);
    // Only the backup changes; the primary described below stays as the tool wrote it, so the
    // mismatch must come from comparing the two.
    volume.bytes()[6 * 512 + 71] = 'X';  // the backup's BS_VolLab
    const Check check = findCheck(describeSector(volume, 0), CheckId::BootSectorAgainstBackup);
    EXPECT_FALSE(check.passed);
    EXPECT_EQ(english(check.detail), "differs from the backup at sector 6 in BS_VolLab");
}

TEST(DamagedCopies, ExfatChecksumCatchesAChangedExtendedSector) {
    // Two boot regions of 12 sectors each: the main one in 0 to 11, the backup in 12 to 23.
    MemorySectorSource volume = volumeCopy(kExfat, 24);
    // Sector 3 is one of the extended boot sectors the checksum covers. XOR changes the byte
    // whatever it held before.
    volume.bytes()[3 * 512 + 100] ^= 1;
    const Check check = findCheck(describeSector(volume, 0), CheckId::ExfatBootChecksum);
    EXPECT_FALSE(check.passed);
    // The same damage seen from the checksum sector itself. at() throws if there are no checks,
    // which fails the test instead of reading past the end.
    EXPECT_EQ(describeSector(volume, 11).checks.at(0).passed, false);
    // The backup region is whole.
    EXPECT_TRUE(findCheck(describeSector(volume, 12), CheckId::ExfatBootChecksum).passed);
}

TEST(DamagedCopies, NtfsBackupPastATruncatedImageIsSaid) {
    // The volume has 16 MiB / 512 = 32768 sectors, so its backup is in sector 32767, far beyond
    // the 64 copied here.
    MemorySectorSource volume = volumeCopy(kNtfs, 64);
    const Check check = findCheck(describeSector(volume, 0), CheckId::BootSectorAgainstBackup);
    EXPECT_FALSE(check.passed);
    EXPECT_EQ(english(check.detail), "the backup at sector 32767 lies past the end of the drive");
}

TEST(DamagedCopies, NtfsBackupWithAnotherSizeNamesTheField) {
    // All 32768 sectors are copied this time, so that the backup can be read and compared.
    MemorySectorSource volume = volumeCopy(kNtfs, 16 * kMiB / 512);
    // Flips one bit in the lowest byte of the little-endian count, so the two copies differ by 16
    // sectors.
    volume.bytes()[32767 * 512 + 40] ^= 0x10;  // the backup's TotalSectors
    const Check check = findCheck(describeSector(volume, 0), CheckId::BootSectorAgainstBackup);
    EXPECT_FALSE(check.passed);
    EXPECT_EQ(english(check.detail), "differs from the backup at sector 32767 in TotalSectors");
}

TEST(DamagedCopies, UnreadableBackupIsSaid) {
    MemorySectorSource volume = volumeCopy(kEsp, 16);
    // Reads of sector 6 now fail although its bytes are intact, which must be told apart from a
    // backup that differs or lies past the end.
    volume.failing.insert(6);
    const Check check = findCheck(describeSector(volume, 0), CheckId::BootSectorAgainstBackup);
    EXPECT_EQ(english(check.detail), "the backup at sector 6 cannot be read");
}

// Sectors that only look like boot structures, planted after the FAT16
// partition, end 55 AA and are nothing known.
TEST(LookAlikes, AreUnknown) {
    const FileSectorSource disk(imagePath("fat16.img"), 512);
    // Sector numbers on the whole disk: 69639, 69732, 71680 and 73729, that is, from 34 MiB on.
    for (const std::uint64_t lba : {34 * 2048 + 7, 34 * 2048 + 100, 35 * 2048, 36 * 2048 + 1}) {
        const Structure s = describeSector(disk, lba);
        EXPECT_EQ(s.kind, StructureKind::Unknown) << "sector " << lba;
        EXPECT_TRUE(s.fields.empty());
    }
}

}  // namespace
