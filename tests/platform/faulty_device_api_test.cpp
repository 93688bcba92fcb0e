/*
 * Tests the simulation of disk faults: a text list is parsed into a FaultPlan, and a
 * FaultyDeviceApi applies that plan to calls on their way to an inner device. The inner device is
 * a fake that records its calls and counts its open handles, so the tests can tell a call answered
 * by the wrapper from one passed on. Most device tests go through the fixture's read(), whose
 * open, seek, read and close are the four calls the vanishing tests count. The last test takes the
 * fault list from an environment variable and checks what is reported about it.
 */
#include "platform/faulty_device_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "disk/drive_state.h"
#include "tests/support/environment.h"
#include "tests/support/fake_device_api.h"

namespace {

using testing::HasSubstr;
using Range = FaultPlan::SectorRange;

// Spaces around an entry and empty entries between semicolons are skipped. A repeated bad= adds to
// the earlier ones, so 7 follows 500 in the order written, unsorted, and a single sector becomes a
// range that starts and ends on itself.
TEST(parseFaultList, ReadsEveryKindOfFault) {
    const FaultPlan plan = parseFaultList(
        " bad=100-120,500 ; vanish-after=40;short=256;slow-ms=5;;sector-size=4096;"
        "drive=2;bad=7");
    EXPECT_THAT(plan.badSectors,
                testing::ElementsAre(Range{100, 120}, Range{500, 500}, Range{7, 7}));
    EXPECT_EQ(plan.sectorSize, 4096u);
    EXPECT_EQ(plan.vanishAfter, 40u);
    EXPECT_EQ(plan.shortReadLimit, 256u);
    EXPECT_EQ(plan.readDelay, std::chrono::milliseconds(5));
    EXPECT_EQ(plan.drive, 2u);
    for (const char* nothing : {"", " ; "}) {
        const FaultPlan none = parseFaultList(nothing);
        EXPECT_TRUE(none.badSectors.empty() && !none.vanishAfter && !none.shortReadLimit &&
                    none.readDelay.count() == 0 && !none.drive)
            << "'" << nothing << "'";
    }
    // Zero differs from unset: the optional holds a value, and the device is gone from the first
    // call.
    EXPECT_EQ(parseFaultList("vanish-after=0").vanishAfter, 0u);
}

// Each text has one mistake, and the message must name it. The limits are tried one past their
// end, such as drive=4 where 3 is the highest, and a number too big to parse counts as no number.
TEST(parseFaultList, RefusesWhatItCannotRead) {
    const struct {
        const char* faults;
        const char* says;
    } cases[] = {
        {"bad", "expected key=value"},
        {"bad=", "is not a number"},
        {"bad=12x", "'12x' is not a number"},
        {"bad=-5", "is not a number"},
        {"bad=9-3", "ends before it starts"},
        {"bad=1,,2", "is not a number"},
        {"short=4294967296", "from 0 to 4294967295"},
        {"slow-ms=60001", "from 0 to 60000"},
        {"drive=4", "from 0 to 3"},
        {"sector-size=0", "size 0"},
        {"vanish-after=99999999999999999999", "is not a number"},
        {"explode=1", "unknown fault 'explode'"},
    };
    for (const auto& c : cases) {
        try {
            (void)parseFaultList(c.faults);
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << c.faults << " parsed";
        } catch (const FaultListError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.says)) << c.faults;
        }
    }
}

// A drive of 64 sectors of 512 bytes; byte i of the drive is i % 251, so any
// byte out of place shows.
class FaultyDevice : public testing::Test {
protected:
    static constexpr std::uint32_t kSectors = 64;

    // Both drives get the same bytes, so a difference between them can come only from the fault
    // plan. As 512 is no multiple of 251, neighbouring sectors start differently: sector 0 with 0,
    // sector 1 with 10, sector 2 with 20.
    FaultyDevice() {
        FakeDrive drive = FakeDrive::withGeometry(1, 1, kSectors, 512);
        std::vector<std::uint8_t> bytes(kSectors * 512);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i % 251);
        drive.put(0, bytes);
        fake.addDrive(drivePathOf(0), drive);
        fake.addDrive(drivePathOf(1), drive);
    }

    struct Read {
        int ok;
        std::uint32_t got;
        std::vector<std::uint8_t> buffer;
    };
    // Makes exactly four calls when the open succeeds: open, seek, read, close. The vanish-after
    // numbers below depend on that count. A failed open stops after one call and returns ok 0 and
    // got 0.
    Read read(DeviceApi& device, std::uint64_t offset, std::uint32_t length, int drive = 0) {
        Read result{0, 0, std::vector<std::uint8_t>(length, 0x11)};
        const DeviceHandle handle =
            device.CreateFile(drivePathOf(drive), kGenericRead, kFileShareRead, kOpenExisting, 0);
        if (handle == kInvalidHandle) return result;
        // The seek takes the 64-bit offset in two halves, the upper one through a pointer.
        auto high = static_cast<std::int32_t>(offset >> 32);
        device.SetFilePointer(handle, static_cast<std::int32_t>(offset), &high, kFileBegin);
        result.ok = device.ReadFile(handle, result.buffer.data(), length, &result.got);
        device.CloseHandle(handle);
        return result;
    }
    static std::uint8_t diskByte(std::uint64_t offset) { return offset % 251; }

    FakeDeviceApi fake;
};

