#include "disk/result_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ParseCase {
    const char* what;
    std::string line;
    Chs expected;
};

std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
    return out << c.what;
}

// The line of a hit with the bytes from the 1-based position start replaced.
std::string Overwrite(std::string line, std::size_t start, const std::string& bytes) {
    return line.replace(start - 1, bytes.size(), bytes);
}

class ParseResultLineTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseResultLineTest, ReadsTheThreeColumns) {
    const ParseCase& c = GetParam();
    const Chs got = ParseResultLine(c.line);
    EXPECT_EQ(got.cylinder, c.expected.cylinder);
    EXPECT_EQ(got.head, c.expected.head);
    EXPECT_EQ(got.sector, c.expected.sector);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseResultLineTest,
    testing::Values(
        ParseCase{"a hit", FormatResultLine(1234, 5, 63), {1234, 5, 63}},
        ParseCase{"the first sector", FormatResultLine(0, 0, 1), {0, 0, 1}},
        ParseCase{
            "every field full", FormatResultLine(99999999, 99999, 99999), {99999999, 99999, 99999}},
        // "%ld" shows 2^32 - 1 as -1, which converts back to the same bits.
        ParseCase{
            "a cylinder of 2^32 - 1", FormatResultLine(0xFFFFFFFFu, 1, 2), {0xFFFFFFFFu, 1, 2}},
        // A ninth digit pushes the later columns one byte right: the columns
        // are fixed, so the head and sector pieces start on a colon.
        ParseCase{
            "a cylinder wider than its field", FormatResultLine(123456789, 1, 2), {12345678, 0, 0}},
        ParseCase{"an empty line", "", {0, 0, 0}},
        ParseCase{"cut before the head", FormatResultLine(7, 8, 9).substr(0, 24), {7, 0, 0}},
        ParseCase{
            "cut inside the sector", FormatResultLine(7, 8, 12345).substr(0, 41), {7, 8, 123}},
        ParseCase{"hexadecimal", Overwrite(FormatResultLine(0, 0, 1), 8, "     $1F"), {31, 0, 1}},
        ParseCase{"letters", Overwrite(FormatResultLine(3, 4, 5), 25, "  4x5"), {3, 0, 5}},
        ParseCase{
            "a trailing space", Overwrite(FormatResultLine(3, 4, 5), 39, "   5 "), {3, 4, 0}}));

}  // namespace
