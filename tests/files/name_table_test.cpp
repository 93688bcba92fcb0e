/*
 * Feeds a name table the names a depth-first walk would meet, then asks it for the full paths of
 * each address. Names are added in walk order, the table is finished, and only then is it asked.
 * One set of cases pins down awkward walks such as hard links, deleted folders and names that are
 * too long, while a separate test adds hundreds of names to check that each leaf comes back
 * intact.
 */
#include "files/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One name as a depth-first walk says it: its folder's path, its leaf.
struct Met {
    // Relative to the root, without a leading slash but with a trailing one: empty for the root
    // itself, a/b/ for a nested folder. Answers put the leading slash back.
    std::string folderPath;
    std::string leaf;
    std::uint64_t address;
    bool deleted;
    bool folder;
};

// Empty paths mean the address must be unknown to the table.
struct Asked {
    std::uint64_t address;
    std::vector<std::string> paths;  // a trailing '~' marks a deleted name
};

struct NameCase {
    const char* what;
    std::vector<Met> walk;
    std::vector<Asked> asked;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NameCase; a failing case is then shown by its description.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.what;
}

class NameTableTest : public testing::TestWithParam<NameCase> {};

TEST_P(NameTableTest, EachAddressGetsTheWalksPaths) {
    NameTable table;
    // The order of the adds is part of the input: two folders may share the path d/, and a file
    // belongs to the one met last before it.
    for (const Met& m : GetParam().walk)
        table.add(m.folderPath, m.leaf, m.address, m.deleted, m.folder);
    table.finish();
    for (const Asked& a : GetParam().asked) {
        std::vector<std::string> said;
        for (const FileName& name : table.namesOf(a.address))
            said.push_back(name.path + (name.deleted ? "~" : ""));
        // Compares whole vectors, so the order of the paths counts as well as their text.
        EXPECT_EQ(said, a.paths) << "address " << a.address;
        EXPECT_EQ(table.names(a.address), !a.paths.empty());
    }
}

// The tilde follows a name's own deleted flag, not its folder's: /gone/f is unmarked though gone
// is deleted. In the last case address 0 is asked too, since 2^48 cut to its low 48 bits would be
// 0.
INSTANTIATE_TEST_SUITE_P(
    Walks, NameTableTest,
    testing::Values(
        NameCase{"nested folders",
                 {{"", "a", 10, false, true},
                  {"a/", "b", 11, false, true},
                  {"a/b/", "f", 12, false, false},
                  {"", "g", 13, false, false}},
                 {{10, {"/a"}}, {11, {"/a/b"}}, {12, {"/a/b/f"}}, {13, {"/g"}}, {99, {}}}},
        NameCase{"hard links and deleted names all answered in the walk's order",
                 {{"", "a", 10, false, true},
                  {"a/", "x", 20, false, false},
                  {"", "b", 11, false, true},
                  {"b/", "y", 20, false, false},
                  {"b/", "old", 20, true, false}},
                 {{20, {"/a/x", "/b/y", "/b/old~"}}}},
        NameCase{"a folder walked under two names gives its files both paths",
                 {{"", "d", 10, false, true},
                  {"d/", "f", 12, false, false},
                  {"", "gone", 10, true, true},
                  {"gone/", "f", 12, false, false}},
                 {{10, {"/d", "/gone~"}}, {12, {"/d/f", "/gone/f"}}}},
        NameCase{"a deleted and a living name alike in one folder each keep their files",
                 {{"", "d", 10, true, true},
                  {"d/", "old", 30, true, false},
                  {"", "d", 11, false, true},
                  {"d/", "new", 31, false, false}},
                 {{30, {"/d/old~"}}, {31, {"/d/new"}}}},
        NameCase{"a path no folder explains is kept whole",
                 {{"", "a", 10, false, true},
                  {"a/", "sl/ash", 11, false, true},
                  {"a/sl/ash/", "f", 12, false, false},
                  {"nowhere/", "g", 13, false, false}},
                 {{12, {"/a/sl/ash/f"}}, {13, {"/nowhere/g"}}}},
        NameCase{"a leaf past what any file system names is cut",
                 {{"", std::string(40000, 'x'), 10, false, false}, {"", "after", 11, false, false}},
                 {{10, {"/" + std::string(32767, 'x')}}, {11, {"/after"}}}},
        NameCase{"an address past 48 bits is not named",
                 {{"", "far", std::uint64_t{1} << 48, false, false}},
                 {{std::uint64_t{1} << 48, {}}, {0, {}}}}));

// Leaves are found from a start kept for every 64 entries: names of every
// length on both sides of those starts, in folders across them, keep their
// own leaves.
TEST(NameTableLeaves, ManyNamesOfEveryLengthKeepTheirLeaves) {
    NameTable table;
    std::vector<std::string> paths;
    std::string folder;
    for (std::uint64_t i = 0; i < 300; ++i) {
        // The number keeps leaves unique and the tail varies their length from 0 to 22 extra
        // letters: 25 gives 25nn.
        const std::string leaf = std::to_string(i) + std::string(i % 23, 'n');
        // A new folder every 50 names keeps folders out of step with the 64-entry starts: the
        // start at 64 falls among the files of the folder added at 50.
        if (i % 50 == 0) {
            table.add("", leaf, i, false, true);
            folder = leaf + "/";
            paths.push_back("/" + leaf);
        } else {
            table.add(folder, leaf, i, false, false);
            paths.push_back("/" + folder + leaf);
        }
    }
    table.finish();
    for (std::uint64_t i = 0; i < 300; ++i) {
        const std::vector<FileName> names = table.namesOf(i);
        // Checked before front() is called, which needs at least one name.
        ASSERT_EQ(names.size(), 1U) << i;
        EXPECT_EQ(names.front().path, paths[i]);
    }
}

}  // namespace
