// The edges of DriveFiles that the format tools cannot show cheaply: the
// space between partitions, the slack after a file system, and a drive whose
// file system's sectors cannot be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/drive_files.h"
#include "tests/support/memory_sector_source.h"
#include "tests/support/temp_files.h"

namespace {

constexpr std::uint32_t kSector = 512;

struct Slot {
    std::uint32_t start;
    std::uint32_t sectors;
    std::uint8_t type;
};

void putLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A drive of sectors with an MBR holding the slots.
std::vector<std::uint8_t> driveWithMbr(std::uint64_t sectors, const std::vector<Slot>& slots) {
    std::vector<std::uint8_t> bytes(sectors * kSector);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::size_t entry = 446 + 16 * i;
        bytes[entry + 4] = slots[i].type;
        putLe32(bytes, entry + 8, slots[i].start);
        putLe32(bytes, entry + 12, slots[i].sectors);
    }
    bytes[510] = 0x55;
    bytes[511] = 0xAA;
    return bytes;
}

// A FAT12 volume of kib KiB as mkfs.fat makes it; empty when it cannot.
std::vector<std::uint8_t> fatVolume(int kib) {
    test_files::TempDir dir;
    const std::string path = (dir / "fat.img").string();
    const std::string command = "PATH=$PATH:/usr/sbin:/sbin mkfs.fat -C -F 12 '" + path + "' " +
                                std::to_string(kib) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

constexpr std::uint32_t kFatStart = 64;
constexpr std::uint32_t kFatSectors = 2048;  // 1 MiB
constexpr std::uint32_t kSlack = 100;

// Partition 1 holds the FAT volume and slack after it; sectors after the
// partition are free.
MemorySectorSource fatDrive(const std::vector<std::uint8_t>& volume) {
    auto bytes = driveWithMbr(kFatStart + kFatSectors + kSlack + 200,
                              {{kFatStart, kFatSectors + kSlack, 0x01}});
    std::copy(volume.begin(), volume.end(), bytes.begin() + kFatStart * kSector);
    return MemorySectorSource(std::move(bytes), kSector);
}

TEST(DriveFilesEdges, PlacesAroundPartitionsWithoutFileSystems) {
    const MemorySectorSource source(driveWithMbr(1000, {{100, 50, 0x83}, {300, 50, 0x83}}),
                                    kSector);
    DriveFiles files(source);
    struct Case {
        std::uint64_t lba;
        SectorPlace place;
        std::uint32_t partition;  // 0: none
    };
    for (const Case& c :
         {Case{0, SectorPlace::OutsidePartitions, 0}, Case{120, SectorPlace::NoFileSystem, 1},
          Case{200, SectorPlace::OutsidePartitions, 0}, Case{349, SectorPlace::NoFileSystem, 2},
          Case{350, SectorPlace::OutsidePartitions, 0},
          Case{999, SectorPlace::OutsidePartitions, 0}}) {
        SCOPED_TRACE("sector " + std::to_string(c.lba));
        const Result<SectorOwner> owner = files.ownerOf(c.lba);
        ASSERT_TRUE(owner.ok()) << owner.reason();
        EXPECT_EQ(owner->place, c.place);
        EXPECT_EQ(owner->partition.has_value(), c.partition != 0);
        if (owner->partition) {
            EXPECT_EQ(owner->partition->number, c.partition);
        }
        // A partition whose file system cannot be read says why.
        EXPECT_EQ(owner->problem.empty(), c.place != SectorPlace::NoFileSystem);
        EXPECT_TRUE(owner->unreadable.empty());
    }
    EXPECT_FALSE(files.ownerOf(1000).ok()) << "a sector past the drive's end";
    EXPECT_FALSE(files.runsOf(3, "/a").ok()) << "a partition the drive lacks";
    EXPECT_FALSE(files.listDirectory(1, "/", false).ok()) << "no file system to list";
}

TEST(DriveFilesEdges, SlackAfterTheFileSystemAndItsAreas) {
    const auto volume = fatVolume(kFatSectors / 2);
    if (volume.empty()) GTEST_SKIP() << "mkfs.fat cannot make a volume here";
    const MemorySectorSource source = fatDrive(volume);
    DriveFiles files(source);
    struct Case {
        std::uint64_t lba;
        SectorPlace place;
        std::string role;
    };
    for (const Case& c :
         {Case{kFatStart, SectorPlace::InFileSystem, "reserved sectors"},
          Case{kFatStart + 1, SectorPlace::InFileSystem, "FAT copy 1"},
          Case{kFatStart + kFatSectors - 1, SectorPlace::InFileSystem, ""},
          Case{kFatStart + kFatSectors, SectorPlace::VolumeSlack, ""},
          Case{kFatStart + kFatSectors + kSlack - 1, SectorPlace::VolumeSlack, ""},
          Case{kFatStart + kFatSectors + kSlack, SectorPlace::OutsidePartitions, ""}}) {
        SCOPED_TRACE("sector " + std::to_string(c.lba));
        const Result<SectorOwner> owner = files.ownerOf(c.lba);
        ASSERT_TRUE(owner.ok()) << owner.reason();
        EXPECT_EQ(owner->place, c.place);
        EXPECT_EQ(owner->role ? english(*owner->role) : "", c.role);
        if (c.place != SectorPlace::OutsidePartitions) {
            EXPECT_EQ(owner->fileSystem, "fat12");
        }
    }
    const Result<SectorOwner> last = files.ownerOf(kFatStart + kFatSectors - 1);
    ASSERT_TRUE(last.ok());
    EXPECT_EQ(last->allocated, std::optional<bool>(false));
    EXPECT_TRUE(last->files.empty());
}

// Sectors of the volume that cannot be read are named in the answer, never
// guessed at: the boot sector (no file system at all), the root folder (no
// listing, or one said to lack them).
TEST(DriveFilesEdges, UnreadableSectorsAreNamed) {
    const auto volume = fatVolume(kFatSectors / 2);
    if (volume.empty()) GTEST_SKIP() << "mkfs.fat cannot make a volume here";
    {
        MemorySectorSource source = fatDrive(volume);
        source.failing = {kFatStart};
        DriveFiles files(source);
        const Result<SectorOwner> owner = files.ownerOf(kFatStart + 100);
        ASSERT_TRUE(owner.ok());
        EXPECT_EQ(owner->place, SectorPlace::NoFileSystem);
        ASSERT_FALSE(owner->unreadable.empty());
        EXPECT_EQ(owner->unreadable.front(), (SectorRange{kFatStart, 1}));
    }
    {
        // FAT12 of 1 MiB: 1 reserved sector, two FATs of 3 sectors, then the root.
        MemorySectorSource source = fatDrive(volume);
        const std::uint64_t root = kFatStart + 1 + 2 * 3;
        source.failing = {root, root + 1};
        DriveFiles files(source);
        const Result<DirectoryListing> listing = files.listDirectory(1, "/", false);
        if (listing.ok()) {
            EXPECT_FALSE(listing->unreadable.empty())
                << "a listing that leaves out sectors says so";
        }
        const Result<SectorOwner> owner = files.ownerOf(kFatStart + kFatSectors - 1);
        ASSERT_TRUE(owner.ok());
        EXPECT_EQ(owner->place, SectorPlace::InFileSystem);
        ASSERT_FALSE(owner->unreadable.empty());
        for (const SectorRange& range : owner->unreadable) {
            EXPECT_GE(range.first, root);
            EXPECT_LE(range.first + range.count, root + 2);
        }
    }
}

}  // namespace
