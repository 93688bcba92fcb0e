#include "platform/access_hint.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_files.h"

namespace {

namespace fs = std::filesystem;

TEST(accessHint, NamesTheGroupOnlyWhenJoiningItWouldHelp) {
    const struct {
        const char* group;
        bool groupMayRead;
        const char* hint;
    } cases[] = {
        {"disk", true,
         "run it with sudo, or as a member of the group 'disk' (sudo usermod -aG disk \"$USER\", "
         "then log in again)"},
        {"disk", false, "run it with sudo"},  // members could not read it either
        {"root", true, "run it with sudo"},
        {"", true, "run it with sudo"},  // a group without a name
    };
    for (const auto& c : cases)
        EXPECT_EQ(accessHint(c.group, c.groupMayRead), c.hint) << c.group << c.groupMayRead;
}

TEST(accessHint, ReadsTheGroupAndModeOfTheNode) {
    EXPECT_EQ(accessHintFor("/nonexistent/sectorview"), "run it with sudo");

    // A node as whole disks have them on Debian: group disk, readable by it.
    const group* disk = getgrnam("disk");
    if (!disk) GTEST_SKIP() << "no group disk here";
    test_files::TempDir dir;
    const std::string node = dir / "node";
    std::ofstream(node).put('\0');
    if (chown(node.c_str(), static_cast<uid_t>(-1), disk->gr_gid) != 0)
        GTEST_SKIP() << "cannot give a file to the group disk";
    fs::permissions(node, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_NE(accessHintFor(node).find("the group 'disk'"), std::string::npos);
    fs::permissions(node, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(accessHintFor(node), "run it with sudo");
}

}  // namespace
