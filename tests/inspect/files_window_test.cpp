// The files window over a FAT16 volume mkfs.fat and mtools made at test time
// in partition 1: its tree lists each folder as the files layer lists it,
// read only when expanded, deleted entries marked; a fragmented file's runs
// are those the files layer gives, and activating one shows its first sector
// in the main window. A partition without a file system, and sectors that
// cannot be read, are said as such.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "disk/selected_drive.h"
#include "files/drive_files.h"
#include "inspect/disk_band.h"
#include "inspect/files_window.h"
#include "inspect/partition_window.h"
#include "platform/faulty_device_api.h"
#include "structures/model/reader_sector_source.h"
#include "tests/browser/form_fixture.h"
#include "tests/support/named_control.h"
#include "tests/support/temp_files.h"

namespace {

constexpr std::uint64_t kSector = 512;
constexpr std::uint64_t kFatStart = 2048;
constexpr std::uint64_t kFatSectors = 8192;  // 4 MiB

// /docs/report.txt, the deleted /docs/old.txt, /spacer.txt and /big.txt,
// which fills the hole old.txt left and goes on past spacer.txt: two runs;
// then /gone.txt, deleted, its clusters left free.
// Empty when the tools are missing.
std::vector<std::uint8_t> fatVolume() {
    test_files::TempDir dir;
    const std::string image = (dir / "fat.img").string();
    const auto file = [&](const char* name, std::size_t bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << std::string(bytes, name[0]);
        return "'" + path + "'";
    };
    const std::string in = " -i '" + image + "' ";
    const std::string command =
        "export PATH=$PATH:/usr/sbin:/sbin MTOOLS_SKIP_CHECK=1; mkfs.fat -C -F 16 -s 1 '" + image +
        "' " + std::to_string(kFatSectors / 2) + " && mmd" + in + "::/docs && mcopy" + in +
        file("report.txt", 2048) + " ::/docs/report.txt && mcopy" + in + file("old.txt", 1024) +
        " ::/docs/old.txt && mcopy" + in + file("spacer.txt", 512) + " ::/spacer.txt && mdel" + in +
        "::/docs/old.txt && mcopy" + in + file("big.txt", 2560) + " ::/big.txt && mcopy" + in +
        file("gone.txt", 1536) + " ::/gone.txt && mdel" + in + "::/gone.txt";
    if (std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()) != 0) return {};
    std::ifstream read(image, std::ios::binary);
    return {std::istreambuf_iterator<char>(read), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> le32(std::uint64_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Partition 1 of the drive, a FAT16 one, holding volume (zeros when empty).
void putPartition(FakeDrive& drive, const std::vector<std::uint8_t>& volume) {
    drive.put(446 + 4, {0x06});
    drive.put(446 + 8, le32(kFatStart));
    drive.put(446 + 12, le32(kFatSectors));
    drive.put(510, {0x55, 0xAA});
    if (!volume.empty()) drive.put(kFatStart * kSector, volume);
}

QTreeWidget& treeOf(const FilesWindow& files) {
    return control<QTreeWidget>(files, "TreeFiles");
}
QTreeWidget& runsOf(const FilesWindow& files) {
    return control<QTreeWidget>(files, "LstRuns");
}
QString textOf(const FilesWindow& files, const char* label) {
    return control<QLabel>(files, label).text();
}

// The rows under parent (the tree's top when none) as the tree shows them:
// name, entry number, state.
std::vector<std::vector<QString>> rowsUnder(const QTreeWidget& tree,
                                            const QTreeWidgetItem* parent) {
    std::vector<std::vector<QString>> rows;
    const int count = parent ? parent->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* item = parent ? parent->child(i) : tree.topLevelItem(i);
        rows.push_back({item->text(0), item->text(3), item->text(4)});
    }
    return rows;
}

std::vector<std::vector<QString>> rowsOf(const DirectoryListing& listing) {
    std::vector<std::vector<QString>> rows;
    for (const DirectoryEntry& entry : listing.entries)
        rows.push_back({QString::fromStdString(entry.name), QString::number(entry.metadataAddress),
                        entry.deleted ? QStringLiteral("已删除") : QString()});
    return rows;
}

QTreeWidgetItem* itemNamed(const QTreeWidget& tree, const QTreeWidgetItem* parent,
                           const QString& name) {
    const int count = parent ? parent->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : tree.topLevelItem(i);
        if (item->text(0).compare(name, Qt::CaseInsensitive) == 0) return item;
    }
    return nullptr;
}

class FilesWindowTest : public MainFormTest {
protected:
    void SetUp() override {
        volume = fatVolume();
        if (volume.empty()) GTEST_SKIP() << "mkfs.fat or mtools missing (make deps)";
        addDrive(0, 2);  // 32130 sectors
        putPartition(device.drive(drivePathOf(0)), volume);
        open();
        files = std::make_unique<FilesWindow>(*form);
    }

