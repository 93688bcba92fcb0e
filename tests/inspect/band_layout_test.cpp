// The partition band's arithmetic: what lies where, and where it is drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "inspect/band_layout.h"

namespace {

// One run of sectors on a disk of total sectors, with the pixels it should take in a band width
// pixels wide.
struct SpanCase {
    std::uint64_t first, sectors, total;
    int width;
    // The second number is exclusive: sectors 0 to 499 of 1000 across 100 pixels give {0, 50} and
    // the next 500 give {50, 100}, so neighbours meet without sharing a pixel.
    PixelSpan expected;
};

class SpanTest : public testing::TestWithParam<SpanCase> {};

TEST_P(SpanTest, RunsAreProportionalAndNeverVanish) {
    const SpanCase& c = GetParam();
    EXPECT_EQ(spanOf(c.first, c.sectors, c.total, c.width), c.expected);
}

// A run too short for one pixel is widened to one, and at the far end that pixel is 699, so the
// span stays inside the band.
INSTANTIATE_TEST_SUITE_P(
    Spans, SpanTest,
    testing::Values(SpanCase{0, 500, 1000, 100, {0, 50}},           // half the disk
                    SpanCase{500, 500, 1000, 100, {50, 100}},       // to its end
                    SpanCase{2048, 1, 7814037168ull, 700, {0, 1}},  // one sector of 4 TB
                    SpanCase{7814037167ull, 1, 7814037168ull, 700, {699, 700}},  // its last
                    SpanCase{900, 500, 1000, 100, {90, 100}},  // past the end: cut there
                    SpanCase{2000, 10, 1000, 100, {99, 100}},  // wholly past: last pixel
                    SpanCase{0, 0, 0, 100, {0, 1}}));          // no disk at all

MapPartition partition(std::uint64_t start, std::uint64_t sectors, bool extended = false) {
    MapPartition p;
    p.start = start;
    p.sectors = sectors;
    p.extended = extended;
    return p;
}

TEST(BandSegmentsTest, FreeSpaceAndLogicalsInTheirContainer) {
    PartitionMap map;
    // The third partition, 6000 to 6999, lies inside the extended one, 5000 to 7999, so this
    // nesting must not count as an overlap.
    map.partitions = {partition(2048, 1000), partition(5000, 3000, true), partition(6000, 1000)};
    const std::vector<BandSegment> segments = bandSegments(map, 10000);
    std::vector<std::pair<BandPiece, std::uint64_t>> seen;
    for (const BandSegment& s : segments) seen.emplace_back(s.piece, s.first);
    // Order matters here, but lengths are not compared. Free space starts where a partition ends:
    // 2048 + 1000 = 3048, and 6000 + 1000 = 7000.
    EXPECT_EQ(seen, (std::vector<std::pair<BandPiece, std::uint64_t>>{{BandPiece::Free, 0},
                                                                      {BandPiece::Partition, 2048},
                                                                      {BandPiece::Free, 3048},
                                                                      {BandPiece::Extended, 5000},
                                                                      {BandPiece::Partition, 6000},
                                                                      {BandPiece::Free, 7000}}));
    for (const BandSegment& s : segments) EXPECT_FALSE(s.damaged);
}

TEST(BandSegmentsTest, OverlapsAndPartitionsPastTheEndAreDamage) {
    PartitionMap map;
    // The first two share sectors 250 to 299, and both are expected to be marked; the third would
    // end at 1100 on a disk of 1000.
    map.partitions = {partition(100, 200), partition(250, 100), partition(900, 200)};
    const std::vector<BandSegment> segments = bandSegments(map, 1000);
    std::vector<bool> damaged;
    for (const BandSegment& s : segments)
        if (s.piece == BandPiece::Partition) damaged.push_back(s.damaged);
    EXPECT_EQ(damaged, (std::vector<bool>{true, true, true}));
}

}  // namespace
