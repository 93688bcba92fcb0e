// sectorview-cli run in-process over in-memory drives: the parser, each
// command and what it prints, by one table of command lines.
#include "cli/cli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/progress_bar.h"
#include "disk/hex_row.h"
#include "platform/device_path.h"
#include "platform/faulty_device_api.h"
#include "tests/cli/press_ctrl_c.h"
#include "tests/support/fake_device_api.h"
#include "tests/support/temp_files.h"
#include "version.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// What one in-process run leaves behind: the exit status and the text of both streams, kept apart
// so that a test can check that nothing leaked into the wrong one.
struct CliRun {
    int status;
    std::string out, err;
};

// Drive 0: 16 cylinders of 255 heads of 63 sectors, as the sample disk;
// drive 1: 2 cylinders of 2 heads of 4 sectors. Sector 0 of each ends in 55 AA,
// and so does sector 7 of drive 1 (cylinder 0, head 1, sector 4).
class CliTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so drives a test adds, alters or removes do
    // not reach the next test. Within one test, though, successive runs share the same fake and
    // see earlier changes.
    CliTest() {
        fake.addDrive(drivePathOf(0), FakeDrive::withGeometry(16, 255, 63, 512));
        fake.drive(drivePathOf(0)).put(0, {0xEB, 0x3C, 0x90, 'M', 'S', 'D', 'O', 'S'});
        // Offset 510 is where the last two bytes of a 512-byte sector begin, so 55 AA here fills
        // bytes 510 and 511.
        fake.drive(drivePathOf(0)).put(510, {0x55, 0xAA});
        fake.addDrive(drivePathOf(1), FakeDrive::withGeometry(2, 2, 4, 512));
        fake.drive(drivePathOf(1)).put(510, {0x55, 0xAA});
        // With 4 sectors per track, sector 7 is head 1's last: 0 * 8 + 1 * 4 + (4 - 1) = 7, since
        // sectors within a track count from 1.
        fake.drive(drivePathOf(1)).put(7 * 512 + 510, {0x55, 0xAA});
        // The format is set for all four drive numbers, although only drives 0 and 1 exist at this
        // point; a test that adds drive 2 later needs no extra setup for it.
        for (int n = 0; n < 4; ++n) fake.formats[drivePathOf(n)] = "raw";
    }

    // Runs the program with args after its name, over fake (or a device the
    // test wraps around it); the drive map is what the command line gives.
    CliRun run(std::vector<std::string> args, bool terminal = false, DeviceApi* device = nullptr) {
        // A string stream of its own collects standard output, which the other overload can then
        // copy into the result. Tests that need a different kind of output call that overload
        // directly.
        std::ostringstream out;
        return run(std::move(args), out, terminal, device);
    }
    // Does the work for both overloads: puts the program name in front, runs the command line
    // through runCli over the chosen device, and gathers status and texts. When out is not a
    // string stream the result's out is empty, so such a test can judge by status and err alone.
    CliRun run(std::vector<std::string> args, std::ostream& out, bool terminal = false,
               DeviceApi* device = nullptr) {
        // runCli gets the arguments as main would, with the program's name first. This is why the
        // tables below can hold an empty list for a command line with no command.
        args.insert(args.begin(), "sectorview-cli");
        std::ostringstream err;
        // A wrapping device, such as one that simulates faults, takes over the device calls, while
        // fake still supplies the second half of MappedDrives below. The wrapper is held by
        // reference and has to outlive the run.
        DeviceApi& used = device ? *device : fake;
        // This is the callback that runCli uses to get at drives. It records the drive map and the
        // mapfiles taken from the command line, then runs the command over the in-memory drives.
        // It captures locals by reference, which holds because runCli is called within the same
        // scope.
        const WithDrives inMemory = [&](const std::vector<std::string>& driveMap,
                                        const std::vector<std::string>& mapFiles,
                                        const std::function<int(const MappedDrives&)>& command) {
            fake.driveMap = driveMap;
            lastMapFiles = mapFiles;
            return command(MappedDrives{used, fake});
        };
        // The lambda at the end supplies the error number for output that could not be written.
        // Fixing it at ENOSPC gives the message a known reason, which
        // OutputThatCannotBeWrittenFailsWithTheReason looks for.
        const int status = runCli(args, inMemory, {out, err, terminal, [] { return ENOSPC; }});
        // The cast gives null for a stream that is not a string stream, for example one over
        // FullDisk, and the result's out then stays empty instead of the call failing.
        const auto* text = dynamic_cast<std::ostringstream*>(&out);
        return {status, text ? text->str() : std::string(), err.str()};
    }

    std::vector<std::string> lastMapFiles;  // the mapfiles the last run was given

    FakeDeviceApi fake;
};

