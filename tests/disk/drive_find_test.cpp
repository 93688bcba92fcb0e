// The find over whole drives against a naive search of the same bytes:
// every occurrence, across sector and read boundaries, overlapping ones,
// at one byte of each sector, in a range; hit limits, stops and unreadable
// sectors.
#include "disk/drive_find.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/device_path.h"
#include "platform/faulty_device_api.h"
#include "tests/support/fake_device_api.h"

namespace {

using Hit = std::pair<std::uint64_t, std::uint32_t>;  // sector, offset in it

class RecordingFind : public FindTouchPoints {
public:
    void AddHit(std::uint64_t lba, std::uint32_t offset) override {
        hits.emplace_back(lba, offset);
        if (stopAfter != 0 && hits.size() == stopAfter) stop = true;
    }
    void ShowProgress(std::uint64_t done, std::uint64_t total) override {
        progress.emplace_back(done, total);
    }
    void AddUnreadableSectors(const UnreadableSectors& range) override {
        unreadable.push_back(range);
    }
    void PumpEvents() override { ++pumps; }
    bool& StopRequested() override { return stop; }

    std::vector<Hit> hits;
    std::vector<UnreadableSectors> unreadable;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    int pumps = 0;
    std::size_t stopAfter = 0;
    bool stop = false;
};

// Byte b of the drive's bytes matches pattern byte i: the oracle's own rule.
bool sameByte(const FindPattern& pattern, std::size_t i, std::uint8_t b) {
    switch (pattern.kinds[i]) {
        case PatternByte::Any:
            return true;
        case PatternByte::Letter:
            return (b | 0x20) == pattern.bytes[i] && ((b | 0x20) >= 'a' && (b | 0x20) <= 'z');
        case PatternByte::Exact:
            break;
    }
    return b == pattern.bytes[i];
}

std::vector<Hit> naiveFind(const std::vector<std::uint8_t>& disk, std::uint32_t sectorBytes,
                           const FindPattern& pattern, std::optional<std::uint32_t> at,
                           std::uint64_t first, std::uint64_t last) {
    std::vector<Hit> hits;
    const std::uint64_t begin = first * sectorBytes, end = (last + 1) * sectorBytes;
    for (std::uint64_t p = begin; p + pattern.size() <= end; ++p) {
        if (at && p % sectorBytes != *at) continue;
        bool all = true;
        for (std::size_t i = 0; all && i < pattern.size(); ++i)
            all = sameByte(pattern, i, disk[p + i]);
        if (all) hits.emplace_back(p / sectorBytes, static_cast<std::uint32_t>(p % sectorBytes));
    }
    return hits;
}

FindPattern hex(const char* text) {
    return parseHexPattern(text).value();
}

FindPattern text(const char* utf8, TextEncoding encoding, bool ignoreCase) {
    return encodeTextPattern(utf8, encoding, ignoreCase).value();
}

struct FindCase {
    const char* name;
    FindPattern pattern;
    std::uint32_t sectorBytes;
    std::uint32_t readBytes;
    std::optional<std::uint32_t> at;
};

// A drive of 3 MiB and a sector of random bytes over a small alphabet (so
// that partial matches abound), with each pattern planted across the
// boundaries a find can miss: sectors, reads and 1 MiB, and in the drive's
// last bytes.
class DriveFindTest : public testing::TestWithParam<FindCase> {
protected:
    static constexpr std::uint64_t kMiB = 1u << 20;

    void SetUp() override {
        const FindCase& c = GetParam();
        disk.resize(3 * kMiB + c.sectorBytes);
        std::mt19937 random(24);
        const std::uint8_t alphabet[] = {0x00, 0x55, 0xAA, 'N', 'n', 'T', 't', 'F', 'S', 0xD6};
        for (auto& b : disk) b = alphabet[random() % sizeof alphabet];
        std::vector<std::uint8_t> planted(c.pattern.bytes);
        for (std::size_t i = 0; i < planted.size(); ++i) {
            if (c.pattern.kinds[i] == PatternByte::Letter && i % 2 == 0) planted[i] ^= 0x20;
        }
        for (const std::uint64_t end :
             {std::uint64_t{c.sectorBytes}, std::uint64_t{c.readBytes}, kMiB, 2 * kMiB, 3 * kMiB}) {
            // The copy starting one byte before the boundary is laid last.
            for (std::uint64_t back = planted.size() - 1; back >= 1; --back) {
                if (back > end || end - back + planted.size() > disk.size()) continue;
                std::copy(planted.begin(), planted.end(),
                          disk.begin() + static_cast<long>(end - back));
            }
        }
        std::copy(planted.begin(), planted.end(), disk.end() - static_cast<long>(planted.size()));
        const std::uint64_t sectors = disk.size() / c.sectorBytes;
        fake.addDrive(
            drivePathOf(0),
            FakeDrive::withGeometry(1, 1, static_cast<std::uint32_t>(sectors), c.sectorBytes));
        fake.drive(drivePathOf(0)).put(0, disk);
        state.SectorsPerTrack = static_cast<std::uint32_t>(sectors);
        state.TracksPerCylinder = 1;
        state.Cylinders = 1;
        state.BytesPerSector = c.sectorBytes;
    }

