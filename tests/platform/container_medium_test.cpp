// The disk inside real containers made by the formats' own tools (ewfacquire,
// qemu-img, qemu-io) from one raw disk: each medium is the raw disk byte for
// byte; broken containers are refused with a reason, damaged parts fail their
// reads instead of giving wrong bytes; and no container file changes.
//
// The images come from tests/platform/make_test_images.sh: ctest makes them
// once for all tests (SV_TEST_IMAGES names the folder); run alone, the test
// binary makes them once in a folder of its own.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/chunked_medium.h"
#include "platform/media/image_format.h"
#include "platform/media/open_container.h"
#include "tests/support/temp_files.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kTrackBytes = 63 * 512;

// The folder of test images, made on first use when ctest has not made it;
// empty with why set when they cannot be made.
const fs::path& imagesDir(std::string& why) {
    static std::unique_ptr<test_files::TempDir> own;
    static fs::path dir;
    static std::string whyNot;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (const char* given = std::getenv("SV_TEST_IMAGES"); given && *given) {
            dir = given;
        } else {
            own = std::make_unique<test_files::TempDir>();
            dir = own->Path() / "images";
            const std::string command =
                std::string("bash ") + SV_MAKE_TEST_IMAGES + " '" + dir.string() + "' >/dev/null";
            const int status = std::system(command.c_str());
            if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
                whyNot = "a tool that makes images is missing (make deps)";
            }
        }
        if (whyNot.empty() && !fs::exists(dir / "ready")) {
            whyNot = "the test images were not made in " + dir.string();
        }
        if (!whyNot.empty()) dir.clear();
    }
    why = whyNot;
    return dir;
}

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Hashes of every file of a folder, to see that reading changed none.
std::map<std::string, std::uint64_t> hashesOf(const fs::path& folder) {
    std::map<std::string, std::uint64_t> hashes;
    for (const auto& entry : fs::directory_iterator(folder)) {
        hashes[entry.path().filename().string()] = test_files::HashOf(entry.path());
    }
    return hashes;
}

// A fixture over one folder of the image set: skips without images, and
// checks after the test that no file of the folder changed.
class ImageFolderTest : public ::testing::Test {
protected:
    void openFolder(const std::string& folder) {
        std::string why;
        root_ = imagesDir(why);
        if (root_.empty()) GTEST_SKIP() << why;
        folder_ = root_ / folder;
        ASSERT_TRUE(fs::is_directory(folder_)) << folder_;
        hashesBefore_ = hashesOf(folder_);
    }
    // Opens the folder and recognises file in it by its content.
    void detectImage(const std::string& folder, const std::string& file) {
        openFolder(folder);
        if (IsSkipped() || HasFatalFailure()) return;
        image_ = folder_ / file;
        const auto format = detectImageFile(image_.string());
        ASSERT_TRUE(format) << format.reason();
        format_ = *format;
    }
    void TearDown() override {
        if (!folder_.empty()) {
            EXPECT_EQ(hashesOf(folder_), hashesBefore_) << "a file of " << folder_ << " changed";
        }
    }

    fs::path root_;
    fs::path folder_;
    fs::path image_;
    ImageFormat format_{};
    std::map<std::string, std::uint64_t> hashesBefore_;
};

struct GoodImage {
    const char* name;
    const char* folder;
    const char* file;  // the file opened: the first segment, the descriptor, the overlay
    ImageFormat format;
    const char* expected = "raw.img";  // what the disk inside holds, relative to the image set
};

void PrintTo(const GoodImage& image, std::ostream* out) {
    *out << image.name;
}

class ContainerReadTest : public ImageFolderTest, public ::testing::WithParamInterface<GoodImage> {
protected:
    void SetUp() override {
        detectImage(GetParam().folder, GetParam().file);
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(format_, GetParam().format);
        auto opened = openContainer(format_, image_.string());
        ASSERT_TRUE(opened) << opened.reason();
        medium_ = std::move(opened).value();
        disk_ = fileBytes(root_ / GetParam().expected);
        ASSERT_FALSE(disk_.empty());
    }
    void TearDown() override {
        medium_.reset();  // closes the files before the hashes are taken again
        ImageFolderTest::TearDown();
    }

