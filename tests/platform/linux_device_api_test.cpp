// What only the Linux backend does: geometry from the image size, the
// media-types reply layout, the drive map, diagnostics and the file
// descriptors it holds.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux_device_api.h"
#include "tests/support/temp_files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDrive0 = "\\\\.\\PhysicalDrive0";
constexpr const char* kDrive1 = "\\\\.\\PhysicalDrive1";
constexpr std::uint64_t kCylinderBytes = 255ull * 63 * 512;

DeviceHandle OpenForReading(DeviceApi& api, const char* path) {
    return api.CreateFile(path, kGenericRead, kFileShareRead | kFileShareWrite, kOpenExisting, 0);
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class LinuxDeviceApiTest : public ::testing::Test {
protected:
    std::string MakeImage(std::uint64_t sizeBytes,
                          const std::vector<test_files::Patch>& patches = {}) {
        const fs::path image = dir_ / "drive0.img";
        test_files::WriteImage(image, sizeBytes, patches);
        return image.string();
    }

    test_files::TempDir dir_;
};

struct GeometryCase {
    const char* name;
    std::uint64_t sizeBytes;
    std::int64_t cylinders;
};

void PrintTo(const GeometryCase& image, std::ostream* out) {
    *out << image.name;
}

class LinuxGeometryTest : public LinuxDeviceApiTest,
                          public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(LinuxGeometryTest, CountsWholeCylindersOfTheImage) {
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
    EXPECT_EQ(geometry.TracksPerCylinder, 255u);
    EXPECT_EQ(geometry.SectorsPerTrack, 63u);
    EXPECT_EQ(geometry.BytesPerSector, 512u);
    EXPECT_EQ(api.DeviceIoControl(handle, kIoctlDiskGetDriveGeometry, nullptr, 0, &geometry,
                                  sizeof geometry - 1, &returned),
              0);
    EXPECT_NE(api.CloseHandle(handle), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ImageSizes, LinuxGeometryTest,
    ::testing::Values(GeometryCase{"Empty", 0, 0}, GeometryCase{"OneSector", 512, 0},
                      GeometryCase{"OneByteShortOfACylinder", kCylinderBytes - 1, 0},
                      GeometryCase{"ExactlyOneCylinder", kCylinderBytes, 1},
                      GeometryCase{"ThreeCylindersAndAPartial", 3 * kCylinderBytes + 100 * 512, 3},
                      GeometryCase{"TwentyCylindersAndOneByte", 20 * kCylinderBytes + 1, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinuxDeviceApiTest, MediaTypesReplyHoldsOneEntryAfterTheHeader) {
    LinuxDeviceApi api({MakeImage(7 * kCylinderBytes + 512)});
    const DeviceHandle handle = OpenForReading(api, kDrive0);
    std::array<std::uint8_t, kMediaTypesReplySize> reply;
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
    std::memcpy(&entry, reply.data() + 8, sizeof entry);
    EXPECT_EQ(entry.Cylinders, 7);
    EXPECT_EQ(entry.MediaType, kFixedMedia);
    EXPECT_EQ(entry.TracksPerCylinder, 255u);
    EXPECT_EQ(entry.SectorsPerTrack, 63u);
    EXPECT_EQ(entry.BytesPerSector, 512u);
    EXPECT_EQ(entry.NumberMediaSides, 1u);
    for (std::size_t i = 40; i < reply.size(); ++i) ASSERT_EQ(reply[i], 0xCC) << "byte " << i;

    EXPECT_EQ(api.DeviceIoControl(handle, kIoctlStorageGetMediaTypesEx, nullptr, 0, reply.data(),
                                  39, &returned),
              0);
    EXPECT_EQ(api.DeviceIoControl(handle, 0x2D1400u, nullptr, 0, reply.data(), kMediaTypesReplySize,
                                  &returned),
              0);
    EXPECT_NE(api.CloseHandle(handle), 0);
}

TEST_F(LinuxDeviceApiTest, OtherFileTypesOpenButHaveNoGeometry) {
    const fs::path directory = dir_ / "not-a-disk";
    fs::create_directory(directory);
    std::vector<std::string> paths = {directory.string()};
    if (fs::exists("/dev/null")) paths.push_back("/dev/null");
    LinuxDeviceApi api(paths);
    for (std::size_t drive = 0; drive < paths.size(); ++drive) {
        SCOPED_TRACE(paths[drive]);
        const std::string device = "\\\\.\\PhysicalDrive" + std::to_string(drive);
        const DeviceHandle handle = OpenForReading(api, device.c_str());
        ASSERT_NE(handle, kInvalidHandle);
        std::array<std::uint8_t, kMediaTypesReplySize> reply{};
        std::uint32_t returned = 0;
        EXPECT_EQ(api.DeviceIoControl(handle, kIoctlDiskGetDriveGeometry, nullptr, 0, reply.data(),
                                      kMediaTypesReplySize, &returned),
                  0);
        EXPECT_EQ(api.DeviceIoControl(handle, kIoctlStorageGetMediaTypesEx, nullptr, 0,
                                      reply.data(), kMediaTypesReplySize, &returned),
                  0);
        EXPECT_NE(api.CloseHandle(handle), 0);
    }
}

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
    LinuxDeviceApi api({image, second}, &diagnostics);
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.devicePath);
        EXPECT_EQ(api.backingPathOf(entry.devicePath), entry.backing);
        const DeviceHandle handle = OpenForReading(api, entry.devicePath);
        EXPECT_EQ(handle != kInvalidHandle, !entry.backing.empty());
        if (handle != kInvalidHandle) {
            EXPECT_NE(api.CloseHandle(handle), 0);
        }
    }
    EXPECT_EQ(diagnostics.str(), "");
}

TEST_F(LinuxDeviceApiTest, ReportsAMissingBackingPathOncePerPath) {
    const std::string missing = (dir_ / "gone.img").string();
    const std::string alsoMissing = (dir_ / "also-gone.img").string();
    std::ostringstream diagnostics;
    LinuxDeviceApi api({missing, alsoMissing}, &diagnostics);
    EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);
    EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);
    EXPECT_EQ(OpenForReading(api, kDrive1), kInvalidHandle);
    EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);

    const auto lines = LinesOf(diagnostics.str());
    ASSERT_EQ(lines.size(), 2u) << diagnostics.str();
    EXPECT_EQ(lines[0], "sectorview: cannot open " + missing +
                            " (\\\\.\\PhysicalDrive0): No such file or directory");
    EXPECT_NE(lines[1].find(alsoMissing), std::string::npos);
    EXPECT_NE(lines[1].find("PhysicalDrive1"), std::string::npos);

    LinuxDeviceApi silent({missing});
    EXPECT_EQ(OpenForReading(silent, kDrive0), kInvalidHandle);
}