// Each row is a command line and a part of the message it must produce. Besides the message, every
// row has to end with the usage status, start its error with the program's name and print nothing
// on standard output. Rows without an image at the end are refused for their options before the
// lack of an image matters.
TEST_F(CliTest, CommandLinesThatCannotRunSayWhyAndExit2) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "no command given"},
        {{"frob", "a.img"}, "unknown command 'frob'"},
        {{"dump", "--lba", "abc", "a.img"}, "--lba needs an unsigned 64-bit number"},
        {{"dump", "--lba", "-1", "a.img"}, "--lba needs"},
        {{"dump", "--lba", "99999999999999999999", "a.img"}, "--lba needs"},
        {{"dump", "--lba", "0x10000000000000000", "a.img"}, "--lba needs"},
        {{"dump", "--lba", "12x", "a.img"}, "--lba needs"},
        {{"dump", "a.img", "--lba"}, "--lba needs a value"},
        {{"dump", "--chs", "1,2", "a.img"}, "--chs needs C,H,S"},
        {{"dump", "--chs", "1,2,3,4", "a.img"}, "--chs needs C,H,S"},
        {{"dump", "--chs", "0,255,1", "a.img"},
         "cylinders 0 to 15, heads 0 to 254, sectors 1 to 63"},
        {{"dump", "--chs", "0,0,0", "a.img"}, "cylinders 0 to 15, heads 0 to 254, sectors 1 to 63"},
        {{"dump", "--chs", "0,0,64", "a.img"},
         "cylinders 0 to 15, heads 0 to 254, sectors 1 to 63"},
        // The cylinder too, and the numbers named as typed, never wrapped.
        {{"dump", "--chs", "16,0,1", "a.img"}, "--chs 16,0,1 lies outside the geometry of"},
        {{"dump", "--chs", "4294967295,254,63", "a.img"}, "--chs 4294967295,254,63 lies outside"},
        {{"scan", "--from", "16,0", "a.img"},
         "--from 16,0 lies outside the geometry of \\\\.\\PhysicalDrive0 (a.img): cylinders 0 to "
         "15, "
         "heads 0 to 254"},
        {{"scan", "--from", "0,255", "a.img"}, "--from 0,255 lies outside"},
        {{"scan", "--from", "4294967295,0", "a.img"}, "--from 4294967295,0 lies outside"},
        {{"dump", "--lba", "0", "--chs", "0,0,1", "a.img"}, "cannot be used together"},
        {{"dump", "a.img"}, "dump needs --lba N or --chs C,H,S"},
        {{"dump", "--lba", "0", "--count", "0", "a.img"}, "--count must be at least 1"},
        {{"dump", "--lba", "18446744073709551615", "--count", "2"}, "--count runs past sector"},
        {{"dump", "--lba", "18446744073709551616"}, "--lba needs an unsigned 64-bit number"},
        {{"dump", "--lba", "0", "--lba", "1"}, "--lba is given twice"},
        {{"dump", "--lba", "0", "--drive", "4", "a.img"}, "--drive must be 0 to 3, not 4"},
        {{"dump", "--lba", "0", "--verbose", "a.img"}, "unknown option '--verbose' for dump"},
        {{"scan", "--lba", "0", "a.img"}, "unknown option '--lba' for scan"},
        {{"scan", "--from", "3", "a.img"}, "--from needs C,H"},
        {{"drives", "--drive", "1"}, "unknown option '--drive' for drives"},
        {{"parts", "--lba", "0", "a.img"}, "unknown option '--lba' for parts"},
        {{"parts", "--json=yes", "a.img"}, "--json takes no value"},
        {{"parts", "--drive", "4", "a.img"}, "--drive must be 0 to 3, not 4"},
        {{"explain", "a.img"}, "explain needs --lba N or --chs C,H,S"},
        {{"explain", "--lba", "0", "--count", "2", "a.img"},
         "unknown option '--count' for explain"},
        {{"explain", "--chs", "16,0,1", "a.img"}, "--chs 16,0,1 lies outside the geometry of"},
        {{"scan", "--json=1", "a.img"}, "--json takes no value"},
        {{"dump", "--lba", "0", "a", "b", "c", "d", "e"}, "5 images or devices given"},
        {{"scan", "a.img", "--mapfile", "a.map"},
         "--mapfile a.map names the map of the image after"},
        {{"scan", "--mapfile", "a.map", "--mapfile", "b.map", "a.img"},
         "given twice for one image"},
        {{"drives", "--mapfile"}, "--mapfile needs a value"},
        {{"drives", "--mapfile=", "a.img"}, "--mapfile needs a file name"},
        {{"find", "a.img"}, "find needs --hex BYTES or --text STRING"},
        {{"find", "--hex", "55", "--text", "U", "a.img"}, "one of them"},
        {{"find", "--hex", "55 A", "a.img"}, "hex pattern: an odd number of hex digits"},
        {{"find", "--hex", "", "a.img"}, "the pattern is empty"},
        {{"find", "--text", "", "a.img"}, "the pattern is empty"},
        {{"find", "--hex", "?? ??", "a.img"}, "wildcards only"},
        {{"find", "--text", "中", "--encoding", "latin-1", "a.img"},
         "the text cannot be encoded in Latin-1: it has no '中'"},
        {{"find", "--text", "a", "--encoding", "ebcdic", "a.img"}, "--encoding must be utf-8"},
        {{"find", "--hex", "55", "--ignore-case", "a.img"}, "go with --text, not --hex"},
        {{"find", "--hex", "55", "--from", "9", "--to", "8", "a.img"},
         "--from 9 lies after --to 8"},
        {{"find", "--hex", "55", "--max-hits", "0", "a.img"}, "--max-hits needs a number"},
        {{"find", "--hex", "55", "--at", "512", "a.img"},
         "--at 512 lies past the end of a 512-byte sector of \\\\.\\PhysicalDrive0 (a.img): "
         "offsets 0 to 511"},
        {{"find", "--hex", "55", "--to", "16", "--drive", "1", "a", "b"},
         "--to 16 lies outside \\\\.\\PhysicalDrive1 (b): the drive's last sector is 15"},
        {{"owner", "a.img"}, "owner needs --lba N or --chs C,H,S"},
        {{"owner", "--lba", "0", "--partition", "1", "a.img"},
         "unknown option '--partition' for owner"},
        {{"files", "a.img"}, "files needs --partition K"},
        {{"files", "--partition", "x", "a.img"}, "--partition needs an unsigned 32-bit number"},
        {{"file", "--partition", "1"}, "file needs the PATH of a file in the partition"},
        {{"file", "--partition", "1", "--deleted", "/a", "a.img"},
         "unknown option '--deleted' for file"},
        {{"files", "--partition", "1", "--mapfile", "a.map", "/docs", "a.img"},
         "--mapfile goes before an image, not before the path /docs"},
    };
    for (const auto& c : cases) {
        // The arguments are joined into one line for the trace, so that a failing row can be told
        // from the others by its command line.
        std::string line;
        for (const auto& arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        const CliRun result = run(c.args);
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_THAT(result.err, StartsWith("sectorview-cli: "));
        EXPECT_THAT(result.err, HasSubstr(c.message));
        // A position outside the drive is no fault of the syntax: no pointer to the help.
        const std::string message = c.message;
        // The three rows whose expected text begins with "cylinders " are positions outside the
        // drive as well; they just quote the range part of the message. Wordings such as "--from 9
        // lies after --to 8" or "--count runs past sector" match none of the three conditions, so
        // those rows do require the pointer to the help.
        if (message.find("lies outside") == std::string::npos &&
            message.find("lies past") == std::string::npos && !message.starts_with("cylinders ")) {
            EXPECT_THAT(result.err, HasSubstr("Try 'sectorview-cli"));
        }
        // A refused command must not have begun its output, so that a pipe reading it gets nothing
        // at all.
        EXPECT_EQ(result.out, "");
    }
}

