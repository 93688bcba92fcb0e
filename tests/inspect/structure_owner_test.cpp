// The structure window says whose a sector of no structure is, over a FAT16
// volume mkfs.fat and mtools made at test time in partition 1: a file's data
// sector names the file and the byte in it, a free one is unallocated, and
// the FAT, the root folder, the slack and the space outside the partition
// are said as such, every word in Chinese.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "inspect/structure_window.h"
#include "tests/browser/form_fixture.h"
#include "tests/support/named_control.h"
#include "tests/support/temp_files.h"

namespace {

constexpr std::uint64_t kSector = 512;
constexpr std::uint64_t kFatStart = 2048;
constexpr std::uint64_t kFatSectors = 8192;  // 4 MiB
constexpr std::uint64_t kSlack = 100;
constexpr std::uint64_t kFileBlocks = 4;

// The file's bytes: each of its sectors begins "BLOCK n".
std::string fileBytes() {
    std::string bytes;
    for (std::uint64_t block = 0; block < kFileBlocks; ++block) {
        std::string sector = "BLOCK " + std::to_string(block) + "\n";
        sector.resize(kSector, '.');
        bytes += sector;
    }
    return bytes;
}

// A FAT16 volume holding /docs/report.txt; empty when the tools are missing.
std::vector<std::uint8_t> fatVolume() {
    test_files::TempDir dir;
    const std::string image = (dir / "fat.img").string();
    const std::string file = (dir / "report.txt").string();
    std::ofstream(file, std::ios::binary) << fileBytes();
    const std::string command =
        "export PATH=$PATH:/usr/sbin:/sbin MTOOLS_SKIP_CHECK=1; mkfs.fat -C -F 16 -s 1 '" + image +
        "' " + std::to_string(kFatSectors / 2) + " && mmd -i '" + image +
        "' ::/docs && mcopy -i '" + image + "' '" + file + "' ::/docs/report.txt";
    if (std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()) != 0) return {};
    std::ifstream in(image, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QString ownerOf(const StructureWindow& structure) {
    return control<QLabel>(structure, "LblOwner").text();
}

class StructureOwnerTest : public MainFormTest {
protected:
    void SetUp() override {
        volume = fatVolume();
        if (volume.empty()) GTEST_SKIP() << "mkfs.fat or mtools missing (make deps)";
        addDrive(0, 2);  // 32130 sectors
        FakeDrive& drive = device.drive(drivePathOf(0));
        const auto le32 = [](std::uint64_t value) {
            return std::vector<std::uint8_t>{
                static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
        };
        drive.put(446 + 4, {0x06});
        drive.put(446 + 8, le32(kFatStart));
        drive.put(446 + 12, le32(kFatSectors + kSlack));
        drive.put(510, {0x55, 0xAA});
        drive.put(kFatStart * kSector, volume);
        open();
        structure = std::make_unique<StructureWindow>(*form);
        structure->open();
    }

    // The drive sector where the file's sector block lies.
    std::uint64_t sectorOfBlock(std::uint64_t block) const {
        const std::string marker = "BLOCK " + std::to_string(block) + "\n";
        for (std::uint64_t at = 0; at + kSector <= volume.size(); at += kSector)
            if (std::equal(marker.begin(), marker.end(), volume.begin() + at))
                return kFatStart + at / kSector;
        ADD_FAILURE() << "no sector holds " << marker;
        return 0;
    }

    QString ownerAt(std::uint64_t lba) {
        form->showSector(lba, std::nullopt);
        EXPECT_EQ(form->ViewLba, lba);
        return ownerOf(*structure);
    }

    std::vector<std::uint8_t> volume;
    std::unique_ptr<StructureWindow> structure;
};

TEST_F(StructureOwnerTest, AFileSectorNamesTheFileAndTheByteInIt) {
    for (const std::uint64_t block : {0u, 3u}) {
        const QString owner = ownerAt(sectorOfBlock(block));
        EXPECT_TRUE(owner.contains(
            QStringLiteral("属于文件 /docs/report.txt（文件内偏移 %1）").arg(block * kSector)))
            << owner.toStdString();
        EXPECT_FALSE(owner.contains(QStringLiteral("未分配"))) << owner.toStdString();
    }
    // A structure's sector says what it is, not whose.
    form->showSector(kFatStart, std::nullopt);
    EXPECT_TRUE(ownerOf(*structure).isEmpty()) << ownerOf(*structure).toStdString();
    EXPECT_FALSE(control<QLabel>(*structure, "LblOwner").isVisibleTo(structure.get()));
}

TEST_F(StructureOwnerTest, EachPlaceIsSaidInChinese) {
    struct Case {
        std::uint64_t lba;
        const char* says;
    };
    // Where the FATs and the root folder lie, as the boot sector says.
    const auto le16 = [&](std::size_t at) {
        return std::uint64_t{volume[at]} | volume[at + 1] << 8;
    };
    const std::uint64_t firstFat = kFatStart + le16(14);
    const std::uint64_t fatSectors = le16(22);
    const std::uint64_t rootFolder = firstFat + volume[16] * fatSectors;
    for (const Case& c : {
             Case{100, "不在任何分区内"},
             Case{firstFat, "FAT 副本 1"},
             Case{firstFat + fatSectors, "FAT 副本 2"},
             Case{rootFolder, "根目录"},
             Case{sectorOfBlock(1), "属于文件 /docs/report.txt"},
             Case{kFatStart + kFatSectors - 1, "未分配"},
             Case{kFatStart + kFatSectors + 1, "卷松弛空间"},
             Case{kFatStart + kFatSectors + kSlack + 10, "不在任何分区内"},
         }) {
        SCOPED_TRACE("sector " + std::to_string(c.lba));
        const QString owner = ownerAt(c.lba);
        EXPECT_TRUE(owner.contains(QString::fromUtf8(c.says))) << owner.toStdString();
        // No English word: what is left once the file system's and the
        // file's names are taken out is Chinese, numbers and "FAT".
        QString words = owner;
        words.remove(QStringLiteral("fat16")).remove(QStringLiteral("/docs/report.txt"));
        static const QRegularExpression english(QStringLiteral("[a-z]{2,}"));
        EXPECT_FALSE(english.match(words).hasMatch()) << owner.toStdString();
    }
}

}  // namespace
