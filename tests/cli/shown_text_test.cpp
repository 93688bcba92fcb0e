// What the command line shows of text it did not write: file names and
// reasons with their control characters escaped as `ls -b` does, so they
// neither split a line nor reach the terminal raw.
#include "cli/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownText, EscapesControlCharactersAsLsDoes) {
    const struct {
        std::string path, shown;
    } cases[] = {
        {"/images/disk.img", "/images/disk.img"},
        {"new\nline.img", "new\\nline.img"},
        {"a\tb\rc\ad\be\vf\fg", "a\\tb\\rc\\ad\\be\\vf\\fg"},
        {"\033[31mred.img", "\\033[31mred.img"},
        {std::string("nul\0x", 5), "nul\\000x"},
        {"del\x7f.img", "del\\177.img"},
        {"back\\slash", "back\\\\slash"},
        {"\xC4\xE3 \xE5\x90\x8D.img", "\xC4\xE3 \xE5\x90\x8D.img"},  // other encodings as they are
    };
    for (const auto& c : cases) EXPECT_EQ(shownPath(c.path), c.shown) << c.shown;
}

TEST(ShownText, ReasonsAreEscapedAndInTheCharsetTaken) {
    useCharset("GBK");
    EXPECT_EQ(shownReason("cannot open a\nb \u2014 run it"), "cannot open a\\nb \xA1\xAA run it");
    EXPECT_EQ(ownText("\u8B66\u544A"), "\xBE\xAF\xB8\xE6");  // 警告
    useCharset("UTF-8");
    EXPECT_EQ(shownReason("a\\b \u2014"), "a\\b \u2014");  // a reason's backslash stays single
}

}  // namespace