// Each --mapfile belongs to the image that follows it.
TEST_F(CliTest, EachMapfileGoesWithTheImageAfterIt) {
    // Both spellings are used, the value as the next argument and the value after an equals sign.
    // Image a comes before any --mapfile and so has none.
    EXPECT_EQ(run({"drives", "a", "--mapfile", "b.map", "b", "--mapfile=c.map", "c"}).status,
              kExitOk);
    // The list runs parallel to the images, with an empty string for one that has no map. Without
    // that placeholder b.map would slide to position 0 and be taken for the map of a.
    EXPECT_EQ(lastMapFiles, (std::vector<std::string>{"", "b.map", "c.map"}));
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
    // Help asked for is a success on standard output, unlike the usage errors above. The rows
    // cover help without a command, after a command, and ahead of an image that is then not
    // needed.
    const struct {
        std::vector<std::string> args;
        std::string firstLine;
    } cases[] = {
        {{"--help"}, "Usage: sectorview-cli COMMAND"},
        {{"-h"}, "Usage: sectorview-cli COMMAND"},
        {{"drives", "--help"}, "Usage: sectorview-cli drives "},
        {{"dump", "-h", "a.img"}, "Usage: sectorview-cli dump "},
        {{"scan", "--help"}, "Usage: sectorview-cli scan "},
        {{"parts", "--help"}, "Usage: sectorview-cli parts "},
        {{"find", "--help"}, "Usage: sectorview-cli find "},
        {{"--version"}, std::string("sectorview-cli ") + kSectorViewVersion + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const CliRun result = run(c.args);
        EXPECT_EQ(result.status, kExitOk);
        // A prefix is compared, so the help text may grow below its first line without changing
        // this test. The version row includes the newline, which pins the end of that line too.
        EXPECT_THAT(result.out, StartsWith(c.firstLine));
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(CliTest, DrivesListsEveryDriveThatAnswersWithItsBackingPath) {
    // Three images are named but the fake holds two drives. The third gives no row, and the run
    // still succeeds because other drives answered; a run in which none answers is checked in
    // ADriveThatDoesNotAnswerFailsWithItsName.
    const CliRun result = run({"drives", "a.img", "b.img", "c.img"});
    EXPECT_EQ(result.status, kExitOk);
    // The byte sizes follow from the geometry: 16 * 255 * 63 * 512 = 131604480, and 2 * 2 * 4 *
    // 512 = 8192. The lone dash is the model, which the JSON form gives as null. Fields are
    // separated by tabs, so the comparison also fixes their order.
    EXPECT_EQ(result.out,
              "\\\\.\\PhysicalDrive0\ta.img\t16\t255\t63\t512\t131604480\traw\t-\t125.5 MiB\n"
              "\\\\.\\PhysicalDrive1\tb.img\t2\t2\t4\t512\t8192\traw\t-\t8.0 KiB\n");
}

TEST_F(CliTest, DrivesJsonNamesTheSameColumns) {
    const CliRun result = run({"drives", "--json", "a.img", "b.img"});
    EXPECT_EQ(result.status, kExitOk);
    // In raw strings the doubled backslashes are part of the expected output: they are JSON's
    // escaping of the device path. Each drive is an object on its own line, not an element of an
    // array, and length is a plain byte count here where the text form shows a rounded size.
    EXPECT_EQ(result.out,
              R"({"device":"\\\\.\\PhysicalDrive0","path":"a.img","cylinders":16,"heads":255,)"
              R"("sectorspertrack":63,"sectorsize":512,"size":131604480,"format":"raw",)"
              R"("model":null,"length":131604480})"
              "\n"
              R"({"device":"\\\\.\\PhysicalDrive1","path":"b.img","cylinders":2,"heads":2,)"
              R"("sectorspertrack":4,"sectorsize":512,"size":8192,"format":"raw",)"
              R"("model":null,"length":8192})"
              "\n");
}

TEST_F(CliTest, DumpPrintsTheRowsOfEachSectorAsTheViewShowsThem) {
    // Sector 7 begins at byte 7 * 512 = 3584, which is E00 in hex and the address expected in the
    // first row.
    const CliRun byLba = run({"dump", "--lba", "7", "--count", "2", "--drive", "1", "a", "b"});
    ASSERT_EQ(byLba.status, kExitOk) << byLba.err;
    std::istringstream lines(byLba.out);
    std::vector<std::string> rows;
    for (std::string row; std::getline(lines, row);) rows.push_back(row);
    // A row shows 16 bytes, so a sector takes 512 / 16 = 32 rows and two sectors take 64. The
    // assertion ends the test here if rows are missing, since the checks below index up to row 32.
    ASSERT_EQ(rows.size(), 64u);
    EXPECT_EQ(rows[0],
              "000000000E00: 00 00 00 00 00 00 00 00 - 00 00 00 00 00 00 00 00  ................");
    // Row 31 is the last of sector 7: E00 + 31 * 16 = FF0 in hex. In the text column 55 is the
    // letter U and AA, being no printable ASCII character, appears as a dot.
    EXPECT_EQ(rows[31],
              "000000000FF0: 00 00 00 00 00 00 00 00 - 00 00 00 00 00 00 55 AA  ..............U.");
    EXPECT_THAT(rows[32], StartsWith("000000001000: "));

    // The same sector by cylinder, head and sector.
    const CliRun byChs = run({"dump", "--chs", "0,1,4", "--drive", "1", "a", "b"});
    ASSERT_EQ(byChs.status, kExitOk);
    // This run has no --count, so its output is compared with an equally long leading part of the
    // two-sector dump.
    EXPECT_EQ(byChs.out, byLba.out.substr(0, byChs.out.size()));

    // A sector number may also be given in hex, and without --drive the command reads drive 0.
    const CliRun mbr = run({"dump", "--lba", "0x0", "a"});
    EXPECT_THAT(mbr.out, StartsWith("000000000000: EB 3C 90 4D 53 44 4F 53 - 00"));
}

// Sector numbers are 64-bit up to the drive's last sector; one past it is a
// position outside the drive, whose message names that last sector.
TEST_F(CliTest, DumpReachesSectorsPastTwoToTheThirtyTwo) {
    // 401024 * 255 * 63 = 6442450560 sectors, so the last one is 6442450559, above 2^32 =
    // 4294967296. The tests need a position that a 32-bit number cannot hold.
    fake.addDrive(drivePathOf(2), FakeDrive::withGeometry(401024, 255, 63, 512));  // 3 TiB
    fake.drive(drivePathOf(2)).put(6442450559ull * 512, {0xAB, 0xCD});
    const CliRun byLba = run({"dump", "--lba", "6442450559", "--drive", "2", "a", "b", "c"});
    ASSERT_EQ(byLba.status, kExitOk) << byLba.err;
    EXPECT_THAT(byLba.out, StartsWith("02FFFFFCFE00: AB CD 00"));
    // The last cylinder, head and sector lead to the same place: (401023 * 255 + 254) * 63 + 62 =
    // 6442450559.
    const CliRun byChs = run({"dump", "--chs", "401023,254,63", "--drive", "2", "a", "b", "c"});
    EXPECT_EQ(byChs.out, byLba.out);
    // Each of these would fall inside the drive if it were cut to 32 bits: 4294979641000 would
    // become 12345000 and 0x100000000000 would become 0. A dump that succeeded would therefore
    // reveal a truncated sector number, and the first value checks the boundary itself.
    for (const char* past : {"6442450560", "4294979641000", "0x100000000000"}) {
        const CliRun result = run({"dump", "--lba", past, "--drive", "2", "a", "b", "c"});
        EXPECT_EQ(result.status, kExitUsage);
        // Base 0 lets stoull read both the decimal and the hex spelling. The message is expected
        // in decimal, so 0x100000000000 has to come back as 17592186044416.
        EXPECT_THAT(result.err, HasSubstr("--lba " + std::to_string(std::stoull(past, nullptr, 0)) +
                                          " lies outside"));
        EXPECT_THAT(result.err, HasSubstr("the drive's last sector is 6442450559"));
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(CliTest, ADumpPastTheEndPrintsWhatItCouldThenFails) {
    // The start, sector 15, is the drive's last and is valid, so this is no usage error. The run
    // fails only on reaching sector 16, by which time the first sector's 32 rows are out.
    const CliRun result = run({"dump", "--lba", "15", "--count", "3", "--drive", "1", "a", "b"});
    EXPECT_EQ(result.status, kExitFailure);
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 32);  // sector 15 only
    EXPECT_THAT(result.err, HasSubstr("cannot read sector 16 of \\\\.\\PhysicalDrive1 (b): "
                                      "the drive's last sector is 15"));
}

TEST_F(CliTest, ADriveThatDoesNotAnswerFailsWithItsName) {
    // One image is named, so drive 2 is a valid number with nothing behind it. That is a failure
    // and not a usage error, in contrast to --drive 4 in the table above.
    const CliRun unmapped = run({"dump", "--lba", "0", "--drive", "2", "a"});
    EXPECT_EQ(unmapped.status, kExitFailure);
    EXPECT_THAT(unmapped.err, HasSubstr("drive 2 has no image or device mapped to it"));

    // The flag stays set for the rest of this test, and the later runs rely on drive 0 still
    // refusing to open.
    fake.drive(drivePathOf(0)).openFails = true;
    const CliRun silent = run({"scan", "a"});
    EXPECT_EQ(silent.status, kExitFailure);
    EXPECT_EQ(silent.err,
              "sectorview-cli: cannot read \\\\.\\PhysicalDrive0 (a): it does not answer\n");
    EXPECT_EQ(silent.out, "");
    // One line, with the backend's reason when it has one.
    fake.problems[drivePathOf(0)] = "Too many levels of symbolic links";
    // The recorded problem takes the place of the general "it does not answer", and the comparison
    // is exact so that a second line about the same failure would be noticed.
    EXPECT_EQ(run({"dump", "--lba", "0", "a"}).err,
              "sectorview-cli: cannot read \\\\.\\PhysicalDrive0 (a): Too many levels of "
              "symbolic links\n");

    // Drives named on the command line of which none answers: no success.
    fake.removeDrive(drivePathOf(1));
    // Drive 0 still refuses to open and drive 1 is gone, so the listing is empty. The error must
    // hold both the reason for the drive named and the summary that none answered.
    const CliRun none = run({"drives", "a"});
    EXPECT_EQ(none.status, kExitFailure);
    EXPECT_EQ(none.out, "");
    EXPECT_THAT(none.err, HasSubstr("cannot read \\\\.\\PhysicalDrive0 (a): Too many levels"));
    EXPECT_THAT(none.err, HasSubstr("no drive answered"));
}

TEST_F(CliTest, ScanPrintsEveryHitAndFromStartsEveryCylinderAtItsHead) {
    // The scan reports sectors that end in 55 AA, and drive 1 holds two of them, sector 0 and
    // sector 7. The run is not on a terminal, so no progress bar reaches standard error, which has
    // to be empty.
    const CliRun all = run({"scan", "--drive", "1", "a", "b"});
    EXPECT_EQ(all.status, kExitOk);
    EXPECT_EQ(all.out,
              "柱面号:       0  磁道号:    0  扇区号:    1\n"
              "柱面号:       0  磁道号:    1  扇区号:    4\n");
    EXPECT_EQ(all.err, "");

    // Starting at head 1 leaves out head 0 and with it the hit in sector 0. Starting at cylinder 1
    // below leaves out both hits, as cylinder 1 holds none.
    const CliRun fromHead1 = run({"scan", "--from", "0,1", "--drive", "1", "a", "b"});
    EXPECT_EQ(fromHead1.out, "柱面号:       0  磁道号:    1  扇区号:    4\n");
    const CliRun fromCylinder1 = run({"scan", "--from", "1,0", "--drive", "1", "a", "b"});
    EXPECT_EQ(fromCylinder1.out, "");
}

// One JSON object per hit, where it lies and what it is; the hits are the
// text scan's.
TEST_F(CliTest, ScanJsonNamesEachHit) {
    // The fixture put the same two bytes in both sectors, yet sector 0 is named an MBR and sector
    // 7 unknown: the position counts, not just the ending. A hit that has no copy to name carries
    // null, so the key is present in each object.
    const CliRun result = run({"scan", "--json", "--drive", "1", "a", "b"});
    EXPECT_EQ(result.status, kExitOk);
    EXPECT_EQ(result.out,
              "{\"cylinder\":0,\"head\":0,\"sector\":1,\"lba\":0,\"kind\":\"mbr\",\"copy\":"
              "\"primary\"}\n"
              "{\"cylinder\":0,\"head\":1,\"sector\":4,\"lba\":7,\"kind\":\"unknown\",\"copy\":"
              "null}\n");
}

TEST_F(CliTest, ExplainSaysWhatTheSectorIsOrWhyItCannot) {
    // Sector 7 ends in 55 AA but holds nothing else that is recognised. Not knowing a sector's
    // kind is still an answer, so the status is success and the note says what was seen.
    const CliRun unknown = run({"explain", "--chs", "0,1,4", "--drive", "1", "a", "b"});
    EXPECT_EQ(unknown.status, kExitOk);
    EXPECT_EQ(unknown.out,
              "Sector 7 (cylinder 0, head 1, sector 4) of \\\\.\\PhysicalDrive1 (b): unknown\n\n"
              "Note: ends 55 AA, but holds no partition table or boot structure\n");

    // Drive 1 has sectors 0 to 15, so 16 is the first one outside. It is refused as a usage error,
    // whereas an unreadable sector inside the drive, below, is a failure.
    const CliRun pastEnd = run({"explain", "--lba", "16", "--drive", "1", "a", "b"});
    EXPECT_EQ(pastEnd.status, kExitUsage);
    EXPECT_EQ(pastEnd.err,
              "sectorview-cli: --lba 16 lies outside \\\\.\\PhysicalDrive1 (b): the drive's "
              "last sector is 15\n");

    FaultyDeviceApi faulty(fake, parseFaultList("drive=1;bad=7"));
    const CliRun bad = run({"explain", "--lba", "7", "--drive", "1", "a", "b"}, false, &faulty);
    // The one sector asked for is the bad one, so there is nothing left to explain. The status is
    // therefore the plain failure and not kExitUnreadable, which scan, dump and find give after
    // carrying on past bad sectors.
    EXPECT_EQ(bad.status, kExitFailure);
    EXPECT_THAT(bad.err,
                HasSubstr("cannot read sector 7 of \\\\.\\PhysicalDrive1 (b): a bad sector"));
    EXPECT_EQ(bad.out, "");
}

// Unreadable sectors: each range on standard error as it is found, the hits
// around them kept, one summary, exit 3; a drive that goes stops the scan,
// exit 1.
TEST_F(CliTest, AScanGoesOnPastUnreadableSectorsAndNamesEachRange) {
    // The fault list names sectors 3 to 4, both included, and sector 9. Sector 7 shares head 1's
    // track, sectors 4 to 7, with bad sector 4, so its hit shows that one bad sector does not cost
    // the rest of its track.
    FaultyDeviceApi faulty(fake, parseFaultList("drive=1;bad=3-4,9"));
    const CliRun result = run({"scan", "--drive", "1", "a", "b"}, false, &faulty);
    EXPECT_EQ(result.status, kExitUnreadable);
    EXPECT_EQ(result.out,
              "柱面号:       0  磁道号:    0  扇区号:    1\n"
              "柱面号:       0  磁道号:    1  扇区号:    4\n");
    const std::string drive = "\\\\.\\PhysicalDrive1 (b)";
    const std::string why = ": a bad sector (simulated by SECTORVIEW_FAULTS)\n";
    // The first range crosses a track: sector 3 is the fourth of head 0 and sector 4 the first of
    // head 1, yet it is one range with one line. Sector 9 is 1 * 8 + 0 * 4 + 1, hence cylinder 1,
    // head 0, sector 2. Two sectors and one make the 3 in 2 ranges of the summary.
    EXPECT_EQ(result.err,
              "sectorview-cli: cannot read sectors 3 to 4 (cylinder 0, head 0, sector 4 to "
              "cylinder 0, head 1, sector 1) of " +
                  drive + why +
                  "sectorview-cli: cannot read sector 9 (cylinder 1, head 0, sector 2) of " +
                  drive + why + "sectorview-cli: 3 sectors of " + drive +
                  " could not be read, in 2 ranges; the scan went on past them\n");

    // The drive goes while cylinder 1, head 0 is being scanned. The bad sector met earlier has
    // been named by then, and the status is kExitFailure because the scan could not reach the end.
    FaultyDeviceApi gone(fake, parseFaultList("drive=1;bad=3;vanish-after=14"));
    const CliRun stopped = run({"scan", "--drive", "1", "a", "b"}, false, &gone);
    EXPECT_EQ(stopped.status, kExitFailure);
    EXPECT_THAT(stopped.err, HasSubstr("cannot read sector 3 "));
    EXPECT_THAT(stopped.err, HasSubstr("read failed at cylinder 1, head 0 of " + drive +
                                       ": the device is gone"));
}

// owner past the drive's end is a usage error; over a drive whose first
// sectors cannot be read, no file system is read there, the sectors are
// named, and the answer ends with 3; one whose sectors all read answers and
// ends with 0.
TEST_F(CliTest, OwnerNamesTheSectorsItCouldNotRead) {
#if defined(SECTORVIEW_READS_NO_FILE_SYSTEMS)
    GTEST_SKIP() << "owner reads file systems, which this build has no reader for";
#endif
    // This is 2^64 - 1, the largest number --lba accepts, so it passes the parser and has to be
    // caught by comparison with the drive's size.
    const CliRun outside = run({"owner", "--lba", "18446744073709551615", "a.img"});
    EXPECT_EQ(outside.status, kExitUsage);
    EXPECT_THAT(outside.err, HasSubstr("--lba 18446744073709551615 lies outside"));

    FaultyDeviceApi faulty(fake, parseFaultList("drive=0;bad=0-1"));
    // Sector 5 itself is readable. The status is still kExitUnreadable, because sectors 0 and 1
    // are needed to find out what lies on the drive and the answer had to be given without them.
    const CliRun result = run({"owner", "--lba", "5", "--json", "a"}, false, &faulty);
    EXPECT_EQ(result.status, kExitUnreadable);
    EXPECT_THAT(result.out, HasSubstr("\"place\": \"no-file-system\""));
    EXPECT_THAT(result.out, HasSubstr("\"first\": 0"));
    EXPECT_THAT(result.err, HasSubstr("sectorview-cli: cannot read sector"));
    EXPECT_THAT(result.err, HasSubstr("left out of the answer"));

    // The same question without faults: the status and the empty error text must come from the bad
    // sectors above and not from the drive's contents.
    const CliRun sound = run({"owner", "--lba", "5", "a"});
    EXPECT_EQ(sound.status, kExitOk) << sound.err;
    EXPECT_THAT(sound.out, StartsWith("Sector 5 of \\\\.\\PhysicalDrive0 (a): "));
    EXPECT_EQ(sound.err, "");
}

// A dump over unreadable sectors prints every sector that reads and one line
// in place of each unreadable range, then exits 3.
TEST_F(CliTest, ADumpOverUnreadableSectorsPrintsEveryOtherSector) {
    // The dump covers sectors 2 to 7, of which 3, 4 and 6 are bad, so good and bad ones alternate
    // and the order of the output can be checked.
    FaultyDeviceApi faulty(fake, parseFaultList("drive=1;bad=3-4,6"));
    const CliRun result =
        run({"dump", "--lba", "2", "--count", "6", "--drive", "1", "a", "b"}, false, &faulty);
    EXPECT_EQ(result.status, kExitUnreadable);
    std::vector<std::string> lines;
    std::istringstream out(result.out);
    for (std::string line; std::getline(out, line);) {
        // Reduces the output to one entry per sector or unreadable range. A row counts when its
        // address, twelve hex digits before a colon, is a multiple of 512; the other 31 rows of a
        // sector are dropped here and counted below.
        if (line.rfind("unreadable", 0) == 0) {
            lines.push_back(line);
        } else if (line.size() > 12 && line[12] == ':' &&
                   std::stoull(line.substr(0, 12), nullptr, 16) % 512 == 0) {
            lines.push_back("sector at " + line.substr(0, 12));  // a sector's first row
        }
    }
    const std::string why = ": a bad sector (simulated by SECTORVIEW_FAULTS)";
    // The addresses are those of sectors 2, 5 and 7: 400, A00 and E00 in hex are 1024, 2560 and
    // 3584. The unreadable lines stand between them in sector order.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "sector at 000000000400",
                         "unreadable sectors 3 to 4 (cylinder 0, head 0, sector 4 to cylinder 0, "
                         "head 1, sector 1)" +
                             why,
                         "sector at 000000000A00",
                         "unreadable sector 6 (cylinder 0, head 1, sector 3)" + why,
                         "sector at 000000000E00",
                     }));
    // Three readable sectors of 32 rows each and two lines for the unreadable ranges make 98
    // lines.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 3 * 32 + 2);
    EXPECT_THAT(result.err, HasSubstr("cannot read sector 6 (cylinder 0, head 1, sector 3) of "
                                      "\\\\.\\PhysicalDrive1 (b)" +
                                      why));
    EXPECT_THAT(result.err, HasSubstr("3 sectors of \\\\.\\PhysicalDrive1 (b) could not be "
                                      "read, in 2 ranges; the dump went on past them\n"));
}

// --map: GNU ddrescue's mapfile of the scan, '-' exactly for the bad sectors,
// '?' for what the scan did not read.
// The map is the one file a scan writes: never over a drive's image, nor
// anything that is no regular file.
TEST_F(CliTest, AScanMapNeverWritesOverADriveOrADevice) {
#if defined(_WIN32)
    const std::string nullDevice = "NUL";
#else
    const std::string nullDevice = "/dev/null";
#endif
    test_files::TempDir dir;
    const std::string image = (dir / "a.img").string();
    { std::ofstream(image) << "the image's own bytes"; }
    // The three targets are a file that the same command line names as an image, a device, and a
    // directory. The image has to exist on disk for this test, although the drive's contents still
    // come from the fake.
    for (const std::string& map : {image, nullDevice, dir.Path().string()}) {
        SCOPED_TRACE(map);
        const CliRun result = run({"scan", "--map", map, image, "b"});
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_THAT(result.err, HasSubstr("cannot take the map"));
        EXPECT_EQ(result.out, "");
    }
    // Reading the file back shows that it was refused before being opened for writing; opening it
    // that way would already have emptied it.
    std::ifstream file(image);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "the image's own bytes");
}

