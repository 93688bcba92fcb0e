// The Windows backend over disks whose Win32 replies are replayed
// (replayed_win32_calls.h): what wine cannot answer, as real disks answer
// it. Which drives are listed, what each is, a disk this user may not open,
// the fallback to unbuffered sector reads, and that no open asks to write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device_path.h"
#include "platform/firmware_geometry.h"
#include "platform/win32_device_api.h"
#include "platform/win32_disk_queries.h"
#include "tests/support/disk_control_reply_bytes.h"
#include "tests/support/replayed_win32_calls.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

std::wstring wide(const std::string& path) {
    return {path.begin(), path.end()};
}

std::vector<std::uint8_t> numberedBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t at = 0; at < count; ++at)
        bytes[at] = static_cast<std::uint8_t>(at * 7 + at / 512);
    return bytes;
}

ReplayedDisk diskAnsweringGeometry() {
    ReplayedDisk disk;
    disk.bytes = numberedBytes(64 * 512);
    disk.geometryReply = reply_bytes::geometry(1, 1, 64, 512);
    disk.lengthReply = reply_bytes::length(64 * 512);
    return disk;
}

DeviceHandle openDrive(DeviceApi& api, int drive) {
    return api.CreateFile(drivePathOf(drive), kGenericRead, kFileShareRead, kOpenExisting, 0);
}

TEST(Win32ReplayedDiskTest, TheDrivesListedAreThoseThatAnswerTheGeometryOrRefuseThisUser) {
    ReplayedWin32Calls calls;
    calls.disks[wide(drivePathOf(0))] = diskAnsweringGeometry();
    // Drive 1 is absent; drive 2 exists but refuses this user.
    calls.disks[wide(drivePathOf(2))].openError = kErrorAccessDenied;
    // Drive 3 opens but answers no geometry (a card reader without a card).
    calls.disks[wide(drivePathOf(3))] = ReplayedDisk{};
    EXPECT_THAT(listWin32Disks(calls), ElementsAre(drivePathOf(0), drivePathOf(2)));
    EXPECT_EQ(calls.opens.size(), 4u);
    EXPECT_EQ(calls.openHandles(), 0u);
}

TEST(Win32ReplayedDiskTest, ADiskIsNamedByTheProductAndSerialItReports) {
    ReplayedWin32Calls calls;
    ReplayedDisk disk = diskAnsweringGeometry();
    disk.descriptorReply = reply_bytes::descriptor("ATA", " Samsung SSD 870 EVO 1TB ", "S6PU");
    calls.disks[wide(drivePathOf(1))] = disk;
    calls.disks[wide(drivePathOf(2))] = diskAnsweringGeometry();  // answers no descriptor

    const DriveIdentity identity = identityOfWin32Disk(calls, drivePathOf(1));
    EXPECT_EQ(identity.model, "Samsung SSD 870 EVO 1TB");
    EXPECT_EQ(identity.serial, "S6PU");
    const DriveIdentity silent = identityOfWin32Disk(calls, drivePathOf(2));
    EXPECT_EQ(silent.model, "");
    EXPECT_EQ(silent.serial, "");
    // An image file is no disk to ask, and opens nothing.
    const std::size_t opened = calls.opens.size();
    EXPECT_EQ(identityOfWin32Disk(calls, "C:\\images\\disk.img").model, "");
    EXPECT_EQ(calls.opens.size(), opened);
    EXPECT_EQ(calls.openHandles(), 0u);
}

