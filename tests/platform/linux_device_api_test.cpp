// What only the Linux backend does: geometry from the image size, the
// media-types reply layout, the drive map, diagnostics and the file
// descriptors it holds.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux_device_api.h"
#include "tests/support/temp_files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDrive0 = "\\\\.\\PhysicalDrive0";
constexpr const char* kDrive1 = "\\\\.\\PhysicalDrive1";
// 8225280 bytes, or 16065 sectors: one cylinder of the geometry given to larger images.
constexpr std::uint64_t kCylinderBytes = 255ull * 63 * 512;

DeviceHandle OpenForReading(DeviceApi& api, const char* path) {
    return api.CreateFile(path, kGenericRead, kFileShareRead | kFileShareWrite, kOpenExisting, 0);
}

// A final newline adds no empty line, so the number of lines equals the number of messages when
// each message ends its line.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The options keep only a pointer to the stream, so the stream must outlive the backend. The tests
// declare it first, which makes it the last to be destroyed.
LinuxDeviceOptions reportingTo(std::ostream& diagnostics) {
    LinuxDeviceOptions options;
    options.diagnostics = &diagnostics;
    return options;
}

class LinuxDeviceApiTest : public ::testing::Test {
protected:
    // The file name is fixed, so a second call in the same test writes to the same path. A test
    // that needs two images at once gives the other one its own path.
    std::string MakeImage(std::uint64_t sizeBytes,
                          const std::vector<test_files::Patch>& patches = {}) {
        const fs::path image = dir_ / "drive0.img";
        test_files::WriteImage(image, sizeBytes, patches);
        return image.string();
    }

    test_files::TempDir dir_;
};

// An image size and the geometry expected for it; tracks per cylinder are called heads here.
struct GeometryCase {
    const char* name;
    std::uint64_t sizeBytes;
    std::int64_t cylinders;
    std::uint32_t heads, sectorsPerTrack;
};

void PrintTo(const GeometryCase& image, std::ostream* out) {
    *out << image.name;
}

// The fixture already derives from Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class LinuxGeometryTest : public LinuxDeviceApiTest,
                          public ::testing::WithParamInterface<GeometryCase> {};

// Every image with a sector has a whole cylinder: floppies their own
// geometry, small images fewer heads, the rest 255 heads of 63 sectors.
TEST_P(LinuxGeometryTest, GivesEveryImageWholeCylinders) {
    LinuxDeviceApi api({MakeImage(GetParam().sizeBytes)});
    const DeviceHandle handle = OpenForReading(api, kDrive0);
    ASSERT_NE(handle, kInvalidHandle);

    DiskGeometry geometry;
    std::uint32_t returned = 0;
    ASSERT_NE(api.DeviceIoControl(handle, kIoctlDiskGetDriveGeometry, nullptr, 0, &geometry,
                                  sizeof geometry, &returned),
              0);
    EXPECT_EQ(returned, 24u);
    EXPECT_EQ(geometry.Cylinders, GetParam().cylinders);
    EXPECT_EQ(geometry.MediaType, kFixedMedia);
    EXPECT_EQ(geometry.TracksPerCylinder, GetParam().heads);
    EXPECT_EQ(geometry.SectorsPerTrack, GetParam().sectorsPerTrack);
    EXPECT_EQ(geometry.BytesPerSector, 512u);
    // One byte too little room fails the request; the reply is not cut to fit.
    EXPECT_EQ(api.DeviceIoControl(handle, kIoctlDiskGetDriveGeometry, nullptr, 0, &geometry,
                                  sizeof geometry - 1, &returned),
              0);

    // The length counts the sectors after the last whole cylinder too.
    LengthInformation length;
    ASSERT_NE(api.DeviceIoControl(handle, kIoctlDiskGetLengthInfo, nullptr, 0, &length,
                                  sizeof length, &returned),
              0);
    EXPECT_EQ(returned, 8u);
    // The length is exact to the byte: TwentyCylindersAndOneByte reports that last byte although
    // it fills no sector.
    EXPECT_EQ(length.Length, static_cast<std::int64_t>(GetParam().sizeBytes));
    EXPECT_NE(api.CloseHandle(handle), 0);
}