TEST_F(CliTest, AScanMapMarksWhatWasReadAndWhatWasNot) {
    test_files::TempDir dir;
    const std::string map = (dir / "scan.map").string();
    // Sectors 9 and 10 lie in cylinder 1, head 0, which the scan from head 1 passes over; sector
    // 13 lies in cylinder 1, head 1, which it reads. The map must tell the two cases apart.
    FaultyDeviceApi faulty(fake, parseFaultList("drive=1;bad=9-10,13"));
    const CliRun result =
        run({"scan", "--drive", "1", "--from", "0,1", "--map", map, "a", "b"}, false, &faulty);
    EXPECT_EQ(result.status, kExitUnreadable);
    std::ifstream file(map);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // A track is 4 * 512 = 0x800 bytes. Sector 13 begins at 13 * 512 = 0x1A00 and splits its track
    // into one good sector before it and two after it. The entries join without gaps and end at
    // 0x2000, the drive's 8192 bytes, which is also the current position of the finished scan.
    EXPECT_EQ(text,
              "# Mapfile. Created by sectorview-cli scan\n"
              "# current_pos  current_status  current_pass\n"
              "0x00002000     +               1\n"
              "#      pos        size  status\n"
              "0x00000000  0x00000800  ?\n"  // cylinder 0 head 0: before the start
              "0x00000800  0x00000800  +\n"  // cylinder 0 head 1
              "0x00001000  0x00000800  ?\n"  // cylinder 1 head 0: heads below 1 are skipped
              "0x00001800  0x00000200  +\n"  // cylinder 1 head 1
              "0x00001A00  0x00000200  -\n"  // its sector 2
              "0x00001C00  0x00000400  +\n");
    EXPECT_THAT(result.err, testing::Not(HasSubstr("sectors 9")));  // never read

    // The directory "no" does not exist, so the map cannot be created. That is a failure of the
    // run; a target refused for what it is, as in the test above, is a usage error.
    const CliRun unwritable = run({"scan", "--map", (dir / "no" / "such.map").string(), "a"});
    EXPECT_EQ(unwritable.status, kExitFailure);
    EXPECT_THAT(unwritable.err, HasSubstr("cannot write the map"));
}

