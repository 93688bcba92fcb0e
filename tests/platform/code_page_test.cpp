#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

// One descriptor for many texts converts each as if alone: a text cut after
// a lead byte leaves nothing behind for the next.
TEST(GbkToUtf8, OneDescriptorConvertsEachTextAsIfAlone) {
    GbkToUtf8 convert;
    for (const char* gbk : {"\xD6\xF9\xC3", "\xE6\xBA\xC5\x3A", "LBA 63", "", "\xD6\xF9",
                            "\xC3"
                            "AB",
                            "\xFF\x41", "\x81\x7F\xD6\xF9 9", "\x80\xD6\xF9\xC3",
                            "\xD6\xF9\xC3\xE6\xBA\xC5:    1234", "\xD6\xF9\xFF\xC3\xE6"}) {
        EXPECT_EQ(convert(gbk), gbkToUtf8(gbk)) << gbk;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CodePageTest,
    ::testing::Values(CodePageCase{"CylinderLabel", "\xD6\xF9\xC3\xE6\xBA\xC5\x3A", "柱面号:"},
                      CodePageCase{"Ascii", "LBA 63", "LBA 63"}, CodePageCase{"Empty", "", ""},
                      CodePageCase{"InvalidByteInside", "\xD6\xF9\xFF\xC3\xE6\xBA\xC5",
                                   "柱\uFFFD面号"},
                      CodePageCase{"LeadByteAtTheEnd", "\xD6\xF9\xC3", "柱\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
