// What the command line shows of text it did not write: file names and
// reasons with their control characters escaped as `ls -b` does, so they
// neither split a line nor reach the terminal raw.
#include "cli/shown_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "disk/result_line.h"

namespace {

TEST(ShownText, EscapesControlCharactersAsLsDoes) {
    // A backslash is doubled only where it is no separator: on Windows a
    // path shows as typed.
    const struct {
        std::string path, onPosix, onWindows;
    } cases[] = {
        {"/images/disk.img", "/images/disk.img", "/images/disk.img"},
        {"new\nline.img", "new\\nline.img", "new\\nline.img"},
        {"a\tb\rc\ad\be\vf\fg", "a\\tb\\rc\\ad\\be\\vf\\fg", "a\\tb\\rc\\ad\\be\\vf\\fg"},
        {"\033[31mred.img", "\\033[31mred.img", "\\033[31mred.img"},
        {std::string("nul\0x", 5), "nul\\000x", "nul\\000x"},
        {"del\x7f.img", "del\\177.img", "del\\177.img"},
        {"back\\slash", "back\\\\slash", "back\\slash"},
        {"C:\\x.img", "C:\\\\x.img", "C:\\x.img"},
        {"\\\\.\\PhysicalDrive0", "\\\\\\\\.\\\\PhysicalDrive0", "\\\\.\\PhysicalDrive0"},
        {"D:\\a\nb", "D:\\\\a\\nb", "D:\\a\\nb"},
        // other encodings as they are
        {"\xC4\xE3 \xE5\x90\x8D.img", "\xC4\xE3 \xE5\x90\x8D.img", "\xC4\xE3 \xE5\x90\x8D.img"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownPathOn(c.path, PathSystem::Posix), c.onPosix) << c.onPosix;
        EXPECT_EQ(shownPathOn(c.path, PathSystem::Windows), c.onWindows) << c.onWindows;
        EXPECT_EQ(shownPath(c.path),
                  kThisPathSystem == PathSystem::Windows ? c.onWindows : c.onPosix);
    }
}

TEST(ShownText, ReasonsAreEscapedAndInTheCharsetTaken) {
    useCharset("GBK");
    EXPECT_EQ(shownReason("cannot open a\nb \u2014 run it"), "cannot open a\\nb \xA1\xAA run it");
    EXPECT_EQ(ownText("\u8B66\u544A"), "\xBE\xAF\xB8\xE6");  // 警告
    useCharset("UTF-8");
    EXPECT_EQ(shownReason("a\\b \u2014"), "a\\b \u2014");  // a reason's backslash stays single
}

// A scan's lines are made in the locale's charset from their numbers: each
// must be the window's GBK line converted, in every charset, at every width.
TEST(ShownText, AHitsLineMadeFromItsNumbersIsTheWindowsLineConverted) {
    const struct {
        std::uint32_t cylinder, head, sector;
    } hits[] = {{0, 0, 1},
                {12, 254, 63},
                {99999999, 99999, 99999},
                {123456789, 100000, 7},
                {0x80000000u, 0, 1},
                {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const char* charset : {"UTF-8", "GBK", "GB18030", "ISO-8859-1", "ASCII"}) {
        useCharset(charset);
        for (const auto& hit : hits) {
            std::string line = "before ";
            appendResultLine(line, hit.cylinder, hit.head, hit.sector);
            EXPECT_EQ(line, "before " + resultLineText(
                                            FormatResultLine(hit.cylinder, hit.head, hit.sector)))
                << charset << ' ' << hit.cylinder;
        }
    }
    useCharset("UTF-8");
}

}  // namespace