// A read that fails is reported with its own reason, even when the device
// goes right after it and closing it fails too.
struct FailedReadCase {
    const char* command;
    const char* faults;
};

// Joins the fixture's drives and run() with a test parameter, so that each command and fault list
// becomes a test of its own with a new fixture.
class CliFailedReadTest : public CliTest, public testing::WithParamInterface<FailedReadCase> {};

TEST_P(CliFailedReadTest, SaysWhyTheReadFailedNotWhyTheCloseDid) {
    FaultyDeviceApi faulty(fake, parseFaultList(GetParam().faults));
    std::vector<std::string> args{GetParam().command};
    // A dump must be told where to begin and is sent straight to the bad sector; a scan gets there
    // by itself. The image is added after the options for both.
    if (args[0] == "dump") args.insert(args.end(), {"--lba", "5"});
    args.push_back("a");
    const CliRun result = run(args, false, &faulty);
    // The exact status is left open, since it differs between a command whose only sector is bad
    // and one that goes on or loses its device.
    EXPECT_NE(result.status, kExitOk);
    EXPECT_THAT(result.err, HasSubstr("a bad sector (simulated by SECTORVIEW_FAULTS)"));
    // Just the first line is searched for "gone". When the device vanishes, a later line may
    // rightly say so, but the first must give the reason of the read that failed.
    EXPECT_THAT(result.err.substr(0, result.err.find('\n')), testing::Not(HasSubstr("gone")));
}

