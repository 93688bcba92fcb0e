// Patterns as the user types them: hex with wildcards, text in four
// encodings, and the reasons a pattern is refused.
#include "disk/find_pattern.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;
using K = PatternByte;

TEST(FindPatternTest, HexPatternsReadAsBytesAndWildcards) {
    const struct {
        const char* hex;
        std::vector<std::uint8_t> bytes;
        std::vector<K> kinds;
    } cases[] = {
        {"45 46 49 20 50 41 52 54",
         {0x45, 0x46, 0x49, 0x20, 0x50, 0x41, 0x52, 0x54},
         std::vector<K>(8, K::Exact)},
        {"55aa", {0x55, 0xAA}, {K::Exact, K::Exact}},
        {"55:AA", {0x55, 0xAA}, {K::Exact, K::Exact}},
        {"55,aa", {0x55, 0xAA}, {K::Exact, K::Exact}},
        {"ff D8 ?? e0", {0xFF, 0xD8, 0, 0xE0}, {K::Exact, K::Exact, K::Any, K::Exact}},
        {" 00 ", {0}, {K::Exact}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        const Result<FindPattern> parsed = parseHexPattern(c.hex);
        // Stops at a refused pattern, printing its reason, because the lines below reach into the
        // parsed value.
        ASSERT_TRUE(parsed) << parsed.reason();
        EXPECT_EQ(parsed->bytes, c.bytes);
        EXPECT_EQ(parsed->kinds, c.kinds);
    }
}

// Which reason is given depends on where the unpaired digit stands. "55 A" and "5 5A" both hold
// three digits, but the first runs out at the end of the text, while in the second a separator
// follows the 5 and that digit is named.
TEST(FindPatternTest, BadHexPatternsSayWhy) {
    const struct {
        const char* hex;
        const char* why;
    } cases[] = {
        {"55 A", "an odd number of hex digits"},
        {"5 5A", "a lone digit '5'"},
        {"5:5A", "a lone digit '5'"},
        {"55-AA", "'-' is no hex digit"},
        {"", "the pattern is empty"},
        {"   ", "the pattern is empty"},
        {"55 GG", "'G' is no hex digit"},
        {"5? AA", "half a wildcard"},
        {"?? ??", "wildcards only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        const Result<FindPattern> parsed = parseHexPattern(c.hex);
        EXPECT_FALSE(parsed);
        // Matches a fragment, so the wording around it may change without breaking the table.
        EXPECT_THAT(parsed.reason(), HasSubstr(c.why));
    }
}

// Case is not ignored here, so 'N' keeps its capital. 中 is U+4E2D, which little-endian order
// stores as 2D 4E.
TEST(FindPatternTest, TextIsEncodedAsItIsStored) {
    const struct {
        const char* text;
        TextEncoding encoding;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"NTFS", TextEncoding::Utf8, {'N', 'T', 'F', 'S'}},
        {"NTFS", TextEncoding::Utf16Le, {'N', 0, 'T', 0, 'F', 0, 'S', 0}},
        {"中文", TextEncoding::Gbk, {0xD6, 0xD0, 0xCE, 0xC4}},
        {"中文", TextEncoding::Utf8, {0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87}},
        {"中", TextEncoding::Utf16Le, {0x2D, 0x4E}},
        {"é", TextEncoding::Latin1, {0xE9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<FindPattern> encoded = encodeTextPattern(c.text, c.encoding, false);
        ASSERT_TRUE(encoded) << encoded.reason();
        EXPECT_EQ(encoded->bytes, c.bytes);
    }
}

// Only ASCII letters fold: the trail byte 0x41 ('A') of a GBK character
// stays exact.
TEST(FindPatternTest, IgnoringCaseFoldsTheTextsOwnAsciiLettersOnly) {
    // A folded letter is stored in lower case and marked Letter. The zero high bytes and the digit
    // stay Exact, so the kinds alternate only as far as the letters go.
    const Result<FindPattern> utf16 = encodeTextPattern("Ab1", TextEncoding::Utf16Le, true);
    ASSERT_TRUE(utf16);
    EXPECT_EQ(utf16->bytes, (std::vector<std::uint8_t>{'a', 0, 'b', 0, '1', 0}));
    EXPECT_EQ(utf16->kinds,
              (std::vector<K>{K::Letter, K::Exact, K::Letter, K::Exact, K::Exact, K::Exact}));

    // Folding after encoding would turn 81 41 into 81 61, a different character.
    const Result<FindPattern> gbk = encodeTextPattern("丄", TextEncoding::Gbk, true);  // 81 41
    ASSERT_TRUE(gbk);
    EXPECT_EQ(gbk->bytes, (std::vector<std::uint8_t>{0x81, 0x41}));
    EXPECT_EQ(gbk->kinds, (std::vector<K>{K::Exact, K::Exact}));
}

TEST(FindPatternTest, TextThatCannotBeEncodedSaysWhy) {
    EXPECT_THAT(encodeTextPattern("中", TextEncoding::Latin1, false).reason(),
                HasSubstr("cannot be encoded in Latin-1: it has no '中'"));
    // U+1F600, four bytes in UTF-8.
    EXPECT_THAT(encodeTextPattern("\xF0\x9F\x98\x80", TextEncoding::Gbk, false).reason(),
                HasSubstr("cannot be encoded in GBK"));
    EXPECT_THAT(encodeTextPattern("", TextEncoding::Utf8, false).reason(), HasSubstr("empty"));
    // FF occurs in no UTF-8 text, so the input is checked even when the target is UTF-8 itself.
    EXPECT_THAT(encodeTextPattern("a\xFF", TextEncoding::Utf8, false).reason(),
                HasSubstr("no valid UTF-8"));
}

TEST(FindPatternTest, EncodingsAreNamedAsUsersWriteThem) {
    EXPECT_EQ(encodingNamed("UTF-16LE"), TextEncoding::Utf16Le);
    EXPECT_EQ(encodingNamed("gbk"), TextEncoding::Gbk);
    EXPECT_EQ(encodingNamed("Latin1"), TextEncoding::Latin1);
    EXPECT_EQ(encodingNamed("utf8"), TextEncoding::Utf8);
    // An unknown name yields no encoding instead of falling back to a default.
    EXPECT_EQ(encodingNamed("ebcdic"), std::nullopt);
}

}  // namespace