TEST_F(FaultyDevice, BadSectorsFailEveryReadThatTouchesThem) {
    FaultyDeviceApi device(fake, parseFaultList("bad=10-11,20"));
    // Two bytes from the last byte of sector 9 reach into sector 10 and fail. The 63 sectors from
    // 0 fail because they cover bad ones, while the 43 from sector 21 start just after the last
    // bad one and run to the end of the drive.
    const struct {
        std::uint64_t offset;
        std::uint32_t length;
        bool fails;
    } cases[] = {
        {9 * 512, 512, false},       {10 * 512, 512, true},      {11 * 512 + 511, 1, true},
        {12 * 512, 512, false},      {9 * 512 + 511, 2, true},   {0, 63 * 512, true},
        {21 * 512, 43 * 512, false}, {20 * 512 + 100, 0, false},  // nothing read, nothing bad
        {19 * 512, 512, false},
    };
    for (const auto& c : cases) {
        const Read r = read(device, c.offset, c.length);
        EXPECT_EQ(r.ok, c.fails ? 0 : 1) << c.offset << '+' << c.length;
        EXPECT_EQ(r.got, c.fails ? 0u : c.length) << c.offset << '+' << c.length;
        // The read of length 0 has an empty buffer, on which front() and back() are undefined.
        if (!c.fails && c.length > 0) {
            EXPECT_EQ(r.buffer.front(), diskByte(c.offset));
            EXPECT_EQ(r.buffer.back(), diskByte(c.offset + c.length - 1));
        }
    }
    EXPECT_EQ(fake.openHandleCount(), 0);
}

// With 4096-byte sectors, bad sector 3 covers bytes 12288 to 16383. The 512-byte reads just before
// and just after that span succeed, and those at its first and last 512 bytes fail.
TEST_F(FaultyDevice, BadSectorsCountInTheirOwnSectorSize) {
    FaultyDeviceApi device(fake, parseFaultList("bad=3;sector-size=4096"));
    EXPECT_EQ(read(device, 3 * 4096 - 512, 512).ok, 1);
    EXPECT_EQ(read(device, 3 * 4096, 512).ok, 0);
    EXPECT_EQ(read(device, 3 * 4096 + 3584, 512).ok, 0);
    EXPECT_EQ(read(device, 4 * 4096, 512).ok, 1);
}

// A short read still succeeds; only the returned count tells that 100 of the 512 bytes arrived. A
// caller that ignores the count finds the marker byte in the rest and not plausible old data.
TEST_F(FaultyDevice, ShortReadsDeliverTheStartAndMarkTheRestUndelivered) {
    FaultyDeviceApi device(fake, parseFaultList("short=100"));
    const Read r = read(device, 512, 512);
    EXPECT_EQ(r.ok, 1);
    ASSERT_EQ(r.got, 100u);
    for (std::uint32_t i = 0; i < 100; ++i) ASSERT_EQ(r.buffer[i], diskByte(512 + i)) << i;
    for (std::uint32_t i = 100; i < 512; ++i) ASSERT_EQ(r.buffer[i], kUndeliveredByte) << i;

    const Read small = read(device, 0, 64);  // below the limit: delivered whole
    EXPECT_EQ(small.got, 64u);
    EXPECT_EQ(small.buffer.back(), diskByte(63));
}

// The first read uses calls 1 to 4, the second open and seek are 5 and 6, and its ReadFile is the
// seventh and fails. The close after it must still release the inner handle, or the handle count
// would stay at 1.
TEST_F(FaultyDevice, AVanishedDeviceFailsEveryCallAndLeaksNoHandle) {
    FaultyDeviceApi device(fake, parseFaultList("vanish-after=6"));
    // open, seek, read, close: one read takes four calls.
    EXPECT_EQ(read(device, 0, 512).ok, 1);
    EXPECT_FALSE(device.vanished());
    EXPECT_EQ(read(device, 0, 512).ok, 0);  // open and seek answered, the read is not
    EXPECT_TRUE(device.vanished());
    EXPECT_EQ(fake.openHandleCount(), 0);

    const std::size_t innerCalls = fake.calls().size();
    EXPECT_EQ(device.CreateFile(drivePathOf(0), kGenericRead, kFileShareRead, kOpenExisting, 0),
              kInvalidHandle);
    DiskGeometry geometry;
    std::uint32_t returned = 0;
    EXPECT_EQ(device.DeviceIoControl(100, kIoctlDiskGetDriveGeometry, nullptr, 0, &geometry,
                                     sizeof geometry, &returned),
              0);
    EXPECT_EQ(fake.calls().size(), innerCalls) << "a vanished device reaches nothing behind it";
}