// Builds the readable part of each test's name, for example "dump_bad_sector_then_gone" for a
// fault list that mentions vanish. GoogleTest requires these names to be unique and made of
// letters, digits and underscores, so the fault list itself could not be used.
std::string failedReadCaseName(const testing::TestParamInfo<FailedReadCase>& info) {
    return std::string(info.param.command) +
           (std::string_view(info.param.faults).find("vanish") == std::string_view::npos
                ? "_bad_sector"
                : "_bad_sector_then_gone");
}

INSTANTIATE_TEST_SUITE_P(, CliFailedReadTest,
                         testing::Values(FailedReadCase{"dump", "bad=5"},
                                         FailedReadCase{"dump", "bad=5;vanish-after=9"},
                                         FailedReadCase{"scan", "bad=5"},
                                         FailedReadCase{"scan", "bad=5;vanish-after=9"}),
                         failedReadCaseName);

// On a terminal the bar shows the share of the scan's tracks done: drive 1
// has four, so the first bar, drawn after the first track, shows 25%.
TEST_F(CliTest, TheProgressBarShowsTheShareOfTracksScanned) {
    const CliRun quiet = run({"scan", "--drive", "1", "a", "b"});
    EXPECT_EQ(quiet.err, "");
    // The third argument says that the run is on a terminal, which is what brings the bar out.
    // Standard output must stay the same as in the quiet run, so hits are never mixed with the
    // bar.
    const CliRun shown = run({"scan", "--drive", "1", "a", "b"}, true);
    EXPECT_EQ(shown.out, quiet.out);
    // The bar is 30 characters wide and a quarter of that is 7.5, shown as 7 marks. The characters
    // before it return to the start of the line and erase it, so each drawing replaces the one
    // before; the run must end with the same pair, leaving no bar behind.
    EXPECT_THAT(shown.err, StartsWith("\r\033[K[#######-----------------------] 25% "
                                      "cylinder 0 head 0"));
    EXPECT_THAT(shown.err, testing::EndsWith("\r\033[K"));
}

