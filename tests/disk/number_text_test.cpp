/*
 * Checks the conversions between numbers and the text shown or typed for them. One table drives
 * two readers of typed integers: parseInt32 returns nothing for a text it refuses, and textToInt
 * returns the caller's default instead. A third, textToIntStrict, throws. The other tests cover
 * the way back, from numbers to decimal, hex and size texts.
 */
#include "disk/number_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ParseCase {
    const char* text;
    std::optional<std::int32_t> value;
};

class ParseInt32Table : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseInt32Table, ConvertsOrRefuses) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(parseInt32(c.text), c.value) << '"' << c.text << '"';
    // No text in the table converts to 77, so getting 77 shows that the default was used.
    EXPECT_EQ(textToInt(c.text, 77), c.value.value_or(77));
}

// Leading spaces are skipped, but a trailing space or a tab is refused. Hex takes any 32-bit
// pattern, so 0XFFFFFFFF is -1, while the same value in decimal, 4294967295, is over the signed
// limit and refused. Leading zeros do not count towards the range, and a sign does not go with a
// hex prefix on either side.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseInt32Table,
    testing::Values(
        ParseCase{"0", 0}, ParseCase{"12", 12}, ParseCase{"   12", 12}, ParseCase{"+12", 12},
        ParseCase{"-1", -1}, ParseCase{"007", 7}, ParseCase{"2147483647", 2147483647},
        ParseCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
        ParseCase{"00000000000000000012", 12}, ParseCase{"$1F", 31}, ParseCase{"x10", 16},
        ParseCase{"X10", 16}, ParseCase{"0x7fffffff", 2147483647}, ParseCase{"0XFFFFFFFF", -1},
        ParseCase{"$000000000FF", 255},
        // Refused: the caller's default applies.
        ParseCase{"", std::nullopt}, ParseCase{"   ", std::nullopt}, ParseCase{"12 ", std::nullopt},
        ParseCase{"1 2", std::nullopt}, ParseCase{"\t12", std::nullopt},
        ParseCase{"abc", std::nullopt}, ParseCase{"-", std::nullopt},
        ParseCase{"+-1", std::nullopt}, ParseCase{"2147483648", std::nullopt},
        ParseCase{"-2147483649", std::nullopt}, ParseCase{"4294967295", std::nullopt},
        ParseCase{"99999999999999999999999", std::nullopt}, ParseCase{"$", std::nullopt},
        ParseCase{"0x", std::nullopt}, ParseCase{"$100000000", std::nullopt},
        ParseCase{"$-1", std::nullopt}, ParseCase{"-$1", std::nullopt},
        ParseCase{"0x1G", std::nullopt}, ParseCase{"1e3", std::nullopt}));

TEST(textToIntStrict, RaisesAConversionErrorNamingTheText) {
    EXPECT_EQ(textToIntStrict(" 42"), 42);
    try {
        (void)textToIntStrict("4x2");
        // Reached only if nothing was thrown; without it a call that accepted the text would pass.
        FAIL() << "no conversion error";
    } catch (const ConvertError& error) {
        EXPECT_STREQ(error.what(), "'4x2' is not a valid integer value");
    }
}

TEST(NumberText, FormsOfTheFieldsAndPanel) {
    EXPECT_EQ(unsignedText(0), "0");
    EXPECT_EQ(unsignedText(4294967295u), "4294967295");
    EXPECT_EQ(signedText(2147483647u), "2147483647");
    // The same 32 bits are read as signed: 2^31 shows as -2^31.
    EXPECT_EQ(signedText(2147483648u), "-2147483648");
    EXPECT_EQ(signedText(4294967295u), "-1");
    EXPECT_EQ(int64Text(250056737280), "250056737280");
    EXPECT_EQ(int64Text(-5), "-5");
    // Two digits and a space fill the array with no terminating zero, hence the explicit length 3
    // below.
    char hex[3];
    writeHexByte(0xA5, hex);
    EXPECT_EQ(std::string(hex, 3), "A5 ");
    writeHexByte(0x07, hex);
    EXPECT_EQ(std::string(hex, 3), "07 ");
}

// Sizes from 1024 up get one rounded decimal: 1474560 / 1048576 is 1.406, shown as 1.4. The
// largest value is one byte short of 16 EiB and rounds up to 16.0.
TEST(NumberText, SizesInBinaryUnits) {
    const struct {
        std::uint64_t bytes;
        const char* shown;
    } cases[] = {{0, "0 bytes"},
                 {1, "1 byte"},
                 {1023, "1023 bytes"},
                 {1024, "1.0 KiB"},
                 {1474560, "1.4 MiB"},
                 {4294967296, "4.0 GiB"},
                 {3000592982016, "2.7 TiB"},
                 {18446744073709551615u, "16.0 EiB"}};
    for (const auto& c : cases) EXPECT_EQ(binarySize(c.bytes), c.shown) << c.bytes;
}

}  // namespace
