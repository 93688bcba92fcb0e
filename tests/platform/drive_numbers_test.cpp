// The drive numbers as disks come and go, the same on Linux and Windows: a
// table of came/went sequences and the drive list each leaves.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/drive_numbers.h"

namespace {

constexpr auto kCame = DiskChange::Kind::Came;
constexpr auto kWent = DiskChange::Kind::Went;

// One row of the expected list. Its index is the drive number, and the defaulted comparison lets
// two whole lists be compared at once.
struct ListedDrive {
    std::string path;
    bool gone;
    bool operator==(const ListedDrive&) const = default;
};

struct Sequence {
    const char* name;
    std::vector<std::string> atStart;
    std::vector<DiskChange> changes;
    std::vector<ListedDrive> list;  // what the drives are afterwards
    int steps;                      // how many changes changed the list
};

// GoogleTest prints list elements with this operator when a comparison fails, so a gone drive
// shows as "/dev/sda (gone)".
std::ostream& operator<<(std::ostream& out, const ListedDrive& drive) {
    return out << drive.path << (drive.gone ? " (gone)" : "");
}

// In BackUnderItsOldNumber sda goes but keeps number 0, so sdc takes 2 and sda returns to 0: three
// steps. In NoNumberLeft d takes number 3, the last one; e gets none, so its coming and its going
// both leave the list alone, and one step remains.
const Sequence kSequences[] = {
    {"FirstFreeNumber",
     {"/dev/sda"},
     {{kCame, "/dev/sdb"}},
     {{"/dev/sda", false}, {"/dev/sdb", false}},
     1},
    {"ListedDiskThatChangedStays", {"/dev/sda"}, {{kCame, "/dev/sda"}}, {{"/dev/sda", false}}, 0},
    {"GoneKeepsItsPlace",
     {"/dev/sda", "/dev/sdb"},
     {{kWent, "/dev/sda"}},
     {{"/dev/sda", true}, {"/dev/sdb", false}},
     1},
    {"GoneTwiceIsOneStep",
     {"/dev/sda"},
     {{kWent, "/dev/sda"}, {kWent, "/dev/sda"}},
     {{"/dev/sda", true}},
     1},
    {"UnknownDiskGoingChangesNothing",
     {"/dev/sda"},
     {{kWent, "/dev/sdz"}},
     {{"/dev/sda", false}},
     0},
    {"BackUnderItsOldNumber",
     {"/dev/sda", "/dev/sdb"},
     {{kWent, "/dev/sda"}, {kCame, "/dev/sdc"}, {kCame, "/dev/sda"}},
     {{"/dev/sda", false}, {"/dev/sdb", false}, {"/dev/sdc", false}},
     3},
    {"AGoneNumberIsNotFree",
     {"\\\\.\\PhysicalDrive0"},
     {{kWent, "\\\\.\\PhysicalDrive0"}, {kCame, "\\\\.\\PhysicalDrive1"}},
     {{"\\\\.\\PhysicalDrive0", true}, {"\\\\.\\PhysicalDrive1", false}},
     2},
    {"NoNumberLeft",
     {"a", "b", "c"},
     {{kCame, "d"}, {kCame, "e"}, {kWent, "e"}},
     {{"a", false}, {"b", false}, {"c", false}, {"d", false}},
     1},
    {"StartsEmpty", {}, {{kCame, "/dev/loop0"}, {kWent, "/dev/loop0"}}, {{"/dev/loop0", true}}, 2},
};

class DriveNumbersTest : public testing::TestWithParam<Sequence> {};

TEST_P(DriveNumbersTest, LeavesTheDriveList) {
    const Sequence& sequence = GetParam();
    DriveNumbers numbers(sequence.atStart);
    int steps = 0;
    for (const DiskChange& change : sequence.changes) {
        const std::optional<DriveStep> step = numbers.follow(change);
        // An empty result means the change left the list as it was, so it is not counted.
        if (!step) continue;
        ++steps;
        // A step names the drive that now has the disk's path.
        ASSERT_LT(step->drive, numbers.paths().size());
        // This holds for Gone steps too, because a gone disk's path stays in its place in paths().
        EXPECT_EQ(numbers.paths()[step->drive], change.devicePath);
        EXPECT_EQ(step->path, change.devicePath);
        EXPECT_EQ(step->kind == DriveStep::Kind::Gone, change.kind == kWent);
    }
    // The list is rebuilt after the last change, so it shows the outcome and not the states
    // between.
    std::vector<ListedDrive> list;
    for (std::size_t n = 0; n < numbers.paths().size(); ++n)
        list.push_back({numbers.paths()[n], numbers.isGone(n)});
    EXPECT_EQ(list, sequence.list);
    EXPECT_EQ(steps, sequence.steps);
}

// The name becomes part of the test's name, so each must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Sequences, DriveNumbersTest, testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks the steps themselves, number included: sda comes back as Listed at 0, not at the next
// number, 2.
TEST(DriveNumbers, ANewDiskTakesTheNextNumberAndOneBackItsOwn) {
    DriveNumbers numbers({"/dev/sda"});
    EXPECT_EQ(numbers.follow({kCame, "/dev/sdb"}),
              (DriveStep{DriveStep::Kind::Listed, 1, "/dev/sdb"}));
    EXPECT_EQ(numbers.follow({kWent, "/dev/sda"}),
              (DriveStep{DriveStep::Kind::Gone, 0, "/dev/sda"}));
    EXPECT_EQ(numbers.follow({kCame, "/dev/sda"}),
              (DriveStep{DriveStep::Kind::Listed, 0, "/dev/sda"}));
}

}  // namespace