// Every place, overlapping ones and one that crosses into the next sector
// included, in text and in JSON; a sector after the last whole cylinder has
// no cylinder, head and sector.
TEST_F(CliTest, FindPrintsEveryPlaceAsItIsFound) {
    FakeDrive& b = fake.drive(drivePathOf(1));
    // Makes room for one more sector while the geometry stays at 16, so the drive has a sector
    // that no cylinder, head and sector can name.
    b.sizeBytes += 512;  // sector 16 lies past the two cylinders
    // The eight bytes begin two before the end of sector 1: E and F are its last bytes and the
    // rest opens sector 2. A search that looked at each sector alone would miss this place.
    b.put(1 * 512 + 510, {'E', 'F', 'I', ' ', 'P', 'A', 'R', 'T'});
    b.put(16 * 512 + 100, {'e', 'f', 'i', ' ', 'p', 'a', 'r', 't'});
    // The pattern's mixed case equals neither text on the drive, so both hits depend on
    // --ignore-case. A hit is placed by its first byte: 1 * 512 + 510 = 1022 and 16 * 512 + 100 =
    // 8292.
    const CliRun text =
        run({"find", "--text", "EFI part", "--ignore-case", "--drive", "1", "a", "b"});
    EXPECT_EQ(text.status, kExitOk) << text.err;
    EXPECT_EQ(text.out,
              "LBA 1, offset 510, byte 1022, C/H/S 0/0/2\n"
              "LBA 16, offset 100, byte 8292, C/H/S -\n");
    // 41 and 54 are the letters A and T, and the wildcard covers the R between them in PART. That
    // A is the sixth byte of the text, at 1022 + 5 = 1027, which is sector 2, offset 3. The
    // lower-case text in sector 16 has other byte values and does not match.
    const CliRun json = run({"find", "--hex", "41 ?? 54", "--json", "--drive", "1", "a", "b"});
    EXPECT_EQ(json.out, R"({"lba":2,"offset":3,"byte":1027,"cylinder":0,"head":0,"sector":3})"
                        "\n");
    const CliRun overlapping = run({"find", "--hex", "55 AA", "--drive", "1", "a", "b"});
    EXPECT_EQ(overlapping.out,
              "LBA 0, offset 510, byte 510, C/H/S 0/0/1\n"
              "LBA 7, offset 510, byte 4094, C/H/S 0/1/4\n");
    // Zero bytes are everywhere, so the limit is what ends this search. Two hits one byte apart
    // show that it advances by single bytes, and that --from begins at the sector's first byte, 3
    // * 512 = 1536.
    const CliRun limited =
        run({"find", "--hex", "00", "--max-hits", "2", "--from", "3", "--drive", "1", "a", "b"});
    EXPECT_EQ(limited.out,
              "LBA 3, offset 0, byte 1536, C/H/S 0/0/4\n"
              "LBA 3, offset 1, byte 1537, C/H/S 0/0/4\n");
}

TEST_F(CliTest, AFindGoesOnPastASectorItCannotReadAndNamesIt) {
    FaultyDeviceApi faulty(fake, parseFaultList("drive=1;bad=9"));
    // Both places lie before bad sector 9, so they are printed as usual; the status alone tells a
    // caller that the search was not complete.
    const CliRun result = run({"find", "--hex", "55 AA", "--drive", "1", "a", "b"}, false, &faulty);
    EXPECT_EQ(result.status, kExitUnreadable);
    EXPECT_EQ(result.out,
              "LBA 0, offset 510, byte 510, C/H/S 0/0/1\n"
              "LBA 7, offset 510, byte 4094, C/H/S 0/1/4\n");
    EXPECT_THAT(result.err, HasSubstr("cannot read sector 9 (cylinder 1, head 0, sector 2) of "
                                      "\\\\.\\PhysicalDrive1 (b): a bad sector (simulated"));
    EXPECT_THAT(result.err, HasSubstr("the find went on past them"));

    // In JSON the range is a line among the hits, in its place.
    const CliRun json =
        run({"find", "--hex", "55 AA", "--json", "--drive", "1", "a", "b"}, false, &faulty);
    EXPECT_EQ(json.status, kExitUnreadable);
    EXPECT_THAT(json.out, HasSubstr("{\"lba\":7,"));
    // The newline at the front checks that the range has a line to itself, so the output can still
    // be read one object per line.
    EXPECT_THAT(json.out, HasSubstr("\n{\"unreadable\":{\"first\":9,\"last\":9,\"reason\":\"a bad "
                                    "sector"));
}