// Sixty-two sectors do not fill a 63-sector track, so the track shrinks to 62. A hundred sectors
// give one track and leave 37 outside the geometry. One byte short of a cylinder leaves 16064
// whole sectors; at 16 heads a cylinder has 16 * 63 = 1008 of them, so 15 fit. Floppies match by
// exact size only: 1474560 is 80 * 2 * 18 * 512, but one sector more, 2881 in all, falls back to
// 16 heads and 2 cylinders.
INSTANTIATE_TEST_SUITE_P(
    ImageSizes, LinuxGeometryTest,
    ::testing::Values(
        GeometryCase{"OneSector", 512, 1, 1, 1},
        GeometryCase{"SixtyTwoSectors", 62 * 512, 1, 1, 62},
        GeometryCase{"OneTrack", 63 * 512, 1, 1, 63},
        GeometryCase{"HundredSectors", 100 * 512, 1, 1, 63},
        GeometryCase{"FourHundredSectors", 400 * 512, 1, 4, 63},
        GeometryCase{"OneByteShortOfACylinder", kCylinderBytes - 1, 15, 16, 63},
        GeometryCase{"ExactlyOneCylinder", kCylinderBytes, 1, 255, 63},
        GeometryCase{"ThreeCylindersAndAPartial", 3 * kCylinderBytes + 100 * 512, 3, 255, 63},
        GeometryCase{"TwentyCylindersAndOneByte", 20 * kCylinderBytes + 1, 20, 255, 63},
        GeometryCase{"Floppy360K", 368640, 40, 2, 9}, GeometryCase{"Floppy720K", 737280, 80, 2, 9},
        GeometryCase{"Floppy1200K", 1228800, 80, 2, 15},
        GeometryCase{"Floppy1440K", 1474560, 80, 2, 18},
        GeometryCase{"Floppy2880K", 2949120, 80, 2, 36},
        GeometryCase{"NotQuiteAFloppy", 1474560 + 512, 2, 16, 63}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinuxDeviceApiTest, MediaTypesReplyHoldsOneEntryAfterTheHeader) {
    LinuxDeviceApi api({MakeImage(7 * kCylinderBytes + 512)});
    const DeviceHandle handle = OpenForReading(api, kDrive0);
    std::array<std::uint8_t, kMediaTypesReplySize> reply;
    // The filler makes a write beyond the 40 returned bytes visible in the loop below.
    reply.fill(0xCC);
    std::uint32_t returned = 0;
    ASSERT_NE(api.DeviceIoControl(handle, kIoctlStorageGetMediaTypesEx, nullptr, 0, reply.data(),
                                  kMediaTypesReplySize, &returned),
              0);
    EXPECT_EQ(returned, 40u);

    MediaTypesHeader header;
    std::memcpy(&header, reply.data(), sizeof header);
    EXPECT_EQ(header.DeviceType, kFileDeviceDisk);
    EXPECT_EQ(header.MediaInfoCount, 1u);
    DiskMediaInfo entry;
    // The entry follows the 8-byte header directly, with no gap.
    std::memcpy(&entry, reply.data() + 8, sizeof entry);
    EXPECT_EQ(entry.Cylinders, 7);
    EXPECT_EQ(entry.MediaType, kFixedMedia);
    EXPECT_EQ(entry.TracksPerCylinder, 255u);
    EXPECT_EQ(entry.SectorsPerTrack, 63u);
    EXPECT_EQ(entry.BytesPerSector, 512u);
    EXPECT_EQ(entry.NumberMediaSides, 1u);
    for (std::size_t i = 40; i < reply.size(); ++i) ASSERT_EQ(reply[i], 0xCC) << "byte " << i;

    // With 39 bytes the header would fit but the entry would not, and the request fails as a
    // whole.
    EXPECT_EQ(api.DeviceIoControl(handle, kIoctlStorageGetMediaTypesEx, nullptr, 0, reply.data(),
                                  39, &returned),
              0);
    // An unanswered request code fails even though the buffer is large enough for any reply tested
    // here.
    EXPECT_EQ(api.DeviceIoControl(handle, 0x2D1400u, nullptr, 0, reply.data(), kMediaTypesReplySize,
                                  &returned),
              0);
    EXPECT_NE(api.CloseHandle(handle), 0);
}

// A folder, a FIFO with no writer, a character device and a socket are no
// drives: each is refused at once, saying what it is; no open waits.
TEST_F(LinuxDeviceApiTest, RefusesWhatIsNoDiskOrImageSayingWhatItIs) {
    const fs::path folder = dir_ / "not-a-disk";
    fs::create_directory(folder);
    const fs::path fifo = dir_ / "pipe";
    // A plain read-only open of a FIFO blocks until a writer comes. None ever does here, so a
    // backend that opened it that way would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socketPath = dir_ / "socket";
    // Binding alone creates the socket's entry in the folder; nothing needs to listen or connect.
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is held back from the copy, so the path stays
    // terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const struct {
        std::string path;
        const char* kind;
    } cases[] = {{folder.string(), "a folder"},
                 {fifo.string(), "a FIFO"},
                 {"/dev/zero", "a character device"},
                 {socketPath.string(), "a socket"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::ostringstream diagnostics;
        LinuxDeviceApi api({c.path}, reportingTo(diagnostics));
        EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);
        EXPECT_NE(diagnostics.str().find("cannot open " + c.path), std::string::npos);
        EXPECT_NE(diagnostics.str().find(std::string("it is ") + c.kind), std::string::npos)
            << diagnostics.str();
        // The reason must reach the caller in three ways: the diagnostics stream, the problem kept
        // for the drive, and the last error message.
        EXPECT_NE(api.problemOf(kDrive0).reason().find(c.kind), std::string::npos);
        EXPECT_NE(api.lastErrorMessage().find(c.kind), std::string::npos);
    }
    close(listener);
}