TEST(Win32ReplayedDiskTest, TheBackendPassesADisksOwnGeometryAndLengthOn) {
    ReplayedWin32Calls calls;
    ReplayedDisk disk = diskAnsweringGeometry();
    disk.geometryReply = reply_bytes::geometry(121601, 255, 63, 4096);
    disk.lengthReply = reply_bytes::length(1'000'204'886'016);
    calls.disks[L"\\\\.\\PhysicalDrive5"] = disk;
    auto api = std::make_unique<Win32DeviceApi>(std::vector<std::string>{"\\\\.\\PhysicalDrive5"},
                                                Win32DeviceOptions{nullptr, "sectorview", &calls});
    const DeviceHandle handle = openDrive(*api, 0);
    ASSERT_NE(handle, kInvalidHandle);
    DiskGeometry geometry;
    std::uint32_t returned = 0;
    ASSERT_TRUE(api->DeviceIoControl(handle, kIoctlDiskGetDriveGeometry, nullptr, 0, &geometry,
                                     sizeof geometry, &returned));
    EXPECT_EQ(returned, sizeof geometry);
    EXPECT_EQ(geometry.Cylinders, 121601);
    EXPECT_EQ(geometry.BytesPerSector, 4096u);
    LengthInformation length;
    ASSERT_TRUE(api->DeviceIoControl(handle, kIoctlDiskGetLengthInfo, nullptr, 0, &length,
                                     sizeof length, &returned));
    EXPECT_EQ(length.Length, 1'000'204'886'016);
    EXPECT_EQ(api->formatOf(drivePathOf(0)), "raw");
    EXPECT_EQ(api->CloseHandle(handle), 1);
    // The drive stays held after its handle closes, until the backend goes.
    EXPECT_EQ(calls.openHandles(), 1u);
    api.reset();
    EXPECT_EQ(calls.openHandles(), 0u);
}

// A device that answers no geometry of its own (a drive letter over a Linux
// block device under wine), and where its size comes from.
struct SizedDeviceCase {
    const char* name;
    std::optional<reply_bytes::Bytes> geometry;   // none: the request fails
    std::optional<reply_bytes::Bytes> length;     // none: the request fails
    std::optional<reply_bytes::Bytes> alignment;  // none: the request fails
    bool seekPastEndFails;
    std::uint32_t sectorSize;  // of the geometry answered
};

class Win32SizedDeviceTest : public testing::TestWithParam<SizedDeviceCase> {};

// Described as Linux describes a device without firmware geometry: the
// firmware's geometry for its size, its length, and a read past its end fails.
TEST_P(Win32SizedDeviceTest, ADeviceWithoutGeometryIsDescribedByItsSize) {
    const SizedDeviceCase& c = GetParam();
    constexpr std::uint64_t size = 5000 * 4096;  // whole sectors of every size
    ReplayedWin32Calls calls;
    ReplayedDisk device;
    device.bytes = numberedBytes(size);
    device.geometryReply = c.geometry;
    device.lengthReply = c.length;
    device.alignmentReply = c.alignment;
    device.fileSizeReply = 0;
    device.seekPastEndFails = c.seekPastEndFails;
    calls.disks[L"\\\\.\\Q:"] = device;
    Win32DeviceApi api({"\\\\.\\Q:"}, Win32DeviceOptions{nullptr, "sectorview", &calls});
    const DeviceHandle handle = openDrive(api, 0);
    ASSERT_NE(handle, kInvalidHandle) << api.lastErrorMessage();

    DiskGeometry geometry;
    std::uint32_t returned = 0;
    ASSERT_TRUE(api.DeviceIoControl(handle, kIoctlDiskGetDriveGeometry, nullptr, 0, &geometry,
                                    sizeof geometry, &returned));
    const DiskGeometry expected = firmwareGeometry(size, c.sectorSize);
    EXPECT_EQ(geometry.BytesPerSector, c.sectorSize);
    EXPECT_EQ(geometry.Cylinders, expected.Cylinders);
    EXPECT_EQ(geometry.TracksPerCylinder, expected.TracksPerCylinder);
    EXPECT_EQ(geometry.SectorsPerTrack, expected.SectorsPerTrack);
    LengthInformation length;
    ASSERT_TRUE(api.DeviceIoControl(handle, kIoctlDiskGetLengthInfo, nullptr, 0, &length,
                                    sizeof length, &returned));
    EXPECT_EQ(length.Length, static_cast<std::int64_t>(size));

    // The last sector reads; one more reaches past the end and gets only it.
    std::vector<std::uint8_t> bytes(2 * 512);
    std::int32_t high = 0;
    api.SetFilePointer(handle, static_cast<std::int32_t>(size - 512), &high, kFileBegin);
    std::uint32_t got = 0;
    EXPECT_FALSE(api.ReadFile(handle, bytes.data(), bytes.size(), &got));
    EXPECT_EQ(got, 512u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 512, device.bytes.end() - 512));
    EXPECT_THAT(api.lastErrorMessage(), HasSubstr("past the end"));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Win32SizedDeviceTest,
    testing::Values(SizedDeviceCase{"LengthAnswered", std::nullopt,
                                    reply_bytes::length(5000 * 4096), std::nullopt, false, 512},
                    SizedDeviceCase{"ZeroGeometryLengthAnswered", reply_bytes::geometry(0, 0, 0, 0),
                                    reply_bytes::length(5000 * 4096), std::nullopt, false, 512},
                    // As wine answers: no request at all; the size is where reads end.
                    SizedDeviceCase{"MeasuredByReads", std::nullopt, std::nullopt, std::nullopt,
                                    false, 512},
                    SizedDeviceCase{"MeasuredWherePositionsPastTheEndFail", std::nullopt,
                                    std::nullopt, std::nullopt, true, 512},
                    // The sector the alignment reply gives, as Linux takes the logical one.
                    SizedDeviceCase{"Alignment512", std::nullopt, reply_bytes::length(5000 * 4096),
                                    reply_bytes::alignment(512, 512), false, 512},
                    SizedDeviceCase{"Alignment512e", std::nullopt, reply_bytes::length(5000 * 4096),
                                    reply_bytes::alignment(512, 4096), false, 512},
                    SizedDeviceCase{"Alignment4Kn", std::nullopt, reply_bytes::length(5000 * 4096),
                                    reply_bytes::alignment(4096, 4096), false, 4096},
                    SizedDeviceCase{"Alignment4KnMeasuredByReads", std::nullopt, std::nullopt,
                                    reply_bytes::alignment(4096, 4096), true, 4096}),
    [](const testing::TestParamInfo<SizedDeviceCase>& info) { return info.param.name; });