// Ctrl-C while the find reads its third MiB: the hit found in it is the
// last one printed, and the status says the find was interrupted.
class InterruptingDevice : public FaultyDeviceApi {
public:
    // The empty fault plan leaves the base class to pass reads on without simulated errors; the
    // interrupt is the one thing added.
    InterruptingDevice(DeviceApi& inner, int interruptAtRead)
        : FaultyDeviceApi(inner, FaultPlan{}), interruptAt_(interruptAtRead) {}
    int ReadFile(DeviceHandle handle, void* buffer, std::uint32_t bytes,
                 std::uint32_t* bytesRead) override {
        // The interrupt comes before the read is carried out, so the read under way still returns
        // its data and the find has to deal with it before stopping. Comparing for equality raises
        // it once, at the read with that number, counting from 1.
        if (++reads_ == interruptAt_) pressCtrlC();
        return FaultyDeviceApi::ReadFile(handle, buffer, bytes, bytesRead);
    }

private:
    int interruptAt_;
    int reads_ = 0;
};

TEST_F(CliTest, CtrlCStopsAFindAtOnceKeepingTheHitsSoFar) {
    // The bytes are put into the first, third and sixth MiB. With the interrupt at the third read,
    // the last of them has to be missing from the output.
    for (const std::uint64_t at : {0ull, 2ull << 20, 5ull << 20}) {
        fake.drive(drivePathOf(0)).put(at + 7, {0xAB, 0xCD});
    }
    InterruptingDevice interrupting(fake, 3);
    const CliRun result = run({"find", "--hex", "AB CD", "a"}, false, &interrupting);
    // 130 is the shell convention for a program ended by Ctrl-C: 128 plus 2, the number of SIGINT.
    EXPECT_EQ(result.status, 130);
    // The second hit lies at 2 * 1048576 + 7 = 2097159, in sector 4096. With 63 sectors to a track
    // that is head 65 with 1 left over, hence sector 2.
    EXPECT_EQ(result.out,
              "LBA 0, offset 7, byte 7, C/H/S 0/0/1\n"
              "LBA 4096, offset 7, byte 2097159, C/H/S 0/65/2\n");
#if !defined(_WIN32)
    // Caught only while a find runs.
    EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);
#endif
}

TEST_F(CliTest, FindsProgressBarShowsBytesRateAndTimeLeft) {
    const CliRun shown = run({"find", "--hex", "55 AA", "--drive", "1", "a", "b"}, true);
    EXPECT_THAT(shown.err, StartsWith("\r\033[K[##############################] 100% "
                                      "8.0 KiB of 8.0 KiB, "));
    // The rate and the time left depend on how fast the machine runs, so no figures are compared
    // here. ProgressTextTest checks them with fixed seconds.
    EXPECT_THAT(shown.err, HasSubstr(" left"));
    EXPECT_THAT(shown.err, testing::EndsWith("\r\033[K"));
}

TEST(ProgressTextTest, SaysBytesRateAndTimeLeft) {
    // The time left is the remaining bytes divided by the average rate so far. For 100 MiB of 1
    // GiB in one second, 924 MiB remain, 9.24 seconds, shown as 0:09; for 1 GiB of 4 TiB, 4095
    // seconds remain, shown as 1:08:15. With nothing done there is no rate to divide by, so the
    // rate is left out and the time is dashes.
    const struct {
        std::uint64_t done, total;
        double seconds;
        const char* text;
    } cases[] = {
        {0, 1ull << 30, 0.5, "0 bytes of 1.0 GiB, --:-- left"},
        {512, 1024, 1, "512 bytes of 1.0 KiB, 512 bytes/s, 0:01 left"},
        {100ull << 20, 1ull << 30, 1, "100.0 MiB of 1.0 GiB, 100.0 MiB/s, 0:09 left"},
        {1ull << 30, 4ull << 40, 1, "1.0 GiB of 4.0 TiB, 1.0 GiB/s, 1:08:15 left"},
        {1ull << 30, 1ull << 30, 2, "1.0 GiB of 1.0 GiB, 512.0 MiB/s, 0:00 left"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(throughputText(c.done, c.total, c.seconds), c.text);
    }
}

// Output that cannot be written (a full disk, a closed output) fails the run
// with the reason, whatever the command: nothing reads as success.
class FullDisk : public std::streambuf {
public:
    // The room is counted in characters; once it is used up, every further write fails.
    explicit FullDisk(std::size_t room) : room_(room) {}

protected:
    // The class sets up no buffer, so each character written arrives here. Returning eof makes the
    // ostream set its error state, which is how the program can notice that output was lost.
    int_type overflow(int_type ch) override {
        if (room_ == 0) return traits_type::eof();
        --room_;
        return ch;
    }

private:
    std::size_t room_;
};

TEST_F(CliTest, OutputThatCannotBeWrittenFailsWithTheReason) {
    const std::vector<std::vector<std::string>> commands = {
        {"--help"},
        {"--version"},
        {"dump", "--help"},
        {"drives", "a"},
        {"dump", "--lba", "0", "--count", "10000", "a"},
        {"scan", "--drive", "1", "a", "b"},
        {"find", "--hex", "55 AA", "--drive", "1", "a", "b"},
    };
    for (const auto& args : commands) {
        // With no room the first character fails; with room for 10 the failure comes after some
        // output has been accepted, since each of these commands prints more than that.
        for (const std::size_t room : {0, 10}) {
            SCOPED_TRACE(testing::Message() << args[0] << " with room for " << room);
            FullDisk full(room);
            std::ostream out(&full);
            // This output is no string stream, so the result's out is empty and the test rests on
            // the status and the message. The reason in that message is the system's text for
            // ENOSPC, the number that run() hands to the program.
            const CliRun result = run(args, out);
            EXPECT_EQ(result.status, kExitFailure);
            EXPECT_THAT(result.err,
                        HasSubstr("cannot write to standard output: No space left on device"));
        }
    }
}

}  // namespace
