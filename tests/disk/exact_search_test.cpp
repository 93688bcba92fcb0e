// The exact search with each filter against a naive one, over bytes where
// first and last bytes of the needle abound: every place, overlapping ones
// too, up to the last byte.
#include "disk/exact_search.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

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

TEST(ExactSearchTest, EveryFilterFindsWhatANaiveSearchFinds) {
    std::mt19937 random(7);
    const std::vector<std::vector<std::uint8_t>> needles = {{0xAA},
                                                            {0x55, 0xAA},
                                                            {0xAA, 0xAA},
                                                            {0x55, 0x00, 0xAA},
                                                            {0xAA, 0x55, 0xAA, 0x55},
                                                            std::vector<std::uint8_t>(40, 0xAA)};
    for (const std::size_t size : {0, 1, 17, 31, 32, 33, 100, 4099}) {
        std::vector<std::uint8_t> hay(size);
        for (auto& b : hay) b = random() % 4 == 0 ? 0x55 : (random() % 3 == 0 ? 0x00 : 0xAA);
        for (const auto& needle : needles) {
            for (const ExactFilter filter :
                 {ExactFilter::Widest, ExactFilter::Sse2, ExactFilter::None}) {
                SCOPED_TRACE(testing::Message()
                             << "size " << size << ", needle of " << needle.size() << ", filter "
                             << static_cast<int>(filter));
                std::vector<std::size_t> found;
                forEachExact(
                    hay.data(), hay.data() + hay.size(), needle.data(), needle.size(),
                    [&](const std::uint8_t* place) {
                        found.push_back(static_cast<std::size_t>(place - hay.data()));
                        return true;
                    },
                    filter);
                EXPECT_EQ(found, naive(hay, needle));
            }
        }
    }
}

}  // namespace