// A device whose reads fail is not measured: a bad sector tells nothing of
// where it ends, so it gets no geometry, as before.
TEST(Win32ReplayedDiskTest, ADeviceWhoseReadsFailGetsNoSizeFromThem) {
    ReplayedWin32Calls calls;
    ReplayedDisk device;
    device.bytes = numberedBytes(64 * 512);
    device.fileSizeReply = 0;
    device.unreadableSectors = {31};
    calls.disks[L"\\\\.\\Q:"] = device;
    Win32DeviceApi api({"\\\\.\\Q:"}, Win32DeviceOptions{nullptr, "sectorview", &calls});
    const DeviceHandle handle = openDrive(api, 0);
    ASSERT_NE(handle, kInvalidHandle);
    DiskGeometry geometry;
    std::uint32_t returned = 0;
    EXPECT_FALSE(api.DeviceIoControl(handle, kIoctlDiskGetDriveGeometry, nullptr, 0, &geometry,
                                     sizeof geometry, &returned));
}

// A disk's own geometry carries the logical sector the alignment reply gives.
TEST(Win32ReplayedDiskTest, ADisksGeometryCarriesTheAlignmentRepliesLogicalSector) {
    struct Case {
        std::uint32_t logical, physical;
    };
    for (const Case c : {Case{512, 512}, Case{512, 4096}, Case{4096, 4096}}) {
        ReplayedWin32Calls calls;
        ReplayedDisk disk = diskAnsweringGeometry();
        disk.alignmentReply = reply_bytes::alignment(c.logical, c.physical);
        calls.disks[L"\\\\.\\PhysicalDrive1"] = disk;
        Win32DeviceApi api({"\\\\.\\PhysicalDrive1"},
                           Win32DeviceOptions{nullptr, "sectorview", &calls});
        const DeviceHandle handle = openDrive(api, 0);
        ASSERT_NE(handle, kInvalidHandle);
        DiskGeometry geometry;
        std::uint32_t returned = 0;
        ASSERT_TRUE(api.DeviceIoControl(handle, kIoctlDiskGetDriveGeometry, nullptr, 0, &geometry,
                                        sizeof geometry, &returned));
        EXPECT_EQ(geometry.BytesPerSector, c.logical) << c.logical << "/" << c.physical;
        EXPECT_EQ(geometry.SectorsPerTrack, 64u);
    }
}

