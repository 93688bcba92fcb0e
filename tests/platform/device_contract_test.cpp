// The behaviour the probe and the reader rely on, checked against every
// backend: the in-memory fake must answer like the system's backend (Linux
// or Win32) does, and the fault wrapper with nothing to simulate, which every read of the
// programs passes through, like the backend inside it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/device_api.h"
#include "platform/faulty_device_api.h"
#if defined(_WIN32)
#include "platform/win32_device_api.h"
#else
#include "platform/linux_device_api.h"
#endif
#include "tests/support/fake_device_api.h"
#include "tests/support/temp_files.h"

namespace {

using test_files::Patch;

// The one device name MakeDrive0 makes openable. The fake registers its drive under this string,
// while the system backend gets no name at all: the image is the only entry of its list and must
// answer as drive 0.
constexpr const char* kDrive0 = "\\\\.\\PhysicalDrive0";
// 255 tracks of 63 sectors of 512 bytes, or 8,225,280 bytes: the cylinder of the geometry that the
// fake reports.
constexpr std::uint64_t kCylinderBytes = 255ull * 63 * 512;

// The backend of the system the tests run on, over image files.
#if defined(_WIN32)
using SystemDeviceApi = Win32DeviceApi;
constexpr const char* kSystemName = "Win32";
#else
using SystemDeviceApi = LinuxDeviceApi;
constexpr const char* kSystemName = "Linux";
#endif

class FakeBackend {
public:
    // The returned reference points into this object, so it is good only as long as the backend
    // lives.
    DeviceApi& MakeDrive0(std::uint64_t sizeBytes, const std::vector<Patch>& patches) {
        FakeDrive drive;
        drive.sizeBytes = sizeBytes;
        // The division drops a partial last cylinder, so a 4096-byte drive reports 0 cylinders.
        // GeometryCoversTheDriveSize rounds its expected value the same way.
        drive.geometry = DiskGeometry{static_cast<std::int64_t>(sizeBytes / kCylinderBytes),
                                      kFixedMedia, 255, 63, 512};
        for (const Patch& patch : patches) drive.put(patch.offset, patch.bytes);
        api_.addDrive(kDrive0, drive);
        return api_;
    }

private:
    FakeDeviceApi api_;
};

class SystemBackend {
public:
    // Writes the image first and only then builds the backend over it. A second call would replace
    // api_ and leave the reference from the first one dangling.
    DeviceApi& MakeDrive0(std::uint64_t sizeBytes, const std::vector<Patch>& patches) {
        const auto image = dir_ / "drive0.img";
        test_files::WriteImage(image, sizeBytes, patches);
        api_ = std::make_unique<SystemDeviceApi>(std::vector{image.string()});
        return *api_;
    }

private:
    // Declared before api_ and so destroyed after it: the backend is gone before the directory
    // that holds its image.
    test_files::TempDir dir_;
    std::unique_ptr<SystemDeviceApi> api_;
};

// The fault wrapper with an empty plan, over the system's backend, as the
// programs read when SECTORVIEW_FAULTS is unset.
class UnfaultedSystemBackend {
public:
    DeviceApi& MakeDrive0(std::uint64_t sizeBytes, const std::vector<Patch>& patches) {
        DeviceApi& inner = system_.MakeDrive0(sizeBytes, patches);
        // The wrapper is built over a reference to the backend in system_, not over one of its
        // own.
        api_ = std::make_unique<FaultyDeviceApi>(inner, FaultPlan{});
        return *api_;
    }

private:
    // Must stay above api_: members are destroyed in reverse order, so the wrapper goes before the
    // backend it was built on.
    SystemBackend system_;
    std::unique_ptr<FaultyDeviceApi> api_;
};

// Each test below runs once per backend. GoogleTest builds a new fixture for each run, so drives
// and handles never carry over. The tests reach these members through this-> because the base
// class depends on the type parameter.
template <class Backend>
class DeviceContractTest : public ::testing::Test {
protected:
    DeviceApi& MakeDrive0(std::uint64_t sizeBytes, const std::vector<Patch>& patches = {}) {
        return backend_.MakeDrive0(sizeBytes, patches);
    }