// An image without a whole sector has no track to show: it is refused when
// it is opened, saying why, and is no drive of no cylinders.
TEST_F(LinuxDeviceApiTest, RefusesAnImageWithoutASectorSayingWhy) {
    const struct {
        std::uint64_t sizeBytes;
        const char* why;
    } cases[] = {{0, "it is empty (0 bytes)"},
                 {300, "it holds 300 bytes, less than one sector of 512 bytes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sizeBytes);
        const std::string image = MakeImage(c.sizeBytes);
        std::ostringstream diagnostics;
        LinuxDeviceApi api({image}, reportingTo(diagnostics));
        EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);
        // The second open fails like the first but must add no line, which the comparison of the
        // complete output below checks.
        EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);
        EXPECT_EQ(LinesOf(diagnostics.str()),
                  std::vector<std::string>{"sectorview: cannot open " + image + " (" + kDrive0 +
                                           "): " + c.why + ": it holds no sector to show"});
        EXPECT_NE(api.problemOf(kDrive0).reason().find(c.why), std::string::npos);
    }
}

// A disk plugged in reads under the number it is given; one pulled out
// reads nothing more and says so once; plugged in again, it reads again.
TEST_F(LinuxDeviceApiTest, PluggedDisksReadAndGoneOnesSaySoOnce) {
    const std::string first = MakeImage(kCylinderBytes);
    const fs::path second = dir_ / "second.img";
    test_files::WriteImage(second, kCylinderBytes, {});
    std::ostringstream diagnostics;
    LinuxDeviceApi api({first}, reportingTo(diagnostics));
    // Number 1 is the next after the one drive given at construction, so the new path is appended
    // to backingPaths().
    api.plugDrive(1, second.string());
    EXPECT_EQ(api.backingPaths(), (std::vector<std::string>{first, second.string()}));
    const DeviceHandle handle = OpenForReading(api, kDrive1);
    ASSERT_NE(handle, kInvalidHandle);
    EXPECT_NE(api.CloseHandle(handle), 0);

    // The file itself is still there and readable. The drive is refused because it was marked
    // gone, not because an open failed.
    api.markGone(1);
    EXPECT_EQ(OpenForReading(api, kDrive1), kInvalidHandle);
    EXPECT_EQ(OpenForReading(api, kDrive1), kInvalidHandle);
    EXPECT_NE(OpenForReading(api, kDrive0), kInvalidHandle);  // the others read on
    // Two refused opens leave one line, and drive 0, opened in between the checks, adds none.
    EXPECT_EQ(LinesOf(diagnostics.str()),
              std::vector<std::string>{"sectorview: " + second.string() + " (" + kDrive1 +
                                       "): the drive is gone: it was removed, and nothing more "
                                       "is read from it"});

    // Plugging the same path in again lifts the gone mark, so the next open succeeds.
    api.plugDrive(1, second.string());  // back under its number
    EXPECT_NE(OpenForReading(api, kDrive1), kInvalidHandle);
}

