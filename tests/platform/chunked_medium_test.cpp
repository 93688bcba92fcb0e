// The chunk cache every container medium reads through: the library is asked
// for whole aligned chunks only, each once for a run of reads inside or
// across them, and the bytes come back exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/chunked_medium.h"

namespace {

// A medium over bytes in memory that records every library read.
class RecordingMedium : public ChunkedMedium {
public:
    RecordingMedium(std::vector<std::uint8_t> disk, std::size_t grainBytes)
        : ChunkedMedium(ImageFormat::Qcow2, disk.size(), 512, grainBytes), disk_(std::move(disk)) {}

    std::vector<std::pair<std::uint64_t, std::size_t>> reads;
    std::uint64_t failAt = UINT64_MAX;     // a library read covering this offset fails
    std::uint64_t damagedAt = UINT64_MAX;  // this byte is read, but known to be damaged

protected:
    Result<void> readFromLibrary(std::uint64_t offset, std::uint8_t* buffer,
                                 std::size_t length) override {
        reads.emplace_back(offset, length);
        if (failAt >= offset && failAt < offset + length) return Failure{"unreadable cluster"};
        std::copy_n(disk_.begin() + static_cast<std::ptrdiff_t>(offset), length, buffer);
        return {};
    }
    Result<void> checkIntact(std::uint64_t offset, std::size_t length) override {
        if (damagedAt < offset || damagedAt - offset >= length) return {};
        return Failure{"checksum mismatch"};
    }

private:
    std::vector<std::uint8_t> disk_;
};

std::vector<std::uint8_t> patternedDisk(std::size_t size) {
    std::vector<std::uint8_t> disk(size);
    for (std::size_t i = 0; i < size; ++i) disk[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return disk;
}

constexpr std::size_t kChunk = ChunkedMedium::kMinimumChunkBytes;
constexpr std::size_t kTrack = 63 * 512;
// Four whole chunks and 1536 bytes.
constexpr std::size_t kDiskBytes = 4 * kChunk + 1536;

class ChunkedMediumTest : public ::testing::Test {
protected:
    std::vector<std::uint8_t> disk_ = patternedDisk(kDiskBytes);
    RecordingMedium medium_{disk_, 0};

    std::vector<std::uint8_t> read(std::uint64_t offset, std::size_t length) {
        std::vector<std::uint8_t> out(length);
        const Result<void> got = medium_.readAt(offset, out.data(), length);
        EXPECT_TRUE(got) << got.reason();
        return out;
    }
    std::vector<std::uint8_t> expected(std::uint64_t offset, std::size_t length) const {
        return {disk_.begin() + static_cast<std::ptrdiff_t>(offset),
                disk_.begin() + static_cast<std::ptrdiff_t>(offset + length)};
    }
};

TEST(ChunkBytesTest, RoundsTheLibrarysGrainUpToAtLeast256KiB) {
    EXPECT_EQ(ChunkedMedium::chunkBytesFor(0), 262144u);
    EXPECT_EQ(ChunkedMedium::chunkBytesFor(512), 262144u);
    EXPECT_EQ(ChunkedMedium::chunkBytesFor(32768), 262144u);    // eight EWF chunks
    EXPECT_EQ(ChunkedMedium::chunkBytesFor(65536), 262144u);    // four QCOW2 clusters
    EXPECT_EQ(ChunkedMedium::chunkBytesFor(3 * 512), 262656u);  // 171 grains
    EXPECT_EQ(ChunkedMedium::chunkBytesFor(2 * 1048576), 2097152u);
}

TEST_F(ChunkedMediumTest, TrackReadsAskTheLibraryForEachChunkOnce) {
    // Sequential track reads, as the scan makes them, to the end of the disk.
    for (std::uint64_t offset = 0; offset < kDiskBytes; offset += kTrack) {
        const std::size_t length = std::min<std::uint64_t>(kTrack, kDiskBytes - offset);
        ASSERT_EQ(read(offset, length), expected(offset, length)) << "at " << offset;
    }
    const std::vector<std::pair<std::uint64_t, std::size_t>> chunks = {{0, kChunk},
                                                                       {kChunk, kChunk},
                                                                       {2 * kChunk, kChunk},
                                                                       {3 * kChunk, kChunk},
                                                                       {4 * kChunk, 1536}};
    EXPECT_EQ(medium_.reads, chunks);
}

TEST_F(ChunkedMediumTest, ReadsStraddlingAChunkBoundaryComeFromBothChunks) {
    EXPECT_EQ(read(kChunk - 100, 300), expected(kChunk - 100, 300));
    EXPECT_EQ(read(kChunk + 10, 20), expected(kChunk + 10, 20));  // the chunk kept
    const std::vector<std::pair<std::uint64_t, std::size_t>> chunks = {{0, kChunk},
                                                                       {kChunk, kChunk}};
    EXPECT_EQ(medium_.reads, chunks);
}

// A long read with a grain to inflate asks the library for its whole grains
// in one call and keeps the grain it ends in, where the next read of a scan
// begins; with no grain, a long read is one call as it was asked.
TEST_F(ChunkedMediumTest, ALongReadGoesToTheLibraryInOneCall) {
    constexpr std::size_t kGrain = 64 * 1024;
    RecordingMedium grained(disk_, kGrain);
    std::vector<std::uint8_t> out(2 * kChunk + 1024);
    Result<void> got = grained.readAt(kChunk - 512, out.data(), out.size());
    ASSERT_TRUE(got) << got.reason();
    EXPECT_EQ(out, expected(kChunk - 512, out.size()));
    got = grained.readAt(3 * kChunk + 512, out.data(), kChunk);
    ASSERT_TRUE(got) << got.reason();
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + kChunk),
              expected(3 * kChunk + 512, kChunk));
    const std::vector<std::pair<std::uint64_t, std::size_t>> grainedCalls = {
        {kChunk - kGrain, kGrain},
        {kChunk, 2 * kChunk},
        {3 * kChunk, kGrain},  // the next read's first bytes come from it
        {3 * kChunk + kGrain, kChunk - kGrain},
        {4 * kChunk, 1536}};  // the disk's last grain, cut at its end
    EXPECT_EQ(grained.reads, grainedCalls);