    // Sharing both reads and writes lets a test hold several handles on the drive at once.
    static DeviceHandle Open(DeviceApi& api) {
        return api.CreateFile(kDrive0, kGenericRead, kFileShareRead | kFileShareWrite,
                              kOpenExisting, 0);
    }

    // Positions at offset and reads count bytes; nothing when either fails.
    static std::optional<std::vector<std::uint8_t>> ReadAt(DeviceApi& api, DeviceHandle handle,
                                                           std::uint64_t offset,
                                                           std::uint32_t count) {
        // The offset travels in two halves, and high goes both ways: it carries the upper 32 bits
        // in and the upper half of the new position out. For 0x100000200, high is 1 and the low
        // half is 0x200.
        std::int32_t high = static_cast<std::int32_t>(offset >> 32);
        const std::uint32_t low =
            api.SetFilePointer(handle, static_cast<std::int32_t>(offset), &high, kFileBegin);
        // Both halves must come back as sent. A backend that ignored the upper one could still
        // return the right low half.
        if (low != static_cast<std::uint32_t>(offset) ||
            high != static_cast<std::int32_t>(offset >> 32)) {
            return std::nullopt;
        }
        return ReadHere(api, handle, count);
    }

    static std::optional<std::vector<std::uint8_t>> ReadHere(DeviceApi& api, DeviceHandle handle,
                                                             std::uint32_t count) {
        std::vector<std::uint8_t> bytes(count);
        // Starts at a value no test asks for, so a backend that reports success without setting
        // the count is caught. Starting from 0 would hide that in reads of 0 bytes.
        std::uint32_t got = 0xDEADu;
        if (!api.ReadFile(handle, bytes.data(), count, &got) || got != count) return std::nullopt;
        return bytes;
    }