// From byte 900 of a 1000-byte image only 100 of the 512 bytes wanted exist. ReadFile then returns
// 0, yet it delivers those bytes and reports their count, so a caller must look at the count even
// after a failure. The tail after the last whole sector can be read as well.
TEST_F(LinuxDeviceApiTest, ShortReadAtTheEndReportsTheBytesItGot) {
    LinuxDeviceApi api({MakeImage(1000, {{900, {0x55, 0xAA}}})});
    const DeviceHandle handle = OpenForReading(api, kDrive0);
    std::int32_t high = 0;
    ASSERT_EQ(api.SetFilePointer(handle, 900, &high, kFileBegin), 900u);
    std::array<std::uint8_t, 512> buffer{};
    std::uint32_t got = 0;
    EXPECT_EQ(api.ReadFile(handle, buffer.data(), 512, &got), 0);
    EXPECT_EQ(got, 100u);
    EXPECT_EQ(buffer[0], 0x55);
    EXPECT_EQ(buffer[1], 0xAA);
    EXPECT_NE(api.CloseHandle(handle), 0);
}

// Drive paths and the backing path each one maps to ("" for none).
TEST_F(LinuxDeviceApiTest, MapsOnlyWellFormedDrivePathsWithinTheMap) {
    const std::string image = MakeImage(4096);
    const std::string second = (dir_ / "second.img").string();
    test_files::WriteImage(second, 4096, {});
    // The number must be plain decimal digits with no leading zero, sign or trailing space, and
    // the prefix must match in case. 4294967296 is 2 to the 32nd: cut to 32 bits it would become 0
    // and wrongly open the first drive. PhysicalDrive2 is well formed but lies past the two drives
    // given.
    const struct {
        const char* devicePath;
        std::string backing;
    } cases[] = {
        {kDrive0, image},
        {kDrive1, second},
        {"\\\\.\\PhysicalDrive2", ""},
        {"\\\\.\\PhysicalDrive4", ""},
        {"\\\\.\\PhysicalDrive", ""},
        {"\\\\.\\PhysicalDrive01", ""},
        {"\\\\.\\PhysicalDrive0 ", ""},
        {"\\\\.\\PhysicalDrive-1", ""},
        {"\\\\.\\PhysicalDrive4294967296", ""},
        {"\\\\.\\PHYSICALDRIVE0", ""},
        {"\\\\?\\PhysicalDrive0", ""},
        {"PhysicalDrive0", ""},
        {"", ""},
    };
    std::ostringstream diagnostics;
    LinuxDeviceApi api({image, second}, reportingTo(diagnostics));
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.devicePath);
        EXPECT_EQ(api.backingPathOf(entry.devicePath), entry.backing);
        const DeviceHandle handle = OpenForReading(api, entry.devicePath);
        EXPECT_EQ(handle != kInvalidHandle, !entry.backing.empty());
        if (handle != kInvalidHandle) {
            EXPECT_NE(api.CloseHandle(handle), 0);
        }
    }
    // A path that maps to no drive has no backing file to complain about, so it is refused without
    // a message.
    EXPECT_EQ(diagnostics.str(), "");
}

