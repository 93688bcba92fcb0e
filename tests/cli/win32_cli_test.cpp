// The Windows command line over a disk this user may not open: one line
// that says to run it as administrator, and the images beside it still read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/win32_device_api.h"
#include "tests/support/replayed_win32_calls.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Runs three command lines through runCli with replayed Win32 calls. Each must leave exactly one
// line on the error stream, even the drives listing, which still exits with 0 because a disk that
// can't be opened doesn't fail a listing.
TEST(Win32CliTest, ADiskThisUserMayNotOpenIsOneLineSayingToRunAsAdministrator) {
    ReplayedWin32Calls calls;
    calls.disks[L"\\\\.\\PhysicalDrive1"].openError = kErrorAccessDenied;
    ReplayedDisk image;
    // 63 sectors of 512 bytes, 32256 in all, zero except for the 55 AA that ends sector 0.
    image.bytes.assign(63 * 512, 0);
    image.bytes[510] = 0x55;
    image.bytes[511] = 0xAA;
    calls.disks[L"C:\\disk.img"] = image;
    // Stands in for the step that opens the drives: a new api per run, alive until the command
    // returns, over the one set of calls that the cases share.
    const WithDrives replayed = [&](const std::vector<std::string>& driveMap,
                                    const std::vector<std::string>&,
                                    const std::function<int(const MappedDrives&)>& command) {
        Win32DeviceApi api(driveMap, {nullptr, "sectorview-cli", &calls});
        return command(MappedDrives{api, api});
    };
    const struct {
        std::vector<std::string> args;
        bool succeeds;
    } cases[] = {
        {{"dump", "--lba", "0", "\\\\.\\PhysicalDrive1"}, false},
        {{"drives", "C:\\disk.img", "\\\\.\\PhysicalDrive1"}, true},
        {{"dump", "--drive", "1", "--lba", "0", "C:\\disk.img", "\\\\.\\PhysicalDrive1"}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        SCOPED_TRACE(args[0] + " " + args.back());
        // Goes in after the trace has used args[0]; from here on the subcommand is args[1].
        args.insert(args.begin(), "sectorview-cli");
        std::ostringstream out, err;
        const int status = runCli(args, replayed, {out, err, false, [] { return ENOSPC; }});
        EXPECT_EQ(status == 0, c.succeeds) << err.str();
        const std::string said = err.str();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_THAT(said, HasSubstr("run sectorview-cli as administrator"));
        EXPECT_THAT(said, Not(HasSubstr("sudo")));
        // The image beside the disk is listed.
        if (args[1] == "drives") {
            EXPECT_THAT(out.str(), HasSubstr("C:\\disk.img"));
        }
    }
}

}  // namespace