    Backend backend_;
};

using Backends = ::testing::Types<FakeBackend, SystemBackend, UnfaultedSystemBackend>;
class BackendNames {
public:
    // The names become part of the test names, for example Fake, Linux and UnfaultedLinux. The
    // index GoogleTest passes is not needed.
    template <class T>
    static std::string GetName(int) {
        if (std::is_same_v<T, FakeBackend>) return "Fake";
        return std::is_same_v<T, SystemBackend> ? kSystemName
                                                : std::string("Unfaulted") + kSystemName;
    }
};
TYPED_TEST_SUITE(DeviceContractTest, Backends, BackendNames);

TYPED_TEST(DeviceContractTest, OpensDriveZeroAndClosesEachHandleOnce) {
    DeviceApi& api = this->MakeDrive0(4096);
    const DeviceHandle first = this->Open(api);
    const DeviceHandle second = this->Open(api);
    ASSERT_NE(first, kInvalidHandle);
    ASSERT_NE(second, kInvalidHandle);
    EXPECT_NE(first, second);
    // As in Win32, nonzero means success and 0 failure. The second close of the same handle must
    // fail even while another handle on the drive is open.
    EXPECT_NE(api.CloseHandle(first), 0);
    EXPECT_EQ(api.CloseHandle(first), 0);
    EXPECT_NE(api.CloseHandle(second), 0);
}

TYPED_TEST(DeviceContractTest, OpensOnlyForReadingAnExistingDevice) {
    constexpr std::uint32_t kGenericWrite = 0x40000000u, kGenericAll = 0x10000000u;
    constexpr std::uint32_t kCreateNew = 1, kCreateAlways = 2, kOpenAlways = 4,
                            kTruncateExisting = 5;
    // Asking for read access does not rescue a request that also asks to write, and asking for no
    // access at all is refused too.
    const struct {
        std::uint32_t access, disposition;
    } refused[] = {
        {kGenericWrite, kOpenExisting},     {kGenericRead | kGenericWrite, kOpenExisting},
        {kGenericAll, kOpenExisting},       {0, kOpenExisting},
        {kGenericRead, kCreateNew},         {kGenericRead, kCreateAlways},
        {kGenericRead, kOpenAlways},        {kGenericRead, kTruncateExisting},
        {kGenericWrite, kTruncateExisting},
    };
    // The drive exists, so a refusal can only come from the access or the disposition.
    DeviceApi& api = this->MakeDrive0(4096);
    for (const auto& open : refused) {
        SCOPED_TRACE(testing::Message() << std::hex << "access 0x" << open.access << " disposition "
                                        << open.disposition);
        EXPECT_EQ(api.CreateFile(kDrive0, open.access, kFileShareRead, open.disposition, 0),
                  kInvalidHandle);
    }
}

TYPED_TEST(DeviceContractTest, DrivesWithoutADeviceDoNotOpen) {
    DeviceApi& api = this->MakeDrive0(4096);
    // Only kDrive0 has a device here. A system path such as /dev/sda must not get past the backend
    // to a real disk, and an empty path opens nothing.
    for (const char* path : {"\\\\.\\PhysicalDrive1", "\\\\.\\PhysicalDrive3", "/dev/sda", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(api.CreateFile(path, kGenericRead, kFileShareRead, kOpenExisting, 0),
                  kInvalidHandle);
    }
}

TYPED_TEST(DeviceContractTest, HighHalfOfTheOffsetSelectsBytesBeyondFourGiB) {
    constexpr std::uint64_t kSize = 5ull << 30;
    // The two offsets share the low half 0x200 and differ only in the high one, so a backend that
    // dropped the high half would return 11 22 33 44 where A5 5A C3 3C is expected.
    constexpr std::uint64_t kLow = 0x200, kHigh = (1ull << 32) | 0x200;
    DeviceApi& api = this->MakeDrive0(kSize, {{kLow, {0x11, 0x22, 0x33, 0x44}},
                                              {kHigh, {0xA5, 0x5A, 0xC3, 0x3C}},
                                              {kSize - 4, {0x55, 0xAA, 0x55, 0xAA}}});
    const DeviceHandle handle = this->Open(api);
    ASSERT_NE(handle, kInvalidHandle);

    std::int32_t high = 1;
    EXPECT_EQ(api.SetFilePointer(handle, 0x200, &high, kFileBegin), 0x200u);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(this->ReadHere(api, handle, 4), (std::vector<std::uint8_t>{0xA5, 0x5A, 0xC3, 0x3C}));
    // Moving back below 4 GiB shows that a high half of 0 replaces the 1 of the earlier move.
    EXPECT_EQ(this->ReadAt(api, handle, kLow, 4),
              (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(this->ReadAt(api, handle, kSize - 4, 4),
              (std::vector<std::uint8_t>{0x55, 0xAA, 0x55, 0xAA}));
    EXPECT_NE(api.CloseHandle(handle), 0);
}

TYPED_TEST(DeviceContractTest, ReadsAdvanceTheirOwnHandleOnly) {
    DeviceApi& api = this->MakeDrive0(4096, {{0, {1, 2, 3, 4, 5, 6, 7, 8}}});
    const DeviceHandle moved = this->Open(api);
    const DeviceHandle fresh = this->Open(api);
    // Reading 2 bytes at offset 2 leaves this handle at 4, so its next read gives 5 and 6. The
    // other handle is still at 0 and gives 1 and 2.
    EXPECT_EQ(this->ReadAt(api, moved, 2, 2), (std::vector<std::uint8_t>{3, 4}));
    EXPECT_EQ(this->ReadHere(api, moved, 2), (std::vector<std::uint8_t>{5, 6}));
    EXPECT_EQ(this->ReadHere(api, fresh, 2), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_NE(api.CloseHandle(moved), 0);
    EXPECT_NE(api.CloseHandle(fresh), 0);
}

TYPED_TEST(DeviceContractTest, OnlyMovesFromTheBeginning) {
    constexpr std::uint32_t kFileCurrent = 1, kFileEnd = 2;
    DeviceApi& api = this->MakeDrive0(4096, {{0x100, {0xEE, 0xFF}}});
    const DeviceHandle handle = this->Open(api);
    // A read of 0 bytes moves nothing, so this only sets the position to 0x100.
    ASSERT_TRUE(this->ReadAt(api, handle, 0x100, 0));
    for (const std::uint32_t method : {kFileCurrent, kFileEnd}) {
        std::int32_t high = 0;
        // 0xFFFFFFFF is the failure value, since 0 would be a valid position.
        EXPECT_EQ(api.SetFilePointer(handle, 16, &high, method), 0xFFFFFFFFu) << method;
    }
    // The refused moves must leave the position at 0x100; a move by 16 from there would have read
    // at 0x110.
    EXPECT_EQ(this->ReadHere(api, handle, 2), (std::vector<std::uint8_t>{0xEE, 0xFF}));
    EXPECT_NE(api.CloseHandle(handle), 0);
}

TYPED_TEST(DeviceContractTest, ReadsThatReachPastTheEndFail) {
    constexpr std::uint64_t kSize = 8 * 512;
    DeviceApi& api = this->MakeDrive0(kSize, {{kSize - 2, {0x55, 0xAA}}});
    const DeviceHandle handle = this->Open(api);
    // A read that crosses the end fails as a whole instead of coming back short: 512 bytes from
    // 3840 would end at 4352, past the 4096 of the drive. Reading 0 bytes exactly at the end still
    // succeeds.
    const struct {
        std::uint64_t offset;
        std::uint32_t count;
        bool succeeds;
    } cases[] = {
        {kSize - 512, 512, true}, {kSize - 256, 512, false},
        {kSize, 1, false},        {kSize + 512, 512, false},
        {kSize - 2, 2, true},     {0, kSize + 1, false},
        {kSize, 0, true},         {100, 0, true},
    };
    for (const auto& read : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << read.offset << " count " << read.count);
        // ReadAt gives nothing whether the move or the read fails, so a backend may refuse an
        // offset past the end at either step.
        EXPECT_EQ(this->ReadAt(api, handle, read.offset, read.count).has_value(), read.succeeds);
    }
    EXPECT_NE(api.CloseHandle(handle), 0);
}

TYPED_TEST(DeviceContractTest, GeometryCoversTheDriveSize) {
    // The 700 extra sectors are less than a cylinder of 16,065, so they must not raise the count
    // above 3 with the fake's geometry.
    constexpr std::uint64_t kSize = 3 * kCylinderBytes + 700 * 512;
    DeviceApi& api = this->MakeDrive0(kSize);
    const DeviceHandle handle = this->Open(api);
    DiskGeometry geometry;
    std::uint32_t returned = 0;
    ASSERT_NE(api.DeviceIoControl(handle, kIoctlDiskGetDriveGeometry, nullptr, 0, &geometry,
                                  sizeof geometry, &returned),
              0);
    EXPECT_EQ(returned, sizeof geometry);
    ASSERT_GT(geometry.BytesPerSector, 0u);
    // Worked out from the reported geometry, not from kCylinderBytes, so a backend may use another
    // layout as long as its cylinder count fits. The first factor is widened to keep the product
    // in 64 bits.
    const std::uint64_t cylinderBytes = std::uint64_t{geometry.TracksPerCylinder} *
                                        geometry.SectorsPerTrack * geometry.BytesPerSector;
    ASSERT_GT(cylinderBytes, 0u);
    EXPECT_EQ(static_cast<std::uint64_t>(geometry.Cylinders), kSize / cylinderBytes);
    EXPECT_EQ(geometry.MediaType, kFixedMedia);
    EXPECT_NE(api.CloseHandle(handle), 0);
}

TYPED_TEST(DeviceContractTest, ClosedHandlesAnswerNothing) {
    DeviceApi& api = this->MakeDrive0(4096);
    const DeviceHandle handle = this->Open(api);
    ASSERT_NE(api.CloseHandle(handle), 0);

    DiskGeometry geometry;
    std::uint32_t returned = 0;
    // Each call on the closed handle must give its own failure value: 0 here and from ReadFile,
    // 0xFFFFFFFF from SetFilePointer.
    EXPECT_EQ(api.DeviceIoControl(handle, kIoctlDiskGetDriveGeometry, nullptr, 0, &geometry,
                                  sizeof geometry, &returned),
              0);
    std::int32_t high = 0;
    EXPECT_EQ(api.SetFilePointer(handle, 0, &high, kFileBegin), 0xFFFFFFFFu);
    std::uint8_t byte = 0;
    std::uint32_t got = 0;
    EXPECT_EQ(api.ReadFile(handle, &byte, 1, &got), 0);
    EXPECT_EQ(api.CloseHandle(kInvalidHandle), 0);
}

}  // namespace