TEST_F(LinuxDeviceApiTest, ReportsAMissingBackingPathOncePerPath) {
    const std::string missing = (dir_ / "gone.img").string();
    const std::string alsoMissing = (dir_ / "also-gone.img").string();
    std::ostringstream diagnostics;
    LinuxDeviceApi api({missing, alsoMissing}, reportingTo(diagnostics));
    EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);
    EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);
    EXPECT_EQ(OpenForReading(api, kDrive1), kInvalidHandle);
    // Drive 0 is tried again after drive 1 has failed. Remembering only the latest message would
    // print drive 0's a second time.
    EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);

    const auto lines = LinesOf(diagnostics.str());
    ASSERT_EQ(lines.size(), 2u) << diagnostics.str();
    EXPECT_EQ(lines[0], "sectorview: cannot open " + missing +
                            " (\\\\.\\PhysicalDrive0): No such file or directory");
    EXPECT_NE(lines[1].find(alsoMissing), std::string::npos);
    EXPECT_NE(lines[1].find("PhysicalDrive1"), std::string::npos);

    // Without a diagnostics stream the open must still fail in the ordinary way, with nowhere to
    // report it.
    LinuxDeviceApi silent({missing});
    EXPECT_EQ(OpenForReading(silent, kDrive0), kInvalidHandle);
}

TEST_F(LinuxDeviceApiTest, ReportsAnUnreadableImageWithAHint) {
    // Root passes the permission bits, so the open would succeed and there would be nothing to
    // report.
    if (geteuid() == 0) GTEST_SKIP() << "root reads files of any mode";
    const std::string image = MakeImage(4096);
    fs::permissions(image, fs::perms::none);
    std::ostringstream diagnostics;
    LinuxDeviceApi api({image}, reportingTo(diagnostics));
    EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);
    EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);
    const auto lines = LinesOf(diagnostics.str());
    ASSERT_EQ(lines.size(), 1u) << diagnostics.str();
    EXPECT_NE(lines[0].find("Permission denied"), std::string::npos);
    EXPECT_NE(lines[0].find("run it with sudo"), std::string::npos);
}

// The descriptors this process holds on path, with their flags.
std::vector<int> DescriptorsOn(const std::string& path) {
    std::vector<int> found;
    // On Linux this folder has one symbolic link for each descriptor the process has open, and the
    // link's target is the opened file.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // The error code form does not throw when a link can't be read; it returns an empty path,
        // which matches nothing.
        if (fs::read_symlink(entry.path(), error) == fs::path(path))
            found.push_back(std::stoi(entry.path().filename().string()));
    }
    return found;
}

// Each drive is opened once, read-only and close-on-exec, however often it
// is opened and closed through the interface, and closed with the backend.
TEST_F(LinuxDeviceApiTest, HoldsOneReadOnlyDescriptorPerDriveUntilItGoes) {
    // The links in /proc show resolved paths and are compared as text, so a symbolic link in the
    // temporary folder's path would otherwise hide every match.
    const std::string image = fs::canonical(MakeImage(4096)).string();
    {
        // The same file stands behind both drives, so the count below shows that descriptors
        // belong to drives and are not shared by path.
        LinuxDeviceApi api({image, image});
        for (int round = 0; round < 50; ++round) {
            const DeviceHandle first = OpenForReading(api, kDrive0);
            const DeviceHandle second = OpenForReading(api, kDrive0);
            ASSERT_NE(first, kInvalidHandle);
            // Two opens of one drive give different handles over its single descriptor, so closing
            // one must leave the other usable.
            ASSERT_NE(second, first);
            EXPECT_NE(api.CloseHandle(first), 0);
            EXPECT_NE(api.CloseHandle(second), 0);
            EXPECT_EQ(api.CloseHandle(second), 0);  // once only
        }
        const DeviceHandle other = OpenForReading(api, kDrive1);
        ASSERT_NE(other, kInvalidHandle);
        // By now every handle on drive 0 has been closed and only the one on drive 1 is open. Two
        // descriptors therefore mean that drive 0 keeps its own with no handle left.
        const std::vector<int> held = DescriptorsOn(image);
        ASSERT_EQ(held.size(), 2u);  // one per drive
        for (const int fd : held) {
            EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDONLY);
            // With this flag a program started by the process does not inherit the open disk.
            EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        }
        EXPECT_EQ(api.formatOf(kDrive0), "raw");
    }
    // The handle on drive 1 was never closed, so destroying the backend has to release its
    // descriptor as well.
    EXPECT_TRUE(DescriptorsOn(image).empty());
}