TEST_F(FaultyDevice, FaultsOfOneDriveLeaveTheOthersAlone) {
    FaultyDeviceApi bad(fake, parseFaultList("drive=1;bad=0-63"));
    EXPECT_EQ(read(bad, 0, 512, 0).ok, 1);
    EXPECT_EQ(read(bad, 0, 512, 1).ok, 0);

    // Only calls on drive 1 use up its four. Its second open is the fifth and fails, while drive 0
    // reads on before and after that.
    FaultyDeviceApi vanishing(fake, parseFaultList("drive=1;vanish-after=4"));
    EXPECT_EQ(read(vanishing, 0, 512, 0).ok, 1);
    EXPECT_EQ(read(vanishing, 0, 512, 0).ok, 1);
    // Drive 1 answers its own four calls (open, seek, read, close): drive 0's never count.
    EXPECT_EQ(read(vanishing, 0, 512, 1).ok, 1);
    EXPECT_EQ(read(vanishing, 0, 512, 1).ok, 0);
    EXPECT_EQ(read(vanishing, 512, 512, 0).ok, 1);
    EXPECT_EQ(fake.openHandleCount(), 0);
}

TEST_F(FaultyDevice, SlowReadsWaitBeforeEveryReadOnly) {
    FaultyDeviceApi device(fake, parseFaultList("slow-ms=7"));
    std::vector<std::chrono::milliseconds> waits;
    // The replacement sleeper records each delay and returns at once, so the test takes no real
    // time. Eight calls give two waits: opens, seeks and closes are not delayed.
    device.setSleeper([&waits](std::chrono::milliseconds delay) { waits.push_back(delay); });
    EXPECT_EQ(read(device, 0, 512).ok, 1);
    EXPECT_EQ(read(device, 512, 512).ok, 1);
    EXPECT_THAT(waits,
                testing::ElementsAre(std::chrono::milliseconds(7), std::chrono::milliseconds(7)));
}

TEST_F(FaultyDevice, WithoutFaultsEverythingPassesThrough) {
    FaultyDeviceApi device(fake, FaultPlan{});
    const Read r = read(device, 5 * 512, 3 * 512);
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.got, 3u * 512);
    EXPECT_EQ(r.buffer[0], diskByte(5 * 512));
    // The inner backend still refuses write access on its own.
    EXPECT_EQ(device.CreateFile(drivePathOf(0), kGenericRead | 0x40000000u, 0, kOpenExisting, 0),
              kInvalidHandle);
}

// The destructor runs after each test, even one ended early by a failed ASSERT, so the variable
// does not leak into later tests of the same process.
class FaultsFromEnvironment : public FaultyDevice {
protected:
    ~FaultsFromEnvironment() override { test_environment::clearVariable(kFaultsVariable); }
};

TEST_F(FaultsFromEnvironment, TheVariableChoosesTheFaultsAndSaysSo) {
    const struct {
        const char* value;  // nullptr: unset
        bool readFails;
        const char* says;
    } cases[] = {
        {nullptr, false, ""},
        {"", false, ""},
        {"bad=0", true, "sectorview: SECTORVIEW_FAULTS: simulating disk faults: bad=0\n"},
        {"bad=zero", false, "SECTORVIEW_FAULTS ignored: 'bad=zero'"},
    };
    for (const auto& c : cases) {
        if (c.value) {
            test_environment::setVariable(kFaultsVariable, c.value);
        } else {
            test_environment::clearVariable(kFaultsVariable);
        }
        std::ostringstream diagnostics;
        const auto device = wrapWithFaultsFromEnvironment(fake, diagnostics, "sectorview");
        // A device is expected even when the variable is unset or unreadable, since the next line
        // uses it without a further check.
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(read(*device, 0, 512).ok, c.readFails ? 0 : 1) << (c.value ? c.value : "unset");
        EXPECT_THAT(diagnostics.str(), HasSubstr(c.says));
        // Every string contains the empty one, so the match above proves nothing here and silence
        // is checked on its own.
        if (*c.says == '\0') {
            EXPECT_EQ(diagnostics.str(), "");
        }
    }
}

}  // namespace
