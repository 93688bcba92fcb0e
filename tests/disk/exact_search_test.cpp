// The exact search with each filter against a naive one, over bytes where
// first and last bytes of the needle abound: every place, overlapping ones
// too, up to the last byte, and a needle at every place of a block of 16,
// 32 or 64 places and of what the filters leave to memmem.
#include "disk/exact_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr ExactFilter kFilters[] = {ExactFilter::Widest, ExactFilter::Avx2, ExactFilter::Sse2,
                                    ExactFilter::None};

std::vector<std::size_t> naive(const std::vector<std::uint8_t>& hay,
                               const std::vector<std::uint8_t>& needle) {
    std::vector<std::size_t> places;
    for (std::size_t p = 0; p + needle.size() <= hay.size(); ++p) {
        if (std::equal(needle.begin(), needle.end(), hay.begin() + static_cast<long>(p))) {
            places.push_back(p);
        }
    }
    return places;
}

std::vector<std::size_t> exact(const std::vector<std::uint8_t>& hay,
                               const std::vector<std::uint8_t>& needle, ExactFilter filter) {
    std::vector<std::size_t> found;
    forEachExact(
        hay.data(), hay.data() + hay.size(), needle.data(), needle.size(),
        [&](const std::uint8_t* place) {
            found.push_back(static_cast<std::size_t>(place - hay.data()));
            return true;
        },
        filter);
    return found;
}

TEST(ExactSearchTest, EveryFilterFindsWhatANaiveSearchFinds) {
    std::mt19937 random(7);
    const std::vector<std::vector<std::uint8_t>> needles = {{0xAA},
                                                            {0x55, 0xAA},
                                                            {0xAA, 0xAA},
                                                            {0x55, 0x00, 0xAA},
                                                            {0xAA, 0x55, 0xAA, 0x55},
                                                            std::vector<std::uint8_t>(40, 0xAA)};
    for (const std::size_t size :
         {0, 1, 17, 31, 32, 33, 63, 64, 65, 67, 100, 127, 128, 131, 4099}) {
        std::vector<std::uint8_t> hay(size);
        for (auto& b : hay) b = random() % 4 == 0 ? 0x55 : (random() % 3 == 0 ? 0x00 : 0xAA);
        for (const auto& needle : needles) {
            for (const ExactFilter filter : kFilters) {
                SCOPED_TRACE(testing::Message()
                             << "size " << size << ", needle of " << needle.size() << ", filter "
                             << static_cast<int>(filter));
                EXPECT_EQ(exact(hay, needle, filter), naive(hay, needle));
            }
        }
    }
}

// A run of bytes laid at each place in turn: the first and last places of
// every block of 16, 32 or 64, the places past the last whole block (left to
// memmem), and seven bytes holding four copies of a needle that overlap.
TEST(ExactSearchTest, FindsANeedleAtEveryPlace) {
    struct Laid {
        std::vector<std::uint8_t> needle;
        std::vector<std::uint8_t> run;
    };
    const std::vector<std::uint8_t> ntfs = {0x4E, 0x54, 0x46, 0x53};
    const std::vector<Laid> cases = {
        {{0x4E, 0x54}, {0x4E, 0x54}},
        {ntfs, ntfs},
        {std::vector<std::uint8_t>(4, 0xAA), std::vector<std::uint8_t>(7, 0xAA)},
        {std::vector<std::uint8_t>(70, 0x55), std::vector<std::uint8_t>(70, 0x55)},
    };
    for (const auto& [needle, run] : cases) {
        for (std::size_t place = 0; place + run.size() <= 200; ++place) {
            std::vector<std::uint8_t> hay(200, 0x54);
            std::copy(run.begin(), run.end(), hay.begin() + static_cast<long>(place));
            const std::vector<std::size_t> expected = naive(hay, needle);
            ASSERT_EQ(expected.size(), run.size() - needle.size() + 1);
            for (const ExactFilter filter : kFilters) {
                SCOPED_TRACE(testing::Message() << "needle of " << needle.size() << " at " << place
                                                << ", filter " << static_cast<int>(filter));
                EXPECT_EQ(exact(hay, needle, filter), expected);
            }
        }
    }
}

}  // namespace
