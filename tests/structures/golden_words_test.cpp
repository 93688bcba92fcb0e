// The decoders' English held byte for byte: `explain` and `parts` run
// in-process over small drives built here (an MBR with its EBR chain, a GPT
// whose primary header is damaged, FAT32 with its backup, exFAT, NTFS, ext),
// their text output against the files in golden/. The files were written by
// the program before its words became typed, so a phrase that moves shows.
// SV_WRITE_GOLDEN=1 writes them anew (only when a change of wording is meant).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/device_path.h"
#include "tests/structures/test_disks.h"
#include "tests/support/fake_device_api.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_disks::mbrEntry;
using test_disks::putLe;

// A drive of sectors × 512 bytes, of which only what is put is not zero.
struct GoldenDrive {
    std::uint64_t sectors = 0;
    std::vector<std::pair<std::uint64_t, Bytes>> pieces;  // byte offset, bytes
    void put(std::uint64_t lba, Bytes sector) { pieces.emplace_back(lba * 512, std::move(sector)); }
};

Bytes zeros(std::size_t size = 512) {
    return Bytes(size, 0);
}

void putText(Bytes& bytes, std::size_t at, const std::string& text) {
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Primaries 1 (bootable Linux), 2 (an extended partition holding two
// logicals) and 3 (FAT32 LBA), the way fdisk lays them out.
GoldenDrive mbrWithEbrChain() {
    GoldenDrive drive{8064, {}};
    Bytes mbr = zeros();
    putLe(&mbr[440], 0x5EC70B01, 4);
    mbrEntry(mbr.data(), 0, 0x83, 63, 1000, 0x80);
    mbrEntry(mbr.data(), 1, 0x05, 2000, 4000);
    mbrEntry(mbr.data(), 2, 0x0C, 6100, 1000);
    drive.put(0, mbr);
    Bytes first = zeros();
    mbrEntry(first.data(), 0, 0x83, 63, 500);
    mbrEntry(first.data(), 1, 0x05, 1000, 1500);
    drive.put(2000, first);
    Bytes second = zeros();
    mbrEntry(second.data(), 0, 0x07, 63, 800);
    drive.put(3000, second);
    return drive;
}

// A GPT of two partitions whose primary header's CRC no longer holds.
GoldenDrive gptPrimaryDamaged() {
    constexpr std::uint64_t kSectors = 4096;
    Bytes all(kSectors * 512, 0);
    test_disks::writeGpt(all, 512, {{34, 1000, 0xAF}, {1001, 2000, 0x11}});
    all[512 + 40] ^= 0x01;  // the first usable LBA, under the header's CRC
    GoldenDrive drive{kSectors, {}};
    for (std::uint64_t lba = 0; lba < kSectors; ++lba) {
        const auto from = all.begin() + static_cast<std::ptrdiff_t>(lba * 512);
        Bytes sector(from, from + 512);
        if (sector != zeros()) drive.put(lba, std::move(sector));
    }
    return drive;
}

// A FAT32 volume on the whole drive as mkfs.fat writes one, its backup at
// sector 6 differing in BPB_SecPerTrk.
GoldenDrive fat32WithBackup() {
    GoldenDrive drive{70000, {}};
    Bytes boot = zeros();
    boot[0] = 0xEB, boot[1] = 0x58, boot[2] = 0x90;
    putText(boot, 3, "mkfs.fat");
    putLe(&boot[11], 512, 2);
    boot[13] = 1;
    putLe(&boot[14], 32, 2);
    boot[16] = 2;
    boot[21] = 0xF8;
    putLe(&boot[24], 63, 2);
    putLe(&boot[26], 255, 2);
    putLe(&boot[32], 70000, 4);
    putLe(&boot[36], 550, 4);
    putLe(&boot[44], 2, 4);
    putLe(&boot[48], 1, 2);
    putLe(&boot[50], 6, 2);
    boot[64] = 0x80;
    boot[66] = 0x29;
    putLe(&boot[67], 0x5EC7FA32, 4);
    putText(boot, 71, "GOLDEN     ");
    putText(boot, 82, "FAT32   ");
    boot[510] = 0x55, boot[511] = 0xAA;
    Bytes fsInfo = zeros();
    putLe(&fsInfo[0], 0x41615252, 4);
    putLe(&fsInfo[484], 0x61417272, 4);
    putLe(&fsInfo[488], 68000, 4);
    putLe(&fsInfo[492], 0xFFFFFFFF, 4);
    putLe(&fsInfo[508], 0xAA550000, 4);
    drive.put(0, boot);
    drive.put(1, fsInfo);
    Bytes backup = boot;
    putLe(&backup[24], 32, 2);
    drive.put(6, backup);
    drive.put(7, fsInfo);
    return drive;
}

// exFAT's boot checksum over sectors 0 to 10, leaving out the flags and use.
std::uint32_t bootChecksum(const std::vector<Bytes>& region) {
    std::uint32_t sum = 0;
    for (std::size_t s = 0; s < 11; ++s) {
        for (std::size_t i = 0; i < 512; ++i) {
            if (s == 0 && (i == 106 || i == 107 || i == 112)) continue;
            sum = ((sum & 1) ? 0x80000000u : 0) + (sum >> 1) + region[s][i];
        }
    }
    return sum;
}

// An exFAT volume on the whole drive: the main boot region and its backup.
GoldenDrive exfatVolume() {
    GoldenDrive drive{4096, {}};
    std::vector<Bytes> region(12, zeros());
    Bytes& boot = region[0];
    boot[0] = 0xEB, boot[1] = 0x76, boot[2] = 0x90;
    putText(boot, 3, "EXFAT   ");
    putLe(&boot[72], 4096, 8);
    putLe(&boot[80], 128, 4);
    putLe(&boot[84], 8, 4);
    putLe(&boot[88], 256, 4);
    putLe(&boot[92], 480, 4);
    putLe(&boot[96], 4, 4);
    putLe(&boot[100], 0x1234ABCD, 4);
    boot[105] = 1;
    boot[106] = 0x02;  // dirty: the backup's flags may differ
    boot[108] = 9, boot[109] = 3, boot[110] = 1, boot[111] = 0x80, boot[112] = 7;
    boot[510] = 0x55, boot[511] = 0xAA;
    for (std::size_t s = 1; s <= 8; ++s) putLe(&region[s][508], 0xAA550000, 4);
    const std::uint32_t sum = bootChecksum(region);
    for (std::size_t at = 0; at < 512; at += 4) putLe(&region[11][at], sum, 4);
    for (std::uint64_t s = 0; s < 12; ++s) {
        drive.put(s, region[s]);
        drive.put(12 + s, region[s]);
    }
    return drive;
}

// An NTFS volume on the whole drive, its backup boot sector in the last sector.
GoldenDrive ntfsVolume() {
    GoldenDrive drive{8192, {}};
    Bytes boot = zeros();
    boot[0] = 0xEB, boot[1] = 0x52, boot[2] = 0x90;
    putText(boot, 3, "NTFS    ");
    putLe(&boot[11], 512, 2);
    boot[13] = 8;
    boot[21] = 0xF8;
    putLe(&boot[24], 63, 2);
    putLe(&boot[26], 255, 2);
    putLe(&boot[36], 0x00800080, 4);
    putLe(&boot[40], 8191, 8);
    putLe(&boot[48], 4, 8);
    putLe(&boot[56], 512, 8);
    boot[64] = 0xF6;
    boot[68] = 1;
    putLe(&boot[72], 0x6C898B253847B21Full, 8);
    boot[510] = 0x55, boot[511] = 0xAA;
    drive.put(0, boot);
    drive.put(8191, boot);
    return drive;
}

// An ext4 superblock at byte 1024 of the whole drive, in 1 KiB blocks.
GoldenDrive extVolume() {
    GoldenDrive drive{8192, {}};
    Bytes super = zeros(1024);
    putLe(&super[0], 1024, 4);
    putLe(&super[4], 4096, 4);
    putLe(&super[8], 204, 4);
    putLe(&super[12], 3000, 4);
    putLe(&super[16], 1000, 4);
    putLe(&super[20], 1, 4);
    putLe(&super[32], 8192, 4);
    putLe(&super[36], 8192, 4);
    putLe(&super[40], 1024, 4);
    putLe(&super[48], 1700000000, 4);
    putLe(&super[54], 0xFFFF, 2);
    putLe(&super[56], 0xEF53, 2);
    putLe(&super[58], 1, 2);
    putLe(&super[60], 1, 2);
    putLe(&super[64], 1700000000, 4);
    putLe(&super[76], 1, 4);
    putLe(&super[84], 11, 4);
    putLe(&super[88], 256, 2);
    putLe(&super[92], 0x38, 4);
    putLe(&super[96], 0x2C2, 4);
    putLe(&super[100], 0x46B, 4);
    for (std::size_t i = 0; i < 16; ++i) super[104 + i] = static_cast<std::uint8_t>(0x10 * i + i);
    putText(super, 120, "golden");
    putLe(&super[254], 64, 2);
    drive.pieces.emplace_back(1024, std::move(super));
    return drive;
}

struct GoldenCase {
    const char* name;  // golden/NAME.txt
    std::function<GoldenDrive()> build;
    std::vector<std::vector<std::string>> commands;  // each after the program's name
};

std::vector<std::string> explainAt(std::uint64_t lba) {
    return {"explain", "--lba", std::to_string(lba), "disk.img"};
}

// Every command of a case, its output, error output and exit status.
std::string transcript(const GoldenCase& c) {
    const GoldenDrive built = c.build();
    FakeDeviceApi fake;
    fake.addDrive(drivePathOf(0), FakeDrive::withGeometry(1, 1, built.sectors, 512));
    for (const auto& [offset, bytes] : built.pieces) fake.drive(drivePathOf(0)).put(offset, bytes);
    fake.formats[drivePathOf(0)] = "raw";
    const WithDrives inMemory = [&](const std::vector<std::string>& driveMap,
                                    const std::vector<std::string>&,
                                    const std::function<int(const MappedDrives&)>& command) {
        fake.driveMap = driveMap;
        return command(MappedDrives{fake, fake});
    };
    std::string text;
    for (std::vector<std::string> args : c.commands) {
        text += "$ sectorview-cli";
        for (const std::string& arg : args) text += " " + arg;
        text += "\n";
        args.insert(args.begin(), "sectorview-cli");
        std::ostringstream out, err;
        const int status = runCli(args, inMemory, {out, err, false, [] { return 0; }});
        text += out.str() + err.str() + "exit " + std::to_string(status) + "\n\n";
    }
    return text;
}

const GoldenCase kCases[] = {
    {"mbr_ebr",
     mbrWithEbrChain,
     {{"parts", "disk.img"}, explainAt(0), explainAt(2000), explainAt(3000)}},
    {"gpt_primary_damaged",
     gptPrimaryDamaged,
     {{"parts", "disk.img"},
      explainAt(0),
      explainAt(1),
      explainAt(2),
      explainAt(4095),
      explainAt(4063)}},
    {"fat32_backup",
     fat32WithBackup,
     {{"parts", "disk.img"}, explainAt(0), explainAt(1), explainAt(6), explainAt(7)}},
    {"exfat",
     exfatVolume,
     {{"parts", "disk.img"}, explainAt(0), explainAt(1), explainAt(11), explainAt(12)}},
    {"ntfs", ntfsVolume, {{"parts", "disk.img"}, explainAt(0), explainAt(8191)}},
    {"ext", extVolume, {{"parts", "disk.img"}, explainAt(2)}},
};

class GoldenWords : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenWords, EnglishIsAsWritten) {
    const GoldenCase& c = GetParam();
    const std::string path = std::string(GOLDEN_DIR) + "/" + c.name + ".txt";
    const std::string said = transcript(c);
    if (const char* write = std::getenv("SV_WRITE_GOLDEN"); write && std::string(write) == "1") {
        std::ofstream(path, std::ios::binary) << said;
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path << " is missing";
    std::stringstream kept;
    kept << file.rdbuf();
    EXPECT_EQ(said, kept.str()) << "the English of " << c.name << " moved";
}

INSTANTIATE_TEST_SUITE_P(Drives, GoldenWords, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