    // Reads length bytes at offset through the medium and compares them with
    // the raw disk.
    void expectSameBytes(std::uint64_t offset, std::size_t length) {
        std::vector<std::uint8_t> got(length);
        const Result<void> read = medium_->readAt(offset, got.data(), length);
        ASSERT_TRUE(read) << length << " bytes at " << offset << ": " << read.reason();
        ASSERT_TRUE(
            std::equal(got.begin(), got.end(), disk_.begin() + static_cast<std::ptrdiff_t>(offset)))
            << length << " bytes at " << offset << " differ from the raw disk";
    }

    std::unique_ptr<Medium> medium_;
    std::vector<std::uint8_t> disk_;
};

TEST_P(ContainerReadTest, IsTheRawDiskInTrackReadsToTheLastByte) {
    EXPECT_EQ(medium_->sizeBytes(), disk_.size());
    EXPECT_EQ(medium_->bytesPerSector(), 512u);
    EXPECT_EQ(medium_->formatName(), imageFormatName(GetParam().format));
    // Sequential track reads as the scan makes them; the last one is short.
    for (std::uint64_t offset = 0; offset < disk_.size(); offset += kTrackBytes) {
        expectSameBytes(offset, std::min<std::uint64_t>(kTrackBytes, disk_.size() - offset));
    }
}

TEST_P(ContainerReadTest, AnswersScatteredReadsLikeTheRawDisk) {
    const std::uint64_t size = disk_.size();
    constexpr std::uint64_t kChunk = ChunkedMedium::kMinimumChunkBytes;
    // Aligned, straddling a chunk and a megabyte, a whole run of chunks, the
    // first and the last sector, the odd tail. The QCOW2 overlay holds the
    // cluster at 1 MiB of its own, the VMDK child the grain at 2 MiB.
    const std::vector<std::pair<std::uint64_t, std::size_t>> reads = {
        {0, 512},
        {kChunk - 256, 512},
        {3 * kChunk, kChunk},
        {1048576 - 1, 2},
        {5 * kChunk - 100, 3 * kChunk + 200},
        // From clusters an overlay leaves to its backing file (a VMDK child
        // to its parent) into its own.
        {3 * kChunk - 100, 2 * kChunk + 200},
        {7 * kChunk - 100, 2 * kChunk + 200},
        {8 * 1048576 + 1000 - 7, kTrackBytes},
        {size - 512, 512},
        {size - kTrackBytes - 3, kTrackBytes + 3},
        {size / kChunk * kChunk - 1, static_cast<std::size_t>(size % kChunk + 1)},
    };
    for (const auto& [offset, length] : reads) expectSameBytes(offset, length);

    std::mt19937_64 random(20240611);
    for (int i = 0; i < 200; ++i) {
        const std::size_t length = 1 + random() % (3 * kChunk);
        expectSameBytes(random() % (size - length + 1), length);
    }
}

TEST_P(ContainerReadTest, RefusesReadsPastTheEnd) {
    const std::uint64_t size = medium_->sizeBytes();
    std::vector<std::uint8_t> buffer(1024);
    EXPECT_TRUE(medium_->readAt(size, buffer.data(), 0));
    const Result<void> pastTheEnd = medium_->readAt(size, buffer.data(), 512);
    EXPECT_FALSE(pastTheEnd);
    EXPECT_NE(pastTheEnd.reason().find("past the end"), std::string::npos) << pastTheEnd.reason();
    EXPECT_FALSE(medium_->readAt(size - 512, buffer.data(), 1024));
    EXPECT_FALSE(medium_->readAt(size + 512, buffer.data(), 512));
    expectSameBytes(size - 512, 512);  // and reads on afterwards
}