// A file renamed over the drive's path, or the path removed, never lends its
// sectors: the drive reads nothing more, and says why once.
TEST_F(LinuxDeviceApiTest, ADriveWhosePathChangedReadsNothingMore) {
    const std::string image = MakeImage(4096, {{0, {0x11}}});
    const std::string other = (dir_ / "other.img").string();
    test_files::WriteImage(other, 4096, {{0, {0x22}}});
    std::ostringstream diagnostics;
    LinuxDeviceOptions options = reportingTo(diagnostics);
    options.pathCheckInterval = std::chrono::milliseconds(0);  // every open looks
    LinuxDeviceApi api({image}, options);
    const DeviceHandle before = OpenForReading(api, kDrive0);
    ASSERT_NE(before, kInvalidHandle);
    EXPECT_NE(api.CloseHandle(before), 0);

    // The new file has the same size and the same path as the old one, so neither of those can
    // reveal the change.
    fs::rename(other, image);
    EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);
    EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);
    EXPECT_NE(api.problemOf(kDrive0).reason().find("the drive changed"), std::string::npos);
    fs::remove(image);
    EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);
    // The drive was already refused as changed. Once the path is removed the error tells the newer
    // state, but the diagnostics keep their single line about the first.
    EXPECT_NE(api.lastErrorMessage().find("the drive is gone"), std::string::npos);

    const auto lines = LinesOf(diagnostics.str());
    ASSERT_EQ(lines.size(), 1u) << diagnostics.str();
    EXPECT_EQ(lines[0].find("sectorview: " + image + " (\\\\.\\PhysicalDrive0): the drive changed"),
              0u)
        << lines[0];
}

// Opens in quick succession, as a scan makes one per track, look at the path
// once per interval; until a look finds the change, the bytes still come
// from the file opened, never from the one renamed over it.
TEST_F(LinuxDeviceApiTest, APathChangeIsNoticedWithinTheCheckInterval) {
    const std::string image = MakeImage(4096, {{0, {0x11}}});
    const std::string other = (dir_ / "other.img").string();
    test_files::WriteImage(other, 4096, {{0, {0x22}}});
    std::ostringstream diagnostics;
    LinuxDeviceOptions options = reportingTo(diagnostics);
    options.pathCheckInterval = std::chrono::milliseconds(200);
    LinuxDeviceApi api({image}, options);
    // Gives the first byte of the drive, or nothing when either the open or the read fails. The
    // handle is closed before the result is judged, so no path through it leaves one open.
    const auto firstByte = [&api]() -> std::optional<std::uint8_t> {
        const DeviceHandle handle = OpenForReading(api, kDrive0);
        if (handle == kInvalidHandle) return std::nullopt;
        std::array<std::uint8_t, 512> sector{};
        std::uint32_t got = 0;
        const int ok = api.ReadFile(handle, sector.data(), 512, &got);
        api.CloseHandle(handle);
        return ok ? std::optional<std::uint8_t>(sector[0]) : std::nullopt;
    };
    // Taken before the first open, so the time measured from here is never shorter than the time
    // since the backend's first look at the path.
    const auto opened = std::chrono::steady_clock::now();
    ASSERT_EQ(firstByte(), 0x11);

    fs::rename(other, image);
    const auto afterRename = firstByte();
    // On a slow machine the interval may have passed already, and a refusal would then be right.
    // The old byte is demanded only when the clock proves that no new look was due.
    if (std::chrono::steady_clock::now() - opened < options.pathCheckInterval) {
        EXPECT_EQ(afterRename, 0x11) << "within the interval the drive reads what it opened";
    }
    // Holds whatever the timing: the result is the old byte or nothing, but not a byte of the file
    // renamed into place.
    EXPECT_NE(afterRename, 0x22);
    // After a full interval the next open has to look at the path again, so it must be refused.
    std::this_thread::sleep_for(options.pathCheckInterval);
    EXPECT_EQ(firstByte(), std::nullopt);
    EXPECT_NE(api.problemOf(kDrive0).reason().find("the drive changed"), std::string::npos);
    EXPECT_NE(diagnostics.str().find("the drive changed"), std::string::npos);
}

