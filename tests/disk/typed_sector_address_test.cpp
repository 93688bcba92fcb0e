// What the 转到扇区 box takes: a sector number, in hex after 0x as on the
// command line, or a byte offset after an @, and nothing else.
#include "disk/typed_sector_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SectorAddress, ReadsSectorsAndByteOffsets) {
    // The sector size matters only to the @ form, which divides by it: 0x200 is sector 512, but
    // @0x200 is byte 512 and so sector 1 of a 512-byte drive.
    const struct {
        const char* text;
        std::uint32_t bytesPerSector;
        std::uint64_t sector;
        // A byte offset inside a sector still names that sector but clears aligned: @0x1BE is byte
        // 446, so sector 0 with 446 bytes left over. A plain sector number is aligned by
        // definition.
        bool fromBytes, aligned;
    } cases[] = {
        {"8388607", 512, 8388607, false, true},
        {"  0 ", 512, 0, false, true},
        {"18446744073709551615", 512, 18446744073709551615u, false, true},
        // 0x is a sector number, never bytes: 0x1B is sector 27.
        {"0x1B", 512, 27, false, true},
        {"0x200", 512, 512, false, true},
        {"0XFFFFFFFFFFFFFFFF", 512, 18446744073709551615u, false, true},
        {"@0x200", 512, 1, true, true},
        {"@0x1BE", 512, 0, true, false},
        {"@ 0XFFFFFE00", 512, 8388607, true, true},
        {"@0x1001", 4096, 1, true, false},
        {"@4294966784", 512, 8388607, true, true},
        {" @1000 ", 512, 1, true, false},
    };
    for (const auto& c : cases) {
        const auto address = parseSectorAddress(c.text, c.bytesPerSector);
        // Asserted, not expected, because the lines below dereference the result.
        ASSERT_TRUE(address) << c.text << ": " << address.reason();
        EXPECT_EQ(address->sector, c.sector) << c.text;
        EXPECT_EQ(address->fromBytes, c.fromBytes) << c.text;
        EXPECT_EQ(address->aligned, c.aligned) << c.text;
    }
}

TEST(SectorAddress, RefusesWhatNamesNoSectorSayingWhatItTakes) {
    // Both long numbers are 2^64, one past the largest accepted above, so overflow is refused
    // rather than wrapped. B alone is refused because hex digits count only after 0x.
    for (const char* text : {"",
                             " ",
                             "abc",
                             "-1",
                             "+5",
                             "12x",
                             "0x",
                             "0xG1",
                             "B",
                             "1.5",
                             "18446744073709551616",
                             "0x10000000000000000",
                             "1 2",
                             "0x-1",
                             "1048576B",
                             "0x1B B",
                             "@",
                             "@@1",
                             "1@",
                             "@-1"}) {
        const auto address = parseSectorAddress(text, 512);
        EXPECT_FALSE(address) << text;
        // Every refusal, even of empty text, has to mention both accepted forms.
        EXPECT_NE(address.reason().find("0x"), std::string::npos) << text;
        EXPECT_NE(address.reason().find('@'), std::string::npos) << text;
    }
    // With a sector size of 0 a byte offset cannot be divided into sectors, yet a plain sector
    // number needs no size and still parses.
    const auto noDrive = parseSectorAddress("@0x200", 0);
    EXPECT_FALSE(noDrive);
    EXPECT_FALSE(noDrive.reason().empty());
    EXPECT_TRUE(parseSectorAddress("7", 0));
}

}  // namespace