TEST_F(LinuxDeviceApiTest, ReportsAnUnreadableImageWithAHint) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads files of any mode";
    const std::string image = MakeImage(4096);
    fs::permissions(image, fs::perms::none);
    std::ostringstream diagnostics;
    LinuxDeviceApi api({image}, &diagnostics);
    EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);
    EXPECT_EQ(OpenForReading(api, kDrive0), kInvalidHandle);
    const auto lines = LinesOf(diagnostics.str());
    ASSERT_EQ(lines.size(), 1u) << diagnostics.str();
    EXPECT_NE(lines[0].find("Permission denied"), std::string::npos);
    EXPECT_NE(lines[0].find("run it with sudo"), std::string::npos);
}

TEST_F(LinuxDeviceApiTest, HandlesAreReadOnlyCloseOnExecDescriptorsClosedWithTheApi) {
    const std::string image = MakeImage(4096);
    DeviceHandle leftOpen = kInvalidHandle;
    {
        LinuxDeviceApi api({image});
        leftOpen = OpenForReading(api, kDrive0);
        ASSERT_NE(leftOpen, kInvalidHandle);
        const int fd = static_cast<int>(leftOpen);
        EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDONLY);
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    }
    errno = 0;
    EXPECT_EQ(fcntl(static_cast<int>(leftOpen), F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST_F(LinuxDeviceApiTest, LeavesTheImageAndMissingPathsAsTheyWere) {
    std::vector<test_files::Patch> patches;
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
        constexpr std::uint32_t kGenericWrite = 0x40000000u, kCreateAlways = 2, kOpenAlways = 4,
                                kTruncateExisting = 5;
        for (const char* device : {kDrive0, kDrive1}) {
            for (const std::uint32_t access :
                 {kGenericRead, kGenericWrite, kGenericRead | kGenericWrite}) {
                for (const std::uint32_t disposition :
                     {kOpenExisting, kCreateAlways, kOpenAlways, kTruncateExisting}) {
                    const DeviceHandle handle = api.CreateFile(
                        device, access, kFileShareRead | kFileShareWrite, disposition, 0);
                    if (handle == kInvalidHandle) continue;
                    std::array<std::uint8_t, kMediaTypesReplySize> reply{};
                    std::uint32_t returned = 0;
                    (void)api.DeviceIoControl(handle, kIoctlDiskGetDriveGeometry, nullptr, 0,
                                              reply.data(), kMediaTypesReplySize, &returned);
                    (void)api.DeviceIoControl(handle, kIoctlStorageGetMediaTypesEx, nullptr, 0,
                                              reply.data(), kMediaTypesReplySize, &returned);
                    std::vector<std::uint8_t> buffer(64 * 512);
                    std::int32_t high = 0;
                    api.SetFilePointer(handle, 512, &high, kFileBegin);
                    std::uint32_t got = 0;
                    (void)api.ReadFile(handle, buffer.data(), 63 * 512, &got);
                    (void)api.ReadFile(handle, buffer.data(), 512, &got);
                    api.CloseHandle(handle);
                }
            }
        }
    }

    EXPECT_EQ(test_files::HashOf(image), hashBefore);
    EXPECT_EQ(fs::file_size(image), 64u * 512);
    EXPECT_EQ(fs::last_write_time(image), timeBefore);
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
