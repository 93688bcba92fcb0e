#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/code_page.h"

namespace {

struct CodePageCase {
    const char* name;
    std::string gbk;
    std::string utf8;
};

void PrintTo(const CodePageCase& text, std::ostream* out) {
    *out << text.name;
}

class CodePageTest : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageTest, ConvertsGbkToUtf8) {
    EXPECT_EQ(gbkToUtf8(GetParam().gbk), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CodePageTest,
    ::testing::Values(CodePageCase{"CylinderLabel", "\xD6\xF9\xC3\xE6\xBA\xC5\x3A", "柱面号:"},
                      CodePageCase{"Ascii", "LBA 63", "LBA 63"}, CodePageCase{"Empty", "", ""},
                      CodePageCase{"InvalidByteInside", "\xD6\xF9\xFF\xC3\xE6\xBA\xC5",
                                   "柱\uFFFD面号"},
                      CodePageCase{"LeadByteAtTheEnd", "\xD6\xF9\xC3", "柱\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CharsetCase {
    const char* name;
    std::string utf8;
    const char* charset;
    std::string shown;
};

void PrintTo(const CharsetCase& text, std::ostream* out) {
    *out << text.name;
}

class CharsetTest : public ::testing::TestWithParam<CharsetCase> {};

// The command line's own text in the terminal's character set: what a
// charset lacks becomes '?', one for each character, and bytes that are no
// UTF-8 (a file name in another encoding) pass as they are.
TEST_P(CharsetTest, ConvertsUtf8ToTheCharset) {
    EXPECT_EQ(utf8ToCharset(GetParam().utf8, GetParam().charset), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CharsetTest,
    ::testing::Values(
        CharsetCase{"Gbk", "柱面号:", "GBK", "\xD6\xF9\xC3\xE6\xBA\xC5\x3A"},
        CharsetCase{"Gb18030", "柱面号", "GB18030", "\xD6\xF9\xC3\xE6\xBA\xC5"},
        CharsetCase{"EmDashInGbk", "a \u2014 b", "GBK", "a \xA1\xAA b"},
        CharsetCase{"Utf8AsItIs", "柱面号 \xFF", "UTF-8", "柱面号 \xFF"},
        CharsetCase{"LackedCharactersAreQuestionMarks", "柱 \u2014 é", "ISO-8859-1", "? ? \xE9"},
        CharsetCase{"NoUtf8PassesAsItIs", "\xC4\xE3.img \xE6\xBA", "GBK", "\xC4\xE3.img \xE6\xBA"},
        CharsetCase{"UnknownCharsetLeavesTheText", "柱", "NO-SUCH-CHARSET", "柱"}),
    [](const auto& info) { return std::string(info.param.name); });

// A result line, made in GBK, keeps its bytes on a GBK terminal and reads
// the same elsewhere.
TEST(CharsetTest, ResultLinesKeepTheirBytesOnAGbkTerminal) {
    const std::string line = "\xD6\xF9\xC3\xE6\xBA\xC5:       0";
    EXPECT_EQ(gbkToCharset(line, "GBK"), line);
    EXPECT_EQ(gbkToCharset(line, "gb18030"), line);
    EXPECT_EQ(gbkToCharset(line, "UTF-8"), "柱面号:       0");
}

// GPT partition names and exFAT and NTFS labels: always valid UTF-8, so a
// damaged name can still go into JSON.
TEST(Utf16LeTest, DecodesUpToTheFirstNul) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string utf8;
    } cases[] = {
        {"ASCII", {'E', 0, 'F', 0, 'I', 0}, "EFI"},
        {"stops at NUL", {'a', 0, 0, 0, 'b', 0}, "a"},
        {"two and three UTF-8 bytes", {0xE9, 0x00, 0x2D, 0x4E}, "\xC3\xA9\xE4\xB8\xAD"},
        {"a surrogate pair", {0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
        {"a lone high surrogate", {0x3D, 0xD8, 'x', 0}, "\xEF\xBF\xBDx"},
        {"a lone low surrogate", {0x00, 0xDE}, "\xEF\xBF\xBD"},
        {"a high surrogate last", {'a', 0, 0x3D, 0xD8}, "a\xEF\xBF\xBD"},
        {"an odd last byte left out", {'a', 0, 'b'}, "a"},
        {"nothing", {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(utf16LeToUtf8(c.bytes), c.utf8) << c.what;
}

}  // namespace