TEST(Win32ReplayedDiskTest, ADiskThisUserMayNotOpenSaysToRunAsAdministratorAndImagesStillOpen) {
    ReplayedWin32Calls calls;
    calls.disks[L"\\\\.\\PhysicalDrive0"].openError = kErrorAccessDenied;
    ReplayedDisk image;
    image.bytes = numberedBytes(8 * 512);
    calls.disks[L"C:\\images\\disk.img"] = image;
    std::ostringstream diagnostics;
    Win32DeviceApi api({"\\\\.\\PhysicalDrive0", "C:\\images\\disk.img"},
                       {&diagnostics, "sectorview-cli", &calls});

    EXPECT_EQ(openDrive(api, 0), kInvalidHandle);
    const std::string why = api.problemOf(drivePathOf(0)).reason();
    EXPECT_THAT(why, HasSubstr("run sectorview-cli as administrator"));
    EXPECT_THAT(why, Not(HasSubstr("sudo")));
    EXPECT_THAT(why, Not(HasSubstr("\n")));
    EXPECT_EQ(api.lastErrorMessage(), why);
    EXPECT_EQ(diagnostics.str(), "sectorview-cli: cannot open \\\\.\\PhysicalDrive0 (" +
                                     std::string(drivePathOf(0)) + "): " + why + "\n");

    const DeviceHandle handle = openDrive(api, 1);
    ASSERT_NE(handle, kInvalidHandle);
    std::vector<std::uint8_t> sector(512);
    std::uint32_t got = 0;
    std::int32_t high = 0;
    api.SetFilePointer(handle, 3 * 512, &high, kFileBegin);
    ASSERT_TRUE(api.ReadFile(handle, sector.data(), 512, &got));
    EXPECT_EQ(got, 512u);
    EXPECT_TRUE(std::equal(sector.begin(), sector.end(), image.bytes.begin() + 3 * 512));
    EXPECT_TRUE(api.problemOf(drivePathOf(1)));
    api.CloseHandle(handle);
}

// A scan opens the drive for every run it reads; the system is asked to open
// it once, and each read starting where the last ended moves nothing.
TEST(Win32ReplayedDiskTest, ADriveOpenedForEachReadIsOpenedOnceAndReadWithoutSeeking) {
    ReplayedWin32Calls calls;
    ReplayedDisk image;
    image.bytes = numberedBytes(64 * 512);
    calls.disks[L"C:\\disk.img"] = image;
    auto api = std::make_unique<Win32DeviceApi>(std::vector<std::string>{"C:\\disk.img"},
                                                Win32DeviceOptions{nullptr, "sectorview", &calls});
    std::vector<std::uint8_t> bytes(8 * 512);
    for (std::uint32_t run = 0; run < 8; ++run) {
        const DeviceHandle handle = openDrive(*api, 0);
        ASSERT_NE(handle, kInvalidHandle);
        std::int32_t high = 0;
        api->SetFilePointer(handle, static_cast<std::int32_t>(run * bytes.size()), &high,
                            kFileBegin);
        std::uint32_t got = 0;
        ASSERT_TRUE(api->ReadFile(handle, bytes.data(), bytes.size(), &got));
        EXPECT_TRUE(
            std::equal(bytes.begin(), bytes.end(), image.bytes.begin() + run * bytes.size()))
            << "run " << run;
        EXPECT_EQ(api->CloseHandle(handle), 1);
    }
    EXPECT_EQ(calls.opens.size(), 1u);
    // The reads after the signature's sniff follow on from each other.
    ASSERT_GE(calls.reads.size(), 8u);
    for (std::size_t n = calls.reads.size() - 8; n < calls.reads.size(); ++n) {
        EXPECT_EQ(calls.reads[n].offset, (n - (calls.reads.size() - 8)) * bytes.size());
    }
    // Two handles keep positions of their own.
    const DeviceHandle first = openDrive(*api, 0);
    const DeviceHandle second = openDrive(*api, 0);
    std::int32_t high = 0;
    api->SetFilePointer(first, 512, &high, kFileBegin);
    std::uint8_t sector[512];
    std::uint32_t got = 0;
    ASSERT_TRUE(api->ReadFile(second, sector, 512, &got));
    EXPECT_TRUE(std::equal(sector, sector + 512, image.bytes.begin()));
    ASSERT_TRUE(api->ReadFile(first, sector, 512, &got));
    EXPECT_TRUE(std::equal(sector, sector + 512, image.bytes.begin() + 512));
    api.reset();
    EXPECT_EQ(calls.openHandles(), 0u);
}

