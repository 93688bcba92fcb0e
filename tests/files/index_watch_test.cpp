// The walk that builds a partition's index, watched: how many files it has
// met is told as it goes, and a walk stopped leaves no index behind, so the
// next question walks again and answers whole. Over a FAT16 volume of 600
// files mkfs.fat and mtools made at test time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stop_token>
#include <string>
#include <vector>

#include "files/drive_files.h"
#include "tests/support/memory_sector_source.h"
#include "tests/support/temp_files.h"

namespace {

constexpr std::uint32_t kSector = 512;
constexpr int kFiles = 600;

// A whole drive holding a FAT16 volume with /many/f0 … /many/f599, no
// partition table; empty when the tools are missing.
std::vector<std::uint8_t> volumeOfManyFiles() {
    test_files::TempDir dir;
    const std::string image = (dir / "fat.img").string();
    const std::string many = (dir / "many").string();
    std::string command = "export PATH=$PATH:/usr/sbin:/sbin MTOOLS_SKIP_CHECK=1; mkdir '" + many +
                          "' && for i in $(seq 0 " + std::to_string(kFiles - 1) +
                          "); do echo $i >'" + many + "'/f$i; done && mkfs.fat -C -F 16 -s 1 '" +
                          image + "' 8192 && mcopy -s -i '" + image + "' '" + many + "' ::/";
    if (std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()) != 0) return {};
    std::ifstream in(image, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class IndexWatchTest : public testing::Test {
protected:
    void SetUp() override {
        bytes = volumeOfManyFiles();
        if (bytes.empty()) GTEST_SKIP() << "mkfs.fat or mtools missing (make deps)";
        source = std::make_unique<MemorySectorSource>(bytes, kSector);
        DriveFiles probe(*source);
        const Result<FileRuns> runs = probe.runsOf(0, "/many/f599");
        ASSERT_TRUE(runs.ok()) << runs.reason();
        ASSERT_FALSE(runs->streams.empty());
        ASSERT_FALSE(runs->streams.front().runs.empty());
        lastFileSector = runs->streams.front().runs.front().firstSector;
    }

    // Whether the answer names /many/f599, the last file the walk meets.
    static bool namesTheLastFile(const SectorOwner& owner) {
        for (const SectorFile& file : owner.files)
            for (const FileName& name : file.names)
                if (name.path == "/many/f599") return true;
        return false;
    }

    std::vector<std::uint8_t> bytes;
    std::unique_ptr<MemorySectorSource> source;
    std::uint64_t lastFileSector = 0;
};

TEST_F(IndexWatchTest, TheWalkSaysHowManyFilesItHasMet) {
    DriveFiles files(*source);
    std::vector<std::uint64_t> told;
    files.watchIndexing({[&](std::uint64_t seen) { told.push_back(seen); }, {}});
    const Result<SectorOwner> owner = files.ownerOf(lastFileSector);
    ASSERT_TRUE(owner.ok()) << owner.reason();
    EXPECT_TRUE(namesTheLastFile(*owner));
    ASSERT_GE(told.size(), 3U) << "the first file, steps, and the end";
    EXPECT_EQ(told.front(), 1U);
    for (std::size_t i = 1; i < told.size(); ++i) EXPECT_GE(told[i], told[i - 1]);
    EXPECT_GE(told.back(), static_cast<std::uint64_t>(kFiles));

    // Once built, the index is asked, never walked again.
    told.clear();
    ASSERT_TRUE(files.ownerOf(lastFileSector).ok());
    EXPECT_TRUE(told.empty());
}

TEST_F(IndexWatchTest, AStoppedWalkLeavesNoIndexWithHoles) {
    DriveFiles files(*source);
    std::stop_source stop;
    std::uint64_t lastTold = 0;
    files.watchIndexing({[&](std::uint64_t seen) {
                             lastTold = seen;
                             stop.request_stop();  // nobody waits any more
                         },
                         stop.get_token()});
    EXPECT_FALSE(files.ownerOf(lastFileSector).ok()) << "the walk was stopped";
    EXPECT_LT(lastTold, static_cast<std::uint64_t>(kFiles)) << "it ended early";
    EXPECT_EQ(files.indexBytes(), 0U);

    files.watchIndexing({});
    const Result<SectorOwner> owner = files.ownerOf(lastFileSector);
    ASSERT_TRUE(owner.ok()) << owner.reason();
    EXPECT_TRUE(namesTheLastFile(*owner)) << "the walk was made again, whole";
    EXPECT_GT(files.indexBytes(), 0U);
}

}  // namespace