    EXPECT_EQ(read(kChunk - 512, 2 * kChunk + 1024), expected(kChunk - 512, 2 * kChunk + 1024));
    const std::vector<std::pair<std::uint64_t, std::size_t>> calls = {
        {kChunk - 512, 2 * kChunk + 1024}};
    EXPECT_EQ(medium_.reads, calls);
}

TEST_F(ChunkedMediumTest, TheLastBytesAndNothingPastThem) {
    EXPECT_EQ(read(kDiskBytes - 512, 512), expected(kDiskBytes - 512, 512));
    std::vector<std::uint8_t> out(512);
    EXPECT_TRUE(medium_.readAt(kDiskBytes, out.data(), 0));
    const Result<void> pastTheEnd = medium_.readAt(kDiskBytes - 511, out.data(), 512);
    EXPECT_FALSE(pastTheEnd);
    EXPECT_NE(pastTheEnd.reason().find("past the end"), std::string::npos) << pastTheEnd.reason();
    EXPECT_FALSE(medium_.readAt(kDiskBytes, out.data(), 512));
    EXPECT_FALSE(medium_.readAt(UINT64_MAX - 100, out.data(), 512));  // no wrap-around
    EXPECT_FALSE(medium_.readAt(kDiskBytes + 1, out.data(), 0));
}

TEST_F(ChunkedMediumTest, AFailedLibraryReadFailsTheRequestAndIsNotKept) {
    medium_.failAt = kChunk + 5;
    std::vector<std::uint8_t> out(kTrack);
    const Result<void> failed = medium_.readAt(kChunk - 512, out.data(), 1024);
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.reason().find("unreadable cluster"), std::string::npos) << failed.reason();
    EXPECT_FALSE(medium_.readAt(kChunk + 100, out.data(), 512));  // asks again, fails again
    medium_.failAt = UINT64_MAX;
    EXPECT_EQ(read(kChunk + 100, 512), expected(kChunk + 100, 512));
}

// Read again after a failure, only the chunk the library fails is named,
// with the library's reason; the chunks around it read.
TEST_F(ChunkedMediumTest, ASalvageNamesOnlyTheChunkTheLibraryFails) {
    medium_.failAt = kChunk + 5;
    std::vector<std::uint8_t> out(2 * kChunk);
    const std::uint64_t start = kChunk / 2;
    const Result<void> failed = medium_.readAt(start, out.data(), out.size());
    ASSERT_FALSE(failed);
    const auto runs = medium_.salvageAt(start, out.data(), out.size(), failed.reason());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].offset, kChunk);
    EXPECT_EQ(runs[0].length, kChunk);
    EXPECT_NE(runs[0].reason.find("unreadable cluster"), std::string::npos) << runs[0].reason;
    const std::vector<std::uint8_t> head(out.begin(), out.begin() + kChunk / 2);
    const std::vector<std::uint8_t> tail(out.begin() + 3 * kChunk / 2, out.end());
    EXPECT_EQ(head, expected(start, kChunk / 2));
    EXPECT_EQ(tail, expected(2 * kChunk, kChunk / 2));
}

// A damaged stretch the library read without failing fails only the reads
// that touch it; the rest of its chunk reads, from the chunk kept.
TEST_F(ChunkedMediumTest, OnlyReadsTouchingKnownDamageFail) {
    medium_.damagedAt = kChunk + 4096;
    std::vector<std::uint8_t> out(kTrack);
    const Result<void> damaged = medium_.readAt(kChunk + 4000, out.data(), 512);
    EXPECT_FALSE(damaged);
    EXPECT_NE(damaged.reason().find("checksum mismatch"), std::string::npos) << damaged.reason();
    EXPECT_EQ(read(kChunk, 4096), expected(kChunk, 4096));
    EXPECT_EQ(read(kChunk + 4097, kTrack), expected(kChunk + 4097, kTrack));
    EXPECT_FALSE(medium_.readAt(kChunk - 100, out.data(), kTrack));
    const std::vector<std::pair<std::uint64_t, std::size_t>> chunks = {
        {kChunk, kChunk}, {0, kChunk}, {kChunk, kChunk}};
    EXPECT_EQ(medium_.reads, chunks);
}

TEST(ChunkedMediumGrainTest, ReadsAlignToALargerGrain) {
    constexpr std::size_t kGrain = 1 << 20;
    RecordingMedium medium(patternedDisk(3 * kGrain), kGrain);
    std::vector<std::uint8_t> out(kTrack);
    ASSERT_TRUE(medium.readAt(kGrain - 1000, out.data(), out.size()));
    const std::vector<std::pair<std::uint64_t, std::size_t>> grains = {{0, kGrain},
                                                                       {kGrain, kGrain}};
    EXPECT_EQ(medium.reads, grains);
}

}  // namespace