// A disk with sizes of sector, one of them unreadable, read in one long read.
struct SectorExactCase {
    const char* name;
    std::optional<reply_bytes::Bytes> alignment;
    std::uint32_t geometrySector;
    std::uint32_t logical, physical;  // what the unbuffered reads must keep to
};

class Win32SectorExactTest : public testing::TestWithParam<SectorExactCase> {};

TEST_P(Win32SectorExactTest, AFailedReadIsReadAgainUnbufferedSectorBySector) {
    const SectorExactCase& c = GetParam();
    constexpr std::uint32_t sectors = 32;
    constexpr std::uint64_t bad = 13;
    ReplayedWin32Calls calls;
    ReplayedDisk disk;
    disk.bytes = numberedBytes(sectors * c.logical);
    disk.geometryReply = reply_bytes::geometry(1, 1, sectors, c.geometrySector);
    disk.alignmentReply = c.alignment;
    disk.sectorBytes = c.logical;
    disk.unreadableSectors = {bad};
    calls.disks[L"\\\\.\\PhysicalDrive0"] = disk;
    auto api = std::make_unique<Win32DeviceApi>(std::vector<std::string>{"\\\\.\\PhysicalDrive0"},
                                                Win32DeviceOptions{nullptr, "sectorview", &calls});

    const DeviceHandle handle = openDrive(*api, 0);
    ASSERT_NE(handle, kInvalidHandle);
    // Read from the second sector on, so the reads start off the disk's start.
    const std::uint32_t from = c.logical;
    const std::uint32_t length = (sectors - 1) * c.logical;
    std::vector<std::uint8_t> bytes(length);
    std::int32_t high = 0;
    api->SetFilePointer(handle, static_cast<std::int32_t>(from), &high, kFileBegin);
    std::uint32_t got = 0;
    calls.reads.clear();
    EXPECT_FALSE(api->ReadFile(handle, bytes.data(), length, &got));

    const auto runs = api->lastUnreadableRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].offset, (bad - 1) * c.logical);
    EXPECT_EQ(runs[0].length, c.logical);
    EXPECT_FALSE(runs[0].reason.empty());
    for (std::uint32_t at = 0; at < length; ++at) {
        if (at >= runs[0].offset && at < runs[0].offset + runs[0].length) continue;
        ASSERT_EQ(bytes[at], disk.bytes[from + at]) << "byte " << at;
    }
    // The long read, then one unbuffered read per sector, aligned as Windows
    // asks of them.
    ASSERT_EQ(calls.reads.size(), 1u + sectors - 1);
    EXPECT_FALSE(calls.reads.front().unbuffered);
    for (std::size_t n = 1; n < calls.reads.size(); ++n) {
        const auto& read = calls.reads[n];
        SCOPED_TRACE(n);
        EXPECT_TRUE(read.unbuffered);
        EXPECT_EQ(read.length, c.logical);
        EXPECT_EQ(read.offset, from + (n - 1) * c.logical);
        EXPECT_EQ(read.address % c.physical, 0u);
    }
    EXPECT_EQ(api->CloseHandle(handle), 1);
    // The drive stays held after its handle closes, until the backend goes.
    EXPECT_EQ(calls.openHandles(), 1u);
    api.reset();
    EXPECT_EQ(calls.openHandles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    SectorSizes, Win32SectorExactTest,
    testing::Values(
        SectorExactCase{"native512", reply_bytes::alignment(512, 512), 512, 512, 512},
        SectorExactCase{"emulated512", reply_bytes::alignment(512, 4096), 512, 512, 4096},
        SectorExactCase{"native4096", reply_bytes::alignment(4096, 4096), 4096, 4096, 4096},
        SectorExactCase{"geometryOnly", std::nullopt, 4096, 4096, 4096}),
    [](const testing::TestParamInfo<SectorExactCase>& info) { return info.param.name; });

