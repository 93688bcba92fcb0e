#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_map.h"
#include "tests/support/temp_files.h"

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

// A fake sysfs root: block devices with their size, and loop devices with
// their backing file and read-only flag, as the kernel shows them.
class SysfsTest : public ::testing::Test {
protected:
    void AddDevice(const fs::path& directory, std::optional<const char*> size) {
        fs::create_directories(directory);
        if (size) std::ofstream(directory / "size") << *size;
    }
    void AddBlock(const std::string& name, std::optional<const char*> size) {
        AddDevice(dir_ / "block" / name, size);
    }
    // Backs block/NAME with a file holding content, as losetup does; read-only
    // as losetup -r makes it.
    void AttachLoop(const std::string& name, const std::string& content, bool readOnly) {
        const fs::path backing = dir_ / (name + ".backing");
        std::ofstream(backing, std::ios::binary) << content;
        const fs::path device = dir_ / "block" / name;
        fs::create_directories(device / "loop");
        std::ofstream(device / "loop" / "backing_file") << backing.string() << "\n";
        std::ofstream(device / "ro") << (readOnly ? "1\n" : "0\n");
    }

    std::string SysRoot() const { return dir_.Path().string(); }

    test_files::TempDir dir_;
};

// A sysfs block directory with a mix of whole disks, partitions, virtual and
// empty devices, as a machine with SATA, NVMe, eMMC and loop devices shows it.
class DriveMapTest : public SysfsTest {
protected:
    void SetUp() override {
        const struct {
            const char* name;
            std::optional<const char*> size;  // contents of the size file, if any
        } devices[] = {
            {"sda", "2048\n"},    {"sdb", "0\n"},          {"sdc", "1\n"},
            {"sdz", "8\n"},       {"sdaa", "8\n"},         {"sde", std::nullopt},
            {"sda1", "1024\n"},   {"loop0", "0\n"},        {"loop3", "2048\n"},
            {"loop10", "16\n"},   {"loop2", "16\n"},       {"ram0", "8192\n"},
            {"zram0", "8192\n"},  {"nvme1n1", "100\n"},    {"nvme0n2", "100\n"},
            {"nvme0n1", "100\n"}, {"nvme0c0n1", "100\n"},  {"nvme0n1p1", "100\n"},
            {"mmcblk0", "100\n"}, {"mmcblk0boot0", "8\n"}, {"mmcblk0rpmb", "8\n"},
            {"sr0", "2097152\n"}, {"dm-0", "100\n"},       {"md0", "100\n"},
            {"xvda", "100\n"},    {"hda", "100\n"},        {"fd0", "8\n"},
            {"sdf", "garbage\n"},
        };
        for (const auto& device : devices) AddBlock(device.name, device.size);

        // Entries of the real block directory are links into devices/.
        const fs::path target = dir_ / "devices" / "virtio0" / "vda";
        AddDevice(target, "100\n");
        fs::create_directory_symlink(target, dir_ / "block" / "vda");
        for (const char* loop : {"loop0", "loop2", "loop3", "loop10"}) {
            AttachLoop(loop, "disk image", false);
        }
    }
};

TEST_F(DriveMapTest, DiscoversNonEmptyWholeDisksInKernelNameOrderLoopsLast) {
    EXPECT_EQ(discoverWholeDisks(SysRoot(), "/dev"),
              (Paths{"/dev/hda", "/dev/mmcblk0", "/dev/nvme0n1", "/dev/nvme0n2", "/dev/nvme1n1",
                     "/dev/sda", "/dev/sdc", "/dev/sdz", "/dev/sdaa", "/dev/vda", "/dev/xvda",
                     "/dev/loop2", "/dev/loop3", "/dev/loop10"}));
}

// A desktop with snap packages: each is a read-only squashfs loop, and none
// is a drive; the machine's one NVMe disk comes first. A loop without a
// backing file is none either; a squashfs loop that may be written, and a
// read-only loop of another image, are.
TEST_F(SysfsTest, TheDiskComesFirstAndNoSnapIsADrive) {
    const std::string squashfs("hsqs\x05\x00\x00\x00", 8);
    for (const char* snap : {"loop0", "loop1", "loop2", "loop3"}) {
        AddBlock(snap, "131072\n");
        AttachLoop(snap, squashfs, true);
    }
    AddBlock("nvme0n1", "1000215216\n");
    AddBlock("loop4", "2048\n");
    AddBlock("loop5", "2048\n");
    AttachLoop("loop5", squashfs, false);
    AddBlock("loop6", "2048\n");
    AttachLoop("loop6", "an evidence image", true);

    const Paths expected = {"/dev/nvme0n1", "/dev/loop5", "/dev/loop6"};
    EXPECT_EQ(discoverWholeDisks(SysRoot(), "/dev"), expected);
    EXPECT_EQ(resolveDriveMap({}, SysRoot(), "/dev"), expected);
}

TEST_F(DriveMapTest, DiscoversNothingWithoutABlockDirectory) {
    EXPECT_EQ(discoverWholeDisks((dir_ / "nowhere").string(), "/dev"), Paths{});
}

TEST_F(DriveMapTest, CommandLinePathsWinInTheirOrder) {
    const Paths given = {"/images/b.img", "/dev/sdc", "/images/a.img"};
    EXPECT_EQ(resolveDriveMap(given, SysRoot(), "/dev"), given);
    const Paths four = {"1.img", "2.img", "3.img", "4.img"};
    EXPECT_EQ(resolveDriveMap(four, SysRoot(), "/dev"), four);
}

TEST_F(DriveMapTest, MoreThanFourCommandLinePathsAreAnError) {
    try {
        (void)resolveDriveMap({"1.img", "2.img", "3.img", "4.img", "5.img"}, SysRoot(), "/dev");
        FAIL() << "five paths were accepted";
    } catch (const DriveMapError& error) {
        EXPECT_STREQ(error.what(), "at most 4 images or devices can be given, got 5");
    }
}

TEST_F(DriveMapTest, WithoutCommandLinePathsTakesTheFirstFourDiscovered) {
    EXPECT_EQ(resolveDriveMap({}, SysRoot(), "/devices"),
              (Paths{"/devices/hda", "/devices/mmcblk0", "/devices/nvme0n1", "/devices/nvme0n2"}));
}

}  // namespace
