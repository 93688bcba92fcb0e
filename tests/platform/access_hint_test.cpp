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

// Root refused has nothing to gain from sudo or a group: the hint says what
// stands above the file's mode, whatever the node's group.
TEST(accessHint, TellsRootThatTheDeviceRefusesEvenRoot) {
    for (const char* group : {"disk", "root", ""}) {
        const std::string hint = accessHint(group, true, Asker::Root);
        EXPECT_NE(hint.find("refuses even root"), std::string::npos) << hint;
        EXPECT_NE(hint.find("container"), std::string::npos) << hint;
        EXPECT_EQ(hint.find("sudo"), std::string::npos) << hint;
        EXPECT_EQ(hint.find("group '"), std::string::npos) << hint;
    }
}

TEST(accessHint, ReadsTheGroupAndModeOfTheNode) {
    EXPECT_EQ(accessHintFor("/nonexistent/sectorview", Asker::User), "run it with sudo");
    EXPECT_EQ(accessHintFor("/nonexistent/sectorview"),
              accessHint("", false, geteuid() == 0 ? Asker::Root : Asker::User));

    // A node as whole disks have them on Debian: group disk, readable by it.
    const group* disk = getgrnam("disk");
    if (!disk) GTEST_SKIP() << "no group disk here";
    test_files::TempDir dir;
    const std::string node = dir / "node";
    std::ofstream(node).put('\0');
    if (chown(node.c_str(), static_cast<uid_t>(-1), disk->gr_gid) != 0)
        GTEST_SKIP() << "cannot give a file to the group disk";
    fs::permissions(node, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_NE(accessHintFor(node, Asker::User).find("the group 'disk'"), std::string::npos);
    EXPECT_EQ(accessHintFor(node, Asker::Root), accessHint("disk", true, Asker::Root));
    fs::permissions(node, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(accessHintFor(node, Asker::User), "run it with sudo");
}

}  // namespace