TEST(Win32ReplayedDiskTest, ALongReadThatFailsButReadsSectorBySectorSucceeds) {
    ReplayedWin32Calls calls;
    ReplayedDisk disk = diskAnsweringGeometry();
    disk.bufferedReadLimit = 512;
    calls.disks[L"\\\\.\\PhysicalDrive0"] = disk;
    Win32DeviceApi api({"\\\\.\\PhysicalDrive0"}, {nullptr, "sectorview", &calls});
    const DeviceHandle handle = openDrive(api, 0);
    ASSERT_NE(handle, kInvalidHandle);
    std::vector<std::uint8_t> bytes(8 * 512);
    std::uint32_t got = 0;
    ASSERT_TRUE(api.ReadFile(handle, bytes.data(), bytes.size(), &got));
    EXPECT_EQ(got, bytes.size());
    EXPECT_TRUE(api.lastUnreadableRuns().empty());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), disk.bytes.begin()));
    // The next read goes on where this one ended.
    std::vector<std::uint8_t> next(512);
    ASSERT_TRUE(api.ReadFile(handle, next.data(), next.size(), &got));
    EXPECT_TRUE(std::equal(next.begin(), next.end(), disk.bytes.begin() + 8 * 512));
    api.CloseHandle(handle);
}

// Every open the backend makes while it lists, identifies, probes and reads
// (the fallback included) asks to read or only to query, and shares.
TEST(Win32ReplayedDiskTest, NoOpenAsksForMoreThanToRead) {
    ReplayedWin32Calls calls;
    ReplayedDisk disk = diskAnsweringGeometry();
    disk.descriptorReply = reply_bytes::descriptor("", "Disk", "1");
    disk.unreadableSectors = {5};
    calls.disks[wide(drivePathOf(0))] = disk;
    ReplayedDisk image;
    image.bytes = numberedBytes(16 * 512);
    calls.disks[L"C:\\disk.img"] = image;

    ASSERT_EQ(listWin32Disks(calls).size(), 1u);
    (void)identityOfWin32Disk(calls, drivePathOf(0));
    auto api =
        std::make_unique<Win32DeviceApi>(std::vector<std::string>{drivePathOf(0), "C:\\disk.img"},
                                         Win32DeviceOptions{nullptr, "sectorview", &calls});
    for (int drive = 0; drive < 2; ++drive) {
        const DeviceHandle handle = openDrive(*api, drive);
        ASSERT_NE(handle, kInvalidHandle);
        DiskGeometry geometry;
        std::uint32_t returned = 0;
        EXPECT_TRUE(api->DeviceIoControl(handle, kIoctlDiskGetDriveGeometry, nullptr, 0, &geometry,
                                         sizeof geometry, &returned));
        std::vector<std::uint8_t> bytes(16 * 512);
        std::uint32_t got = 0;
        (void)api->ReadFile(handle, bytes.data(), bytes.size(), &got);
        api->CloseHandle(handle);
    }
    // A caller that asks to write is refused before the system is asked.
    const std::size_t asked = calls.opens.size();
    EXPECT_EQ(api->CreateFile(drivePathOf(0), kGenericRead | 0x40000000u, kFileShareRead,
                              kOpenExisting, 0),
              kInvalidHandle);
    EXPECT_EQ(calls.opens.size(), asked);

    ASSERT_GE(calls.opens.size(), 5u);  // listing, identity, two drives, the fallback
    bool unbuffered = false;
    for (const auto& open : calls.opens) {
        SCOPED_TRACE(std::string(open.path.begin(), open.path.end()));
        const auto access = static_cast<std::uint32_t>(open.access);
        EXPECT_TRUE(access == kGenericRead || access == 0) << std::hex << access;
        EXPECT_EQ(open.shareMode & (kFileShareRead | kFileShareWrite),
                  kFileShareRead | kFileShareWrite);
        EXPECT_EQ(open.flags & ~(kFileFlagNoBuffering | kFileFlagBackupSemantics), 0u)
            << std::hex << open.flags;
        unbuffered = unbuffered || (open.flags & kFileFlagNoBuffering) != 0;
    }
    EXPECT_TRUE(unbuffered);
    api.reset();
    EXPECT_EQ(calls.openHandles(), 0u);
}

}  // namespace