    FindOutcome find(std::uint64_t first, std::uint64_t last, std::uint64_t maxHits = 0) {
        const FindCase& c = GetParam();
        const SectorReader reader(fake, state);
        const PatternMatcher matcher(c.pattern);
        return FindOnDrive(state, reader, matcher, {first, last, c.at, maxHits, c.readBytes},
                           touch);
    }

    std::uint64_t lastSector() const { return disk.size() / GetParam().sectorBytes - 1; }

    std::vector<std::uint8_t> disk;
    FakeDeviceApi fake;
    DriveState state;
    RecordingFind touch;
};

TEST_P(DriveFindTest, FindsWhatANaiveSearchFinds) {
    const FindCase& c = GetParam();
    const FindOutcome outcome = find(0, lastSector());
    EXPECT_EQ(outcome.end, FindEnd::Done);
    const std::vector<Hit> expected =
        naiveFind(disk, c.sectorBytes, c.pattern, c.at, 0, lastSector());
    EXPECT_EQ(touch.hits, expected);
    EXPECT_EQ(outcome.hits, expected.size());
    ASSERT_FALSE(touch.progress.empty());
    EXPECT_EQ(touch.progress.back(),
              std::make_pair(std::uint64_t{disk.size()}, std::uint64_t{disk.size()}));
    if (!c.at) {
        // The copy in the last bytes, where no filter has a whole block left.
        const std::uint64_t last = disk.size() - c.pattern.size();
        EXPECT_THAT(touch.hits,
                    testing::Contains(Hit{last / c.sectorBytes,
                                          static_cast<std::uint32_t>(last % c.sectorBytes)}));
    }
    if (!c.at && c.pattern.size() > 1) {
        // The planted copies across each boundary are among them.
        for (const std::uint64_t end : {kMiB, 2 * kMiB}) {
            const std::uint64_t start = end - 1;
            EXPECT_THAT(touch.hits,
                        testing::Contains(Hit{start / c.sectorBytes,
                                              static_cast<std::uint32_t>(start % c.sectorBytes)}));
        }
    }
}

// Hits lie wholly in the range asked for, which need not start or end on
// a read boundary.
TEST_P(DriveFindTest, FindsOnlyWithinTheRange) {
    const FindCase& c = GetParam();
    const std::uint64_t first = 3, last = lastSector() - 5;
    (void)find(first, last);
    EXPECT_EQ(touch.hits, naiveFind(disk, c.sectorBytes, c.pattern, c.at, first, last));
    EXPECT_EQ(touch.progress.back().second, (last - first + 1) * c.sectorBytes);
}

TEST_P(DriveFindTest, StopsAfterMaxHitsOrWhenAskedWithTheHitsSoFar) {
    const FindCase& c = GetParam();
    const std::vector<Hit> all = naiveFind(disk, c.sectorBytes, c.pattern, c.at, 0, lastSector());
    ASSERT_GE(all.size(), 3u);
    const FindOutcome limited = find(0, lastSector(), 2);
    EXPECT_EQ(limited.end, FindEnd::MaxHits);
    EXPECT_EQ(touch.hits, std::vector<Hit>(all.begin(), all.begin() + 2));

    touch.hits.clear();
    touch.stopAfter = 3;
    const FindOutcome stopped = find(0, lastSector());
    EXPECT_EQ(stopped.end, FindEnd::Stopped);
    EXPECT_EQ(touch.hits, std::vector<Hit>(all.begin(), all.begin() + 3));
}

// A find goes on past sectors the disk will not give, as a scan does: every
// hit in the sectors around them is found, none is made of bytes on both
// sides of them, and each range is told once, in order with the hits (a
// range that runs on into the next read joined into one).
TEST_P(DriveFindTest, GoesOnPastUnreadableSectorsWithEveryHitAroundThem) {
    const FindCase& c = GetParam();
    const std::uint64_t perRead = c.readBytes / c.sectorBytes;
    const std::uint64_t lone = (kMiB + 7 * c.sectorBytes) / c.sectorBytes;
    const std::uint64_t runFirst = 2 * kMiB / c.sectorBytes - 1;  // over a read's end
    const std::uint64_t runLast = runFirst + std::max<std::uint64_t>(2, perRead / 2);
    FaultyDeviceApi faulty(
        fake,
        parseFaultList("bad=" + std::to_string(lone) + "," + std::to_string(runFirst) + "-" +
                       std::to_string(runLast) + ";sector-size=" + std::to_string(c.sectorBytes)));
    const SectorReader reader(faulty, state);
    const PatternMatcher matcher(c.pattern);
    const FindOutcome outcome =
        FindOnDrive(state, reader, matcher, {0, lastSector(), c.at, 0, c.readBytes}, touch);
    EXPECT_EQ(outcome.end, FindEnd::Done);
    EXPECT_EQ(outcome.sectorsPassedOver, 1 + runLast - runFirst + 1);
    ASSERT_EQ(touch.unreadable.size(), 2u);
    EXPECT_EQ(touch.unreadable[0].first, lone);
    EXPECT_EQ(touch.unreadable[0].last, lone);
    EXPECT_EQ(touch.unreadable[1].first, runFirst);
    EXPECT_EQ(touch.unreadable[1].last, runLast);
    EXPECT_THAT(touch.unreadable[1].reason, testing::HasSubstr("bad sector"));
    std::vector<Hit> expected = naiveFind(disk, c.sectorBytes, c.pattern, c.at, 0, lone - 1);
    for (const auto& [from, to] :
         {std::pair{lone + 1, runFirst - 1}, {runLast + 1, lastSector()}}) {
        const auto more = naiveFind(disk, c.sectorBytes, c.pattern, c.at, from, to);
        expected.insert(expected.end(), more.begin(), more.end());
    }
    EXPECT_EQ(touch.hits, expected);
}

// A drive that goes cannot say which sectors failed: the find ends there,
// naming the sector, with every hit before the read that failed.
TEST_P(DriveFindTest, EndsWhereTheDriveWent) {
    const FindCase& c = GetParam();
    FaultyDeviceApi faulty(fake, parseFaultList("vanish-after=6"));
    const SectorReader reader(faulty, state);
    const PatternMatcher matcher(c.pattern);
    const FindOutcome outcome =
        FindOnDrive(state, reader, matcher, {0, lastSector(), c.at, 0, c.readBytes}, touch);
    ASSERT_EQ(outcome.end, FindEnd::Unreadable);
    EXPECT_TRUE(touch.unreadable.empty());
    EXPECT_EQ(outcome.unreadableSector % (c.readBytes / c.sectorBytes), 0u);
    EXPECT_EQ(touch.hits,
              naiveFind(disk, c.sectorBytes, c.pattern, c.at, 0, outcome.unreadableSector - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, DriveFindTest,
    testing::Values(FindCase{"FourBytes", hex("4E 54 46 53"), 512, 1u << 20, std::nullopt},
                    FindCase{"FourBytesSmallReads", hex("4E 54 46 53"), 512, 4096, std::nullopt},
                    FindCase{"Overlapping", hex("55 55 55"), 512, 8192, std::nullopt},
                    // Copies laid over each other make runs of AA that hold
                    // overlapping hits, some across reads.
                    FindCase{"OverlappingFour", hex("AA AA AA AA"), 512, 4096, std::nullopt},
                    FindCase{"OneByte", hex("D6"), 4096, 1u << 20, std::nullopt},
                    FindCase{"Wildcards", hex("55 ?? ?? AA"), 512, 65536, std::nullopt},
                    FindCase{"LeadingWildcard", hex("?? 4E 54"), 4096, 65536, std::nullopt},
                    FindCase{"IgnoringCase", text("ntfs", TextEncoding::Utf8, true), 512, 1u << 20,
                             std::nullopt},
                    FindCase{"Utf16IgnoringCase", text("Tn", TextEncoding::Utf16Le, true), 512,
                             16384, std::nullopt},
                    FindCase{"LongerThanASector",
                             FindPattern{std::vector<std::uint8_t>(600, 0x55),
                                         std::vector<PatternByte>(600, PatternByte::Exact)},
                             512, 4096, std::nullopt},
                    FindCase{"AtOffset", hex("55 AA"), 512, 1u << 20, 510},
                    FindCase{"AtOffsetAcrossSectors", hex("4E 54 46 53"), 512, 4096, 511},
                    FindCase{"AtOffset4K", hex("55"), 4096, 1u << 20, 3}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

}  // namespace