    // What the files layer answers over the same drive: the window's oracle.
    DriveFiles& oracle() {
        if (!oracle_) {
            oracleReader_ = std::make_unique<SectorReader>(device, form->driveState());
            oracleSource_ = std::make_unique<ReaderSectorSource>(
                *oracleReader_, 512, driveSectorsOf(device, form->driveState()));
            oracle_ = std::make_unique<DriveFiles>(*oracleSource_);
        }
        return *oracle_;
    }

    QTreeWidgetItem* topItem(const char* name) const {
        return itemNamed(treeOf(*files), nullptr, QString::fromLatin1(name));
    }

    std::vector<std::uint8_t> volume;
    std::unique_ptr<FilesWindow> files;

private:
    std::unique_ptr<SectorReader> oracleReader_;
    std::unique_ptr<ReaderSectorSource> oracleSource_;
    std::unique_ptr<DriveFiles> oracle_;
};

TEST_F(FilesWindowTest, OpensOnTheFirstReadablePartitionAndListsItsRoot) {
    // Sector 0 lies in no partition: the first one with a file system.
    ASSERT_EQ(form->ViewLba, 0u);
    files->open();
    ASSERT_EQ(files->partition(), 1u);
    const Result<DirectoryListing> root = oracle().listDirectory(1, "/", true);
    ASSERT_TRUE(root) << root.reason();
    EXPECT_EQ(rowsUnder(treeOf(*files), nullptr), rowsOf(*root));
    EXPECT_TRUE(textOf(*files, "LblPartition").contains(QStringLiteral("分区 1")))
        << textOf(*files, "LblPartition").toStdString();
    // Named for a screen reader, every control.
    for (const char* name : {"TreeFiles", "LstRuns", "LblFile", "PnlBand", "LblPartition"})
        EXPECT_FALSE(control<QWidget>(*files, name).accessibleName().isEmpty()) << name;
}

TEST_F(FilesWindowTest, AFolderIsReadWhenExpandedWithItsDeletedEntries) {
    files->open();
    QTreeWidgetItem* docs = topItem("docs");
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(docs->childCount(), 0) << "read before it was expanded";
    EXPECT_EQ(docs->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    treeOf(*files).expandItem(docs);
    const Result<DirectoryListing> listed = oracle().listDirectory(1, "/docs", true);
    ASSERT_TRUE(listed) << listed.reason();
    EXPECT_EQ(rowsUnder(treeOf(*files), docs), rowsOf(*listed));
    int deleted = 0;
    for (const DirectoryEntry& entry : listed->entries) {
        const QTreeWidgetItem* item =
            itemNamed(treeOf(*files), docs, QString::fromStdString(entry.name));
        ASSERT_NE(item, nullptr) << entry.name;
        EXPECT_EQ(item->text(4), entry.deleted ? QStringLiteral("已删除") : QString());
        deleted += entry.deleted ? 1 : 0;
    }
    EXPECT_EQ(deleted, 1) << "old.txt, deleted, is listed";
}

TEST_F(FilesWindowTest, AFragmentedFileListsTheRunsTheFilesLayerGives) {
    files->open();
    const Result<FileRuns> runs = oracle().runsOf(1, "/big.txt");
    ASSERT_TRUE(runs) << runs.reason();
    ASSERT_EQ(runs->streams.size(), 1u);
    const std::vector<FileRun>& expected = runs->streams[0].runs;
    ASSERT_GE(expected.size(), 2u) << "big.txt is not fragmented";

    QTreeWidgetItem* big = topItem("big.txt");
    ASSERT_NE(big, nullptr);
    treeOf(*files).setCurrentItem(big);
    const QTreeWidget& shown = runsOf(*files);
    ASSERT_EQ(shown.topLevelItemCount(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QTreeWidgetItem* line = shown.topLevelItem(static_cast<int>(i));
        EXPECT_EQ(line->text(0), QString::number(expected[i].firstSector)) << "run " << i;
        EXPECT_EQ(line->text(1), QString::number(expected[i].sectors)) << "run " << i;
    }
    EXPECT_TRUE(textOf(*files, "LblFile").startsWith(QStringLiteral("/big.txt：2560 字节")))
        << textOf(*files, "LblFile").toStdString();
    const QString band = control<DiskBand>(*files, "PnlBand").accessibleDescription();
    EXPECT_TRUE(band.contains(QStringLiteral("标出 %1 段扇区").arg(expected.size())))
        << band.toStdString();
}

// The FAT directory entry's little-endian number of width bytes at offset.
std::uint64_t numberAt(const std::vector<std::uint8_t>& bytes, std::size_t offset, int width) {
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes.at(offset + i);
    return value;
}

// gone.txt, deleted, its clusters free still: its runs are those its own
// directory entry still says, its first cluster and size (the clusters laid
// end to end, as a deleted FAT file's are recovered), read from the
// volume's bytes here.
TEST_F(FilesWindowTest, ADeletedFileShowsTheClustersItsEntryStillNames) {
    // GONE.TXT's short name, its first byte marked deleted.
    std::vector<std::uint8_t> name{0xE5};
    for (const char c : std::string("ONE    TXT")) name.push_back(static_cast<std::uint8_t>(c));
    const auto at = std::search(volume.begin(), volume.end(), name.begin(), name.end());
    ASSERT_NE(at, volume.end()) << "no deleted entry of GONE.TXT";
    const auto entry = static_cast<std::size_t>(at - volume.begin());
    const std::uint64_t firstCluster = numberAt(volume, entry + 26, 2);
    const std::uint64_t size = numberAt(volume, entry + 28, 4);
    const std::uint64_t perCluster = volume[13];
    const std::uint64_t rootSectors = (numberAt(volume, 17, 2) * 32 + kSector - 1) / kSector;
    const std::uint64_t dataArea =
        numberAt(volume, 14, 2) + volume[16] * numberAt(volume, 22, 2) + rootSectors;
    const std::uint64_t firstSector = kFatStart + dataArea + (firstCluster - 2) * perCluster;
    const std::uint64_t clusterBytes = perCluster * kSector;
    const std::uint64_t sectors = (size + clusterBytes - 1) / clusterBytes * perCluster;

    files->open();
    const QTreeWidget& tree = treeOf(*files);
    QTreeWidgetItem* gone = nullptr;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree.topLevelItem(i);
        if (item->text(4) == QStringLiteral("已删除") &&
            item->text(0).endsWith(QStringLiteral("one.txt"), Qt::CaseInsensitive))
            gone = item;
    }
    ASSERT_NE(gone, nullptr);
    treeOf(*files).setCurrentItem(gone);
    const QTreeWidget& shown = runsOf(*files);
    ASSERT_EQ(shown.topLevelItemCount(), 1) << textOf(*files, "LblFile").toStdString();
    EXPECT_EQ(shown.topLevelItem(0)->text(0), QString::number(firstSector));
    EXPECT_EQ(shown.topLevelItem(0)->text(1), QString::number(sectors));
    EXPECT_TRUE(textOf(*files, "LblFile").endsWith(QStringLiteral("，已删除")))
        << textOf(*files, "LblFile").toStdString();
}

TEST_F(FilesWindowTest, AFolderReadSaysHowManyEntriesItHolds) {
    files->open();
    QTreeWidgetItem* docs = topItem("docs");
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(docs->text(1), QString()) << "counted before it was read";
    treeOf(*files).expandItem(docs);
    ASSERT_GT(docs->childCount(), 0);
    EXPECT_EQ(docs->text(1), QStringLiteral("%1 项").arg(docs->childCount()));
}

TEST_F(FilesWindowTest, ActivatingARunOrTheFileShowsItsFirstSector) {
    files->open();
    QTreeWidgetItem* big = topItem("big.txt");
    ASSERT_NE(big, nullptr);
    treeOf(*files).setCurrentItem(big);
    QTreeWidget& runs = runsOf(*files);
    ASSERT_GE(runs.topLevelItemCount(), 2);
    // From the last run back, so each click moves the view.
    for (int i = runs.topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* line = runs.topLevelItem(i);
        runs.setCurrentItem(line);
        emit runs.itemClicked(line, 0);
        EXPECT_EQ(form->ViewLba, line->text(0).toULongLong()) << "run " << i;
        form->showSector(0, std::nullopt);
    }
    emit treeOf(*files).itemActivated(big, 0);
    EXPECT_EQ(form->ViewLba, runs.topLevelItem(0)->text(0).toULongLong());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FilesWindowTest, ThePartitionWindowOpensItOnAPartition) {
    PartitionWindow partitions(*form);
    partitions.setFilesOpener([this](std::uint32_t number) { files->openPartition(number); });
    partitions.open();
    auto& lines = control<QTreeWidget>(partitions, "LstPartitions");
    ASSERT_EQ(lines.topLevelItemCount(), 1);
    lines.setCurrentItem(lines.topLevelItem(0));
    emit lines.itemDoubleClicked(lines.topLevelItem(0), 0);
    EXPECT_TRUE(files->isVisible());
    EXPECT_EQ(files->partition(), 1u);
    EXPECT_NE(topItem("big.txt"), nullptr);
}

// A drive whose partition holds no file system, or a partition asked for
// that the drive lacks, is said to be so, and the tree stays empty.
TEST(FilesWindowWithoutFiles, WhatCannotBeListedIsSaid) {
    struct Case {
        std::optional<std::uint32_t> partition;
        const char* says;
    };
    for (const Case& c : {Case{std::nullopt, "分区 1：读不出文件系统"},
                          Case{1, "分区 1：读不出文件系统"}, Case{7, "没有分区 7"}}) {
        SCOPED_TRACE(c.says);
        RecordingAppService boxes;
        AppService* previous = AppService::install(&boxes);
        FakeDeviceApi device;
        device.addDrive(drivePathOf(0), FakeDrive::withGeometry(2, 255, 63, 512));
        putPartition(device.drive(drivePathOf(0)), {});
        DriveState state;
        {
            TFmMain form(device, state);
            FilesWindow files(form);
            if (c.partition) {
                files.openPartition(*c.partition);
            } else {
                files.open();
            }
            EXPECT_TRUE(textOf(files, "LblPartition").contains(QString::fromUtf8(c.says)))
                << textOf(files, "LblPartition").toStdString();
            EXPECT_EQ(treeOf(files).topLevelItemCount(), 0);
        }
        AppService::install(previous);
    }
}

// The sector of a folder's entries unreadable: expanding it says which
// sector could not be read, and the window goes on.
TEST_F(FilesWindowTest, AnUnreadableFolderSaysWhichSectors) {
    const Result<FileRuns> docs = oracle().runsOf(1, "/docs");
    ASSERT_TRUE(docs) << docs.reason();
    ASSERT_FALSE(docs->streams.empty());
    ASSERT_FALSE(docs->streams[0].runs.empty());
    const std::uint64_t bad = docs->streams[0].runs[0].firstSector;
    FaultyDeviceApi failing(device, parseFaultList("bad=" + std::to_string(bad)));
    DriveState failingState;
    TFmMain failingForm(failing, failingState);
    FilesWindow window(failingForm);
    window.open();
    QTreeWidgetItem* folder = itemNamed(treeOf(window), nullptr, QStringLiteral("docs"));
    ASSERT_NE(folder, nullptr);
    treeOf(window).expandItem(folder);
    const QString said = textOf(window, "LblUnreadable");
    EXPECT_TRUE(said.contains(QStringLiteral("无法读取的扇区：%1").arg(bad))) << said.toStdString();
    EXPECT_TRUE(control<QLabel>(window, "LblUnreadable").isVisibleTo(&window));
}

}  // namespace