INSTANTIATE_TEST_SUITE_P(
    Variants, ContainerReadTest,
    ::testing::Values(
        GoodImage{"EwfSplitCompressed", "ewf", "disk.E01", ImageFormat::Ewf},
        GoodImage{"EwfOpenedBySecondSegment", "ewf", "disk.E02", ImageFormat::Ewf},
        GoodImage{"SmartSplit", "smart", "disk.s01", ImageFormat::Ewf},
        GoodImage{"Qcow2", "qcow2", "disk.qcow2", ImageFormat::Qcow2},
        GoodImage{"Qcow2Compressed", "qcow2-zlib", "disk.qcow2", ImageFormat::Qcow2},
        GoodImage{"Qcow2Version2", "qcow2-v2", "disk.qcow2", ImageFormat::Qcow2},
        GoodImage{"Qcow2Compressed1MiBClusters", "qcow2-1m-zlib", "disk.qcow2", ImageFormat::Qcow2},
        GoodImage{"Qcow2OverlayOverItsBackingFile", "qcow2-overlay", "overlay.qcow2",
                  ImageFormat::Qcow2, "qcow2-overlay/expected.raw"},
        GoodImage{"VmdkMonolithicSparse", "vmdk-sparse", "disk.vmdk", ImageFormat::Vmdk},
        GoodImage{"VmdkStreamOptimized", "vmdk-stream", "disk.vmdk", ImageFormat::Vmdk},
        GoodImage{"VmdkMonolithicFlat", "vmdk-flat", "disk.vmdk", ImageFormat::Vmdk},
        GoodImage{"VmdkTwoGbMaxExtentFlat", "vmdk-2gb-flat", "disk.vmdk", ImageFormat::Vmdk},
        GoodImage{"VmdkTwoGbMaxExtentSparse", "vmdk-2gb-sparse", "disk.vmdk", ImageFormat::Vmdk},
        GoodImage{"VmdkChildOverItsParent", "vmdk-child", "child.vmdk", ImageFormat::Vmdk,
                  "vmdk-child/expected.raw"},
        GoodImage{"Vhdx", "vhdx", "disk.vhdx", ImageFormat::Vhdx},
        GoodImage{"VhdDynamic", "vhd-dynamic", "disk.vhd", ImageFormat::Vhd},
        GoodImage{"VhdFixed", "vhd-fixed", "disk.vhd", ImageFormat::Vhd}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenImage {
    const char* name;
    const char* folder;  // under broken/
    const char* file;
    ImageFormat format;
    const char* reason;  // a part of the reason given
};

void PrintTo(const BrokenImage& image, std::ostream* out) {
    *out << image.name;
}

class BrokenContainerTest : public ImageFolderTest,
                            public ::testing::WithParamInterface<BrokenImage> {};

TEST_P(BrokenContainerTest, IsRefusedWithAOneLineReason) {
    detectImage(std::string("broken/") + GetParam().folder, GetParam().file);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(format_, GetParam().format);
    const auto opened = openContainer(format_, image_.string());
    EXPECT_FALSE(opened);
    const std::string& why = opened.reason();
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BrokenContainerTest,
    ::testing::Values(
        BrokenImage{"EwfTruncated", "ewf-truncated", "disk.E01", ImageFormat::Ewf,
                    "disk.E02 is missing, or disk.E01 is truncated"},
        // libewf does not say which segment is cut, so none is blamed alone.
        BrokenImage{"EwfFirstOfSeveralSegmentsTruncated", "ewf-first-truncated", "disk.E01",
                    ImageFormat::Ewf, "is missing, or one of disk.E01 to disk.E"},
        BrokenImage{"EwfMissingMiddleSegment", "ewf-gap", "disk.E01", ImageFormat::Ewf,
                    "disk.E02 is missing, or disk.E01 is truncated"},
        BrokenImage{"EwfMissingMiddleSegmentOpenedByTheLast", "ewf-gap", "disk.E03",
                    ImageFormat::Ewf, "disk.E02 is missing, or disk.E01 is truncated"},
        BrokenImage{"Ewf2", "ewf2", "disk.Ex01", ImageFormat::Ewf, "not Ex01"},
        BrokenImage{"Qcow2CorruptHeader", "qcow2-corrupt", "disk.qcow2", ImageFormat::Qcow2,
                    "cluster block bits"},
        BrokenImage{"Qcow2Zstd", "qcow2-zstd", "disk.qcow2", ImageFormat::Qcow2, "zstd-compressed"},
        BrokenImage{"Qcow2BackingFileMissing", "qcow2-no-backing", "overlay.qcow2",
                    ImageFormat::Qcow2, "missing.qcow2 cannot be read: No such file"},
        BrokenImage{"Qcow2RawBackingFile", "qcow2-raw-backing", "overlay.qcow2", ImageFormat::Qcow2,
                    "base.img is a raw image"},
        BrokenImage{"Qcow2BackingFilesInALoop", "qcow2-loop", "a.qcow2", ImageFormat::Qcow2,
                    "a.qcow2: its chain of backing files loops"},
        BrokenImage{"VmdkExtentFileMissing", "vmdk-no-extent", "disk.vmdk", ImageFormat::Vmdk,
                    "disk-flat.vmdk"},
        BrokenImage{"VmdkParentMissing", "vmdk-no-parent", "child.vmdk", ImageFormat::Vmdk,
                    "parent.vmdk cannot be read: No such file"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file an image reads beside the one opened that is no regular file (a
// FIFO nobody writes to, a folder, a device) is refused before the library
// opens it, naming the file and what it is; no open waits.
enum class Companion { Fifo, Folder, Device };

struct CompanionCase {
    const char* name;
    const char* folder;     // of the image set, copied without the companion
    const char* file;       // the file opened
    const char* companion;  // the file beside it made no regular file
    Companion kind;
    const char* reason;  // "its ROLE"
};

void PrintTo(const CompanionCase& c, std::ostream* out) {
    *out << c.name;
}

const char* kindText(Companion kind) {
    switch (kind) {
        case Companion::Fifo:
            return "a FIFO (named pipe)";
        case Companion::Folder:
            return "a folder";
        case Companion::Device:
            return "a character device";
    }
    return "";
}

class CompanionFileTest : public ImageFolderTest,
                          public ::testing::WithParamInterface<CompanionCase> {};

TEST_P(CompanionFileTest, IsRefusedBeforeTheLibraryOpensIt) {
    const CompanionCase& c = GetParam();
    openFolder(c.folder);
    if (IsSkipped() || HasFatalFailure()) return;
    const test_files::TempDir copy;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        if (entry.path().filename() != c.companion) fs::copy(entry.path(), copy.Path());
    }
    const fs::path companion = copy / c.companion;
    switch (c.kind) {
        case Companion::Fifo:
            ASSERT_EQ(mkfifo(companion.c_str(), 0600), 0);
            break;
        case Companion::Folder:
            fs::create_directory(companion);
            break;
        case Companion::Device:
            fs::create_symlink("/dev/zero", companion);
            break;
    }
    const auto format = detectImageFile((copy / c.file).string());
    ASSERT_TRUE(format) << format.reason();
    const auto opened = openContainer(*format, (copy / c.file).string());
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.reason(), std::string(c.reason) + " " + companion.string() + " is " +
                                   kindText(c.kind) + ", not a regular file");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CompanionFileTest,
    ::testing::Values(CompanionCase{"EwfSegmentFifo", "ewf", "disk.E01", "disk.E02",
                                    Companion::Fifo, "its segment file"},
                      CompanionCase{"EwfLastSegmentFolder", "ewf", "disk.E01", "disk.E04",
                                    Companion::Folder, "its segment file"},
                      CompanionCase{"Qcow2BackingFileFifo", "qcow2-overlay", "overlay.qcow2",
                                    "base.qcow2", Companion::Fifo, "its backing file"},
                      CompanionCase{"Qcow2BackingFileDevice", "qcow2-overlay", "overlay.qcow2",
                                    "base.qcow2", Companion::Device, "its backing file"},
                      CompanionCase{"VmdkExtentFileFifo", "vmdk-flat", "disk.vmdk",
                                    "disk-flat.vmdk", Companion::Fifo, "its extent file"},
                      CompanionCase{"VmdkExtentFileDevice", "vmdk-flat", "disk.vmdk",
                                    "disk-flat.vmdk", Companion::Device, "its extent file"},
                      CompanionCase{"VmdkParentDiskFifo", "vmdk-child", "child.vmdk", "parent.vmdk",
                                    Companion::Fifo, "its parent disk"},
                      CompanionCase{"VmdkParentDiskFolder", "vmdk-child", "child.vmdk",
                                    "parent.vmdk", Companion::Folder, "its parent disk"}),
    [](const auto& info) { return std::string(info.param.name); });

// Opens a container that opens but is damaged inside, and reads the whole
// disk in tracks: each read gives the raw disk's bytes or fails with a
// reason, never other bytes. Returns the offsets of the failed reads.
class DamagedContainerTest : public ImageFolderTest {
protected:
    std::vector<std::uint64_t> failedTracks(const std::string& folder, const std::string& file,
                                            const std::string& reasonPart) {
        detectImage(folder, file);
        if (IsSkipped() || HasFatalFailure()) return {};
        auto opened = openContainer(format_, image_.string());
        if (!opened) {
            ADD_FAILURE() << "refused: " << opened.reason();
            return {};
        }
        const std::unique_ptr<Medium> medium = std::move(opened).value();
        const std::vector<std::uint8_t> disk = fileBytes(root_ / "raw.img");
        EXPECT_EQ(medium->sizeBytes(), disk.size());
        std::vector<std::uint64_t> failed;
        std::vector<std::uint8_t> got(kTrackBytes);
        for (std::uint64_t offset = 0; offset < disk.size(); offset += kTrackBytes) {
            const std::size_t length = std::min<std::uint64_t>(kTrackBytes, disk.size() - offset);
            if (const Result<void> read = medium->readAt(offset, got.data(), length); !read) {
                EXPECT_NE(read.reason().find(reasonPart), std::string::npos) << read.reason();
                // Asked again, the same part fails again.
                EXPECT_FALSE(medium->readAt(offset, got.data(), length));
                failed.push_back(offset);
                continue;
            }
            EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(length),
                                   disk.begin() + static_cast<std::ptrdiff_t>(offset)))
                << "wrong bytes at " << offset;
        }
        return failed;
    }
};

TEST_F(DamagedContainerTest, EwfChunksFailingTheirChecksumFailTheirReads) {
    const auto failed = failedTracks("broken/ewf-damaged", "disk.E01", "checksum");
    if (IsSkipped()) return;
    EXPECT_FALSE(failed.empty());
    EXPECT_LE(failed.size(), 8u) << "more than the overwritten stretch fails";
}

TEST_F(DamagedContainerTest, TruncatedQcow2FailsReadsOfTheLostClusters) {
    const auto failed = failedTracks("broken/qcow2-truncated", "disk.qcow2", "cannot read");
    if (IsSkipped()) return;
    EXPECT_FALSE(failed.empty());
}

TEST(OpenContainerTest, RefusesARawImage) {
    const auto opened = openContainer(ImageFormat::Raw, "/dev/null");
    EXPECT_FALSE(opened);
    EXPECT_FALSE(opened.reason().empty());
}

TEST(OpenContainerTest, NamesTheSystemsReasonForAMissingFile) {
    const auto format = detectImageFile("/nonexistent/disk.vhd");
    EXPECT_FALSE(format);
    EXPECT_EQ(format.reason(), "No such file or directory");
    EXPECT_EQ(format.kind(), SystemError{ENOENT});
    for (const ImageFormat format : {ImageFormat::Ewf, ImageFormat::Qcow2, ImageFormat::Vmdk,
                                     ImageFormat::Vhd, ImageFormat::Vhdx}) {
        const auto opened = openContainer(format, "/nonexistent/disk.E01");
        EXPECT_FALSE(opened);
        EXPECT_FALSE(opened.reason().empty()) << imageFormatName(format);
        EXPECT_EQ(opened.reason().find('\n'), std::string::npos) << opened.reason();
    }
}

}  // namespace
