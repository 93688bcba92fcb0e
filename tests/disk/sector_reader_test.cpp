/*
 * Checks that a read of sectors becomes the right device calls (open, position, read, close) and
 * how failures are reported. The fake device records the calls and holds the disk's bytes. The
 * reader is built over a DriveState that the tests change afterwards, and each read goes by the
 * state as it is at that moment. ReadSectors returns 1 or 0, and lastFailure gives the reason.
 */
#include "disk/sector_reader.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/support/fake_device_api.h"

namespace {

using Kind = DeviceCall::Kind;

class SectorReaderTest : public testing::Test {
protected:
    SectorReaderTest() {
        // This geometry has 300000 * 255 * 63 = 4819500000 sectors, more than a 32-bit sector
        // number can reach.
        device.addDrive(drivePathOf(0), FakeDrive::withGeometry(300000, 255, 63, 512));
        state.BytesPerSector = 512;
    }

    DeviceCall onlyCall(Kind kind) const {
        const auto calls = device.callsOf(kind);
        EXPECT_EQ(calls.size(), 1u);
        // EXPECT_EQ does not end the test, so without this fallback front() would be called on an
        // empty vector when no such call was made.
        return calls.empty() ? DeviceCall{kind} : calls.front();
    }

    FakeDeviceApi device;
    DriveState state;
    // Declared last because it is built from the two members above, which must exist before it and
    // outlive it.
    SectorReader reader{device, state};
};

struct OffsetCase {
    std::uint32_t lba, count, bytesPerSector;
    // The two halves of the byte offset, lba * bytesPerSector. The low half is signed, as
    // SetFilePointer takes it, so 0xFFFFFE00 has to be cast.
    std::int32_t low, high;
    std::uint32_t bytes;
};

class ReaderOffsets : public SectorReaderTest, public testing::WithParamInterface<OffsetCase> {};

TEST_P(ReaderOffsets, PositionsByHalvesAndReadsTheWholeRun) {
    const OffsetCase& c = GetParam();
    state.BytesPerSector = c.bytesPerSector;
    // The furthest case ends at 2^32 * 512 = 2^41 bytes, well inside these 2^44.
    device.drive(drivePathOf(0)).sizeBytes = 1ull << 44;
    // Empty for the count of 0, so data() may be null there. The read is still made, for 0 bytes,
    // and still succeeds.
    std::vector<std::uint8_t> buffer(c.bytes);
    EXPECT_EQ(reader.ReadSectors(c.lba, c.count, buffer.data()), 1);

    const DeviceCall open = onlyCall(Kind::CreateFile);
    EXPECT_EQ(open.path, drivePathOf(0));
    EXPECT_EQ(open.access, kGenericRead);
    EXPECT_EQ(open.shareMode, kFileShareRead);  // the reader shares reading only
    EXPECT_EQ(open.disposition, kOpenExisting);
    const DeviceCall seek = onlyCall(Kind::SetFilePointer);
    EXPECT_EQ(seek.distanceLow, c.low);
    EXPECT_EQ(seek.distanceHigh, c.high);
    EXPECT_EQ(seek.moveMethod, kFileBegin);
    EXPECT_EQ(onlyCall(Kind::ReadFile).bytesToRead, c.bytes);
    EXPECT_EQ(device.calls().back().kind, Kind::CloseHandle);
    EXPECT_EQ(device.openHandleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, ReaderOffsets,
    testing::Values(OffsetCase{0, 1, 512, 0, 0, 512},
                    OffsetCase{8388608, 1, 512, 0, 1, 512},  // byte 2^32
                    // 2199023255040 = 0x1FF_FFFFFE00: no 32-bit wrap of the offset.
                    OffsetCase{4294967295u, 1, 512, static_cast<std::int32_t>(0xFFFFFE00u), 0x1FF,
                               512},
                    OffsetCase{100, 63, 512, 51200, 0, 32256},
                    OffsetCase{3, 0, 512, 1536, 0, 0},  // a count of 0 reads 0 bytes
                    OffsetCase{2, 2, 4096, 8192, 0, 8192}));

TEST_F(SectorReaderTest, DeliversTheBytesAtTheOffset) {
    device.drive(drivePathOf(0)).put(512 * 7 + 510, {0x55, 0xAA, 0x01});
    // The 0xEE filling shows that the 0x00 at 509 came from the disk and was not left in the
    // buffer. The three bytes put on the disk cross from sector 7 into sector 8.
    std::vector<std::uint8_t> buffer(1024, 0xEE);
    ASSERT_EQ(reader.ReadSectors(7, 2, buffer.data()), 1);
    EXPECT_EQ(buffer[509], 0x00);
    EXPECT_EQ(buffer[510], 0x55);
    EXPECT_EQ(buffer[511], 0xAA);
    EXPECT_EQ(buffer[512], 0x01);
}

// Bad sectors and short reads: faulty_core_test, over the faulty wrapper.
TEST_F(SectorReaderTest, FailuresReturnZeroAndCloseWhatWasOpened) {
    FakeDrive& drive = device.drive(drivePathOf(0));
    drive.sizeBytes = 1000 * 512;
    std::vector<std::uint8_t> buffer(512 * 4);
    const std::uint32_t lastSector = 999;
    EXPECT_EQ(reader.ReadSectors(lastSector, 1, buffer.data()), 1);
    // Sectors 0 to 999 exist, so the second sector asked for is missing. A run that can be read
    // only in part counts as a failure.
    EXPECT_EQ(reader.ReadSectors(lastSector, 2, buffer.data()), 0);  // runs past the end
    EXPECT_EQ(device.openHandleCount(), 0);

    device.clearCalls();
    drive.openFails = true;
    EXPECT_EQ(reader.ReadSectors(0, 1, buffer.data()), 0);
    // A failed open gives no handle, so there is nothing to close either.
    EXPECT_EQ(device.calls().size(), 1u);  // nothing after the failed open
}

// What the reader keeps between calls: the reason of its last failure, until
// another failure replaces it.
TEST_F(SectorReaderTest, KeepsWhyItsLastFailedReadFailed) {
    std::vector<std::uint8_t> buffer(512);
    EXPECT_EQ(reader.lastFailure(), "");
    // This sector number times 512 does not fit in 64 bits. It has to be refused, as a wrapped
    // offset would land on some other sector.
    ASSERT_EQ(reader.ReadSectors(std::numeric_limits<std::uint64_t>::max(), 1, buffer.data()), 0);
    EXPECT_EQ(reader.lastFailure(), "the sector lies beyond any disk");
    ASSERT_EQ(reader.ReadSectors(0, 1, buffer.data()), 1);
    // A successful read leaves the old reason in place, so callers must go by the return value and
    // not by this text.
    EXPECT_EQ(reader.lastFailure(), "the sector lies beyond any disk");

    device.drive(drivePathOf(0)).openFails = true;  // a device that cannot tell why
    ASSERT_EQ(reader.ReadSectors(0, 1, buffer.data()), 0);
    EXPECT_EQ(reader.lastFailure(), "");
}

TEST_F(SectorReaderTest, ReadsFromTheDriveSelectedAtTheTimeOfTheCall) {
    device.addDrive(drivePathOf(3), FakeDrive::withGeometry(1, 1, 1, 512));
    device.drive(drivePathOf(3)).put(0, {0x33});
    std::vector<std::uint8_t> buffer(512);
    // The reader already exists here, so it must look up the path at each call; a path kept from
    // its construction would still read drive 0.
    selectDrivePath(state, 3);
    ASSERT_EQ(reader.ReadSectors(0, 1, buffer.data()), 1);
    EXPECT_EQ(buffer[0], 0x33);
    EXPECT_EQ(device.callsOf(Kind::CreateFile).back().path, drivePathOf(3));
}

}  // namespace
