#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/code_page.h"

namespace {

struct CodePageCase {
    const char* name;
    std::string gbk;
    std::string utf8;
    std::u16string utf16;
    bool roundTrips;  // whether utf8ToGbk gives the GBK bytes back
};

void PrintTo(const CodePageCase& text, std::ostream* out) {
    *out << text.name;
}

class CodePageTest : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageTest, ConvertsGbkToUtf8AndUtf16) {
    EXPECT_EQ(gbkToUtf8(GetParam().gbk), GetParam().utf8);
    EXPECT_EQ(gbkToUtf16(GetParam().gbk), GetParam().utf16);
    if (GetParam().roundTrips) {
        EXPECT_EQ(utf8ToGbk(GetParam().utf8), GetParam().gbk);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CodePageTest,
    ::testing::Values(
        CodePageCase{"CylinderLabel", "\xD6\xF9\xC3\xE6\xBA\xC5\x3A", "柱面号:", u"柱面号:", true},
        CodePageCase{"Ascii", "LBA 63", "LBA 63", u"LBA 63", true},
        CodePageCase{"Empty", "", "", u"", true},
        CodePageCase{"InvalidByteInside", "\xD6\xF9\xFF\xC3\xE6\xBA\xC5", "柱\uFFFD面号",
                     u"柱\uFFFD面号", false},
        CodePageCase{"LeadByteAtTheEnd", "\xD6\xF9\xC3", "柱\uFFFD", u"柱\uFFFD", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