TEST_F(LinuxDeviceApiTest, LeavesTheImageAndMissingPathsAsTheyWere) {
    std::vector<test_files::Patch> patches;
    // Each of the 64 sectors gets its own fill byte, 1 for sector 0, 38 for sector 1, 75 for
    // sector 2, so a sector that was overwritten or moved would change the hash.
    for (std::uint64_t sector = 0; sector < 64; ++sector) {
        patches.push_back({sector * 512, std::vector<std::uint8_t>(
                                             512, static_cast<std::uint8_t>(sector * 37 + 1))});
    }
    const std::string image = MakeImage(64 * 512, patches);
    const std::string missing = (dir_ / "never-created.img").string();
    const std::uint64_t hashBefore = test_files::HashOf(image);
    const auto timeBefore = fs::last_write_time(image);

    {
        LinuxDeviceApi api({image, missing});
        // These dispositions ask to create or empty a file. A backend that passed them on would
        // truncate the image or bring the missing one into being.
        constexpr std::uint32_t kGenericWrite = 0x40000000u, kCreateAlways = 2, kOpenAlways = 4,
                                kTruncateExisting = 5;
        for (const char* device : {kDrive0, kDrive1}) {
            for (const std::uint32_t access :
                 {kGenericRead, kGenericWrite, kGenericRead | kGenericWrite}) {
                for (const std::uint32_t disposition :
                     {kOpenExisting, kCreateAlways, kOpenAlways, kTruncateExisting}) {
                    const DeviceHandle handle = api.CreateFile(
                        device, access, kFileShareRead | kFileShareWrite, disposition, 0);
                    // Whether a combination is refused is not judged here. Those that do open are
                    // put to use, and only the files' state afterwards counts.
                    if (handle == kInvalidHandle) continue;
                    std::array<std::uint8_t, kMediaTypesReplySize> reply{};
                    std::uint32_t returned = 0;
                    (void)api.DeviceIoControl(handle, kIoctlDiskGetDriveGeometry, nullptr, 0,
                                              reply.data(), kMediaTypesReplySize, &returned);
                    (void)api.DeviceIoControl(handle, kIoctlStorageGetMediaTypesEx, nullptr, 0,
                                              reply.data(), kMediaTypesReplySize, &returned);
                    std::vector<std::uint8_t> buffer(64 * 512);
                    std::int32_t high = 0;
                    // From sector 1 the first read takes the remaining 63 sectors, ending exactly
                    // at byte 32768, the end of the image. The second then starts at the end,
                    // where a careless write could make the file grow.
                    api.SetFilePointer(handle, 512, &high, kFileBegin);
                    std::uint32_t got = 0;
                    (void)api.ReadFile(handle, buffer.data(), 63 * 512, &got);
                    (void)api.ReadFile(handle, buffer.data(), 512, &got);
                    api.CloseHandle(handle);
                }
            }
        }
    }

    // The hash covers the content, the size shows growth or truncation, and the modification time
    // would give away even a write of identical bytes.
    EXPECT_EQ(test_files::HashOf(image), hashBefore);
    EXPECT_EQ(fs::file_size(image), 64u * 512);
    EXPECT_EQ(fs::last_write_time(image), timeBefore);
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
