// GNU ddrescue's mapfile: what the scan writes reads back as written, and a
// map that cannot be used is refused naming its line.
#include "platform/media/rescue_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Spans [0x1000, 0x3000) and [0x4000, 0x8000) of 64 KiB were tried.
TEST(RescueMap, WhatIsWrittenReadsBack) {
    const std::string map = formatRescueMap(
        0x10000, {{0x1000, 0x3000}, {0x4000, 0x8000}},
        {{0x2000, 0x200, "Input/output error"}, {0x2200, 0x200, "other"}, {0x7E00, 0x400, "x"}},
        "a test");
    std::vector<RescueArea> areas;
    RescueMapError error;
    ASSERT_TRUE(parseRescueMap(map, 0x10000, areas, error)) << error.line << ": " << error.message;
    // Runs that follow on join; one reaching past a tried span is cut at its end.
    const std::vector<RescueArea> expected{
        {0x0, 0x1000, '?'},    {0x1000, 0x1000, '+'}, {0x2000, 0x400, '-'}, {0x2400, 0xC00, '+'},
        {0x3000, 0x1000, '?'}, {0x4000, 0x3E00, '+'}, {0x7E00, 0x200, '-'}, {0x8000, 0x8000, '?'}};
    EXPECT_EQ(areas, expected) << map;
}

TEST(RescueMap, AMapThatCannotBeUsedIsRefusedWithItsLine) {
    const struct {
        const char* text;
        std::size_t line;
        const char* says;
    } cases[] = {
        {"# comment\n0x0 +\n0x0 0x800 +\n0x800 0x800 -\n", 0, ""},  // good, covers 4 KiB
        {"0 + 1\n0 1024 +\n1024 3072 ?  # trailing comment\n", 0, ""},
        {"0x0 +\n0x0 0x800 +\n0x900 0x700 -\n", 3, "does not start where"},
        {"0x0 +\n0x0 0x800 +\n0x800 0x400 -\n", 3, "before the end of the image"},
        {"0x0 +\n0x0 0x800 x\n", 2, "STATUS one of"},
        {"0x0 +\nzero 0x800 +\n", 2, "'zero' is not a position"},
        {"0x0 0x1000 +\n", 1, "the status line"},
        {"0x0 +\n0x0 0x0 +\n", 2, "size is 0"},
        {"", 1, "before the end of the image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<RescueArea> areas;
        RescueMapError error;
        const bool ok = parseRescueMap(c.text, 4096, areas, error);
        EXPECT_EQ(ok, c.line == 0);
        if (ok) continue;
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
    }
}

}  // namespace
