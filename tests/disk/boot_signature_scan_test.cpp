#include "disk/boot_signature_scan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "disk/result_line.h"
#include "tests/support/fake_device_api.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Logs the touch points in call order; a hook can act inside a pump the way a
// click handled there would.
class RecordingTouchPoints : public ScanTouchPoints {
public:
    void ShowScanPosition(std::uint32_t c, std::uint32_t h) override {
        log.push_back("at " + std::to_string(c) + "," + std::to_string(h));
    }
    void AddResultLine(const std::string& line) override {
        lines.push_back(line);
        log.push_back("hit");
    }
    void PumpEvents() override {
        log.push_back("pump");
        if (onPump) onPump();
    }
    bool& StopRequested() override { return stop; }

    std::vector<std::string> positions() const {
        std::vector<std::string> at;
        for (const auto& entry : log)
            if (entry.starts_with("at ")) at.push_back(entry.substr(3));
        return at;
    }

    std::vector<std::string> log;
    std::vector<std::string> lines;
    std::function<void()> onPump;
    bool stop = true;  // the scan must clear it
};

class BootSignatureScan : public testing::Test {
protected:
    void useGeometry(std::uint32_t cylinders, std::uint32_t heads, std::uint32_t sectors,
                     std::uint32_t bytes = 512) {
        device.addDrive(drivePathOf(0), FakeDrive::withGeometry(cylinders, heads, sectors, bytes));
        state.Cylinders = cylinders;
        state.TracksPerCylinder = heads;
        state.SectorsPerTrack = sectors;
        state.BytesPerSector = bytes;
    }
    FakeDrive& drive() { return device.drive(drivePathOf(0)); }
    // Marks the sector at absolute sector lba with the given last two bytes.
    void endSector(std::uint64_t lba, std::uint8_t a = 0x55, std::uint8_t b = 0xAA) {
        drive().put((lba + 1) * state.BytesPerSector - 2, {a, b});
    }
    void scan(std::uint32_t cylinder = 0, std::uint32_t head = 0) {
        ScanBootSignatures(state, reader, touch, cylinder, head);
    }
    std::vector<std::uint64_t> readOffsets() const {
        std::vector<std::uint64_t> offsets;
        for (const auto& call : device.callsOf(DeviceCall::Kind::ReadFile))
            offsets.push_back(call.position);
        return offsets;
    }

    FakeDeviceApi device;
    DriveState state;
    SectorReader reader{device, state};
    RecordingTouchPoints touch;
};

TEST_F(BootSignatureScan, VisitsEveryTrackOnceInOrderWithOneReadEach) {
    useGeometry(2, 3, 4);
    endSector(0);               // 0,0,1
    endSector(4 + 1);           // 0,1,2
    endSector(4 + 3);           // 0,1,4: last sector of a track
    endSector(20, 0xAA, 0x55);  // reversed: no hit
    endSector(23);              // 1,2,4: the very last sector
    scan();
    EXPECT_THAT(touch.positions(), ElementsAre("0,0", "0,1", "0,2", "1,0", "1,1", "1,2"));
    EXPECT_THAT(readOffsets(), ElementsAre(0, 2048, 4096, 6144, 8192, 10240));
    for (const auto& read : device.callsOf(DeviceCall::Kind::ReadFile))
        EXPECT_EQ(read.bytesToRead, 4u * 512);
    ASSERT_EQ(touch.lines.size(), 4u);
    EXPECT_EQ(touch.lines[0], FormatResultLine(0, 0, 1));
    EXPECT_EQ(touch.lines[1], FormatResultLine(0, 1, 2));
    EXPECT_EQ(touch.lines[2], FormatResultLine(0, 1, 4));
    EXPECT_EQ(touch.lines[3], FormatResultLine(1, 2, 4));
    EXPECT_FALSE(touch.stop);
    EXPECT_EQ(device.openHandleCount(), 0);
}

TEST_F(BootSignatureScan, TouchPointsComeInTheirOrderPerTrack) {
    useGeometry(1, 2, 2);
    endSector(0);
    endSector(1);
    scan();
    EXPECT_THAT(touch.log, ElementsAre("at 0,0", "hit", "hit", "pump", "at 0,1", "pump"));
}

TEST_F(BootSignatureScan, AStartHeadAppliesInEveryCylinder) {
    useGeometry(7, 16, 1);
    scan(5, 2);
    std::vector<std::string> expected;
    for (int c = 5; c < 7; ++c)
        for (int h = 2; h < 16; ++h)
            expected.push_back(std::to_string(c) + "," + std::to_string(h));
    EXPECT_EQ(touch.positions(), expected);
}

TEST_F(BootSignatureScan, StartsBeyondTheDriveReadNothing) {
    useGeometry(3, 2, 4);
    for (const auto& start : {std::pair{3u, 0u}, std::pair{0u, 2u}, std::pair{9u, 9u}}) {
        scan(start.first, start.second);
        EXPECT_THAT(touch.log, IsEmpty());
        EXPECT_FALSE(touch.stop);
    }
    EXPECT_TRUE(device.calls().empty());
}

TEST_F(BootSignatureScan, NoDriveReadsNoTrack) {
    scan();  // all-zero geometry
    EXPECT_THAT(touch.log, IsEmpty());
    EXPECT_TRUE(device.calls().empty());
}

TEST_F(BootSignatureScan, AStopSeenAfterAPumpEndsAfterThatTrack) {
    useGeometry(4, 2, 4);
    int pumps = 0;
    touch.onPump = [&] {
        if (++pumps == 3) touch.stop = true;
    };
    scan();
    EXPECT_THAT(touch.positions(), ElementsAre("0,0", "0,1", "1,0"));
}

// A disk of 4096-byte sectors keeps its boot records' signature at bytes 510
// and 511, not at the end of the sector.
TEST_F(BootSignatureScan, FindsBootRecordsOnFourKilobyteSectors) {
    useGeometry(2, 2, 4, 4096);
    drive().put(510, {0x55, 0xAA});               // 0,0,1: the master boot record
    drive().put(6 * 4096 + 510, {0x55, 0xAA});    // 0,1,3: a boot sector
    drive().put(9 * 4096 + 4094, {0x55, 0xAA});   // 1,0,2: at the end
    drive().put(12 * 4096 + 1024, {0x55, 0xAA});  // 1,1,1: elsewhere, no hit
    scan();
    EXPECT_THAT(touch.lines, ElementsAre(FormatResultLine(0, 0, 1), FormatResultLine(0, 1, 3),
                                         FormatResultLine(1, 0, 2)));
}

// Past 2^32 sectors each track is read at its own 64-bit first sector.
TEST_F(BootSignatureScan, ReadsTracksPastTwoToTheThirtyTwoSectorsWhereTheyAre) {
    useGeometry(401024, 255, 63);  // a 3 TiB disk: 6442450560 sectors
    const std::uint64_t lastTrack = (401023ull * 255 + 254) * 63;
    endSector(lastTrack + 62);
    scan(401023, 254);
    EXPECT_THAT(readOffsets(), ElementsAre(lastTrack * 512));
    EXPECT_THAT(touch.lines, ElementsAre(FormatResultLine(401023, 254, 63)));
}

TEST_F(BootSignatureScan, AWrappedTrackSizeNeverTestsPastTheBuffer) {
    // 65537 sectors of 65536 bytes: the 32-bit track size wraps to 65536, so
    // only the first sector lies in the buffer.
    useGeometry(1, 1, 65537, 65536);
    endSector(0);
    endSector(1);
    scan();
    EXPECT_THAT(touch.lines, ElementsAre(FormatResultLine(0, 0, 1)));
    EXPECT_THAT(device.callsOf(DeviceCall::Kind::ReadFile).front().bytesToRead, 65536u);
}

// A device that reads best in large pieces gets runs of adjacent tracks in
// one read each; the touch points, hits and stops are those of a scan that
// reads track by track.
struct RunCase {
    const char* name;
    std::uint32_t preferredBytes;
    std::uint32_t startCylinder, startHead;
    int stopAtPump;              // 0 for none
    std::uint64_t driveSectors;  // 48, or fewer for a drive that ends early
    std::vector<std::pair<std::uint64_t, std::uint32_t>> reads;  // sector, count
};

class ScanInRuns : public BootSignatureScan, public testing::WithParamInterface<RunCase> {};

TEST_P(ScanInRuns, ReadsAdjacentTracksTogetherAndTellsEachTrackAsAlone) {
    const RunCase& run = GetParam();
    useGeometry(4, 3, 4);  // 12 tracks of 2 KiB
    for (std::uint64_t lba : {0, 5, 11, 12, 23, 24, 47}) endSector(lba);
    drive().sizeBytes = run.driveSectors * 512;
    const auto scanWith = [&](std::uint32_t preferredBytes) {
        device.clearCalls();
        device.setPreferredReadBytes(preferredBytes);
        touch = RecordingTouchPoints{};
        int pumps = 0;
        touch.onPump = [&] {
            if (++pumps == run.stopAtPump) touch.stop = true;
        };
        scan(run.startCylinder, run.startHead);
        return touch.log;
    };
    const auto trackByTrack = scanWith(0);
    EXPECT_EQ(scanWith(run.preferredBytes), trackByTrack);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> reads;
    for (const auto& call : device.callsOf(DeviceCall::Kind::ReadFile))
        reads.emplace_back(call.position / 512, call.bytesToRead / 512);
    EXPECT_EQ(reads, run.reads);
    EXPECT_EQ(device.openHandleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ScanInRuns,
    testing::Values(
        RunCase{"WholeDriveInOneRead", 1 << 20, 0, 0, 0, 48, {{0, 48}}},
        RunCase{"FiveTracksAndTheRest", 5 * 2048 + 100, 0, 0, 0, 48, {{0, 20}, {20, 20}, {40, 8}}},
        RunCase{"LessThanATrackReadsATrack", 100, 3, 1, 0, 48, {{40, 4}, {44, 4}}},
        // From head 1 the tracks of a cylinder are adjacent, the cylinders not.
        RunCase{"AStartHeadEndsEachRunAtTheCylinder",
                1 << 20,
                1,
                1,
                0,
                48,
                {{16, 8}, {28, 8}, {40, 8}}},
        // Stop after the fourth track: the run read ahead is not told.
        RunCase{"AStopEndsInsideARun", 1 << 20, 0, 0, 4, 48, {{0, 48}}},
        // A run that fails without naming its sectors is read again track by
        // track, and the scan ends at the very track that fails.
        RunCase{"AFailedRunIsReadAgainTrackByTrack",
                6 * 2048,
                0,
                0,
                0,
                22,
                {{0, 24}, {0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}, {20, 4}}}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// 55 AA counts at bytes 510 and 511 of a sector of any size, where boot
// records keep it, and as the last two bytes of a sector.
TEST(hasBootSignature, AtBytes510And511OrAtTheEnd) {
    const struct {
        std::size_t size;
        std::vector<std::size_t> signatureAt;  // offsets of 55 (AA follows)
        bool hit;
    } cases[] = {
        {512, {510}, true},   {512, {509}, false},   {512, {}, false},         {4096, {510}, true},
        {4096, {4094}, true}, {4096, {4093}, false}, {4096, {0, 2048}, false}, {520, {518}, true},
        {520, {510}, true},   {256, {254}, true},    {2, {0}, true},           {1, {}, false},
        {0, {}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> sector(c.size, 0);
        for (const std::size_t at : c.signatureAt) {
            sector[at] = 0x55;
            sector[at + 1] = 0xAA;
        }
        EXPECT_EQ(hasBootSignature(sector), c.hit)
            << c.size << "-byte sector, 55 AA at " << testing::PrintToString(c.signatureAt);
    }
    std::vector<std::uint8_t> reversed(4096, 0);
    reversed[510] = 0xAA;
    reversed[511] = 0x55;
    EXPECT_FALSE(hasBootSignature(reversed));
}

TEST(FormatResultLine, FixedColumnsInGbk) {
    const std::string line = FormatResultLine(1234, 5, 63);
    ASSERT_EQ(line.size(), kResultLineLength);
    EXPECT_EQ(line.substr(0, 7), "\xD6\xF9\xC3\xE6\xBA\xC5:");
    EXPECT_EQ(line.substr(7, 8), "    1234");
    EXPECT_EQ(line.substr(15, 2), "  ");
    EXPECT_EQ(line.substr(17, 7), "\xB4\xC5\xB5\xC0\xBA\xC5:");
    EXPECT_EQ(line.substr(24, 5), "    5");
    EXPECT_EQ(line.substr(31, 7), "\xC9\xC8\xC7\xF8\xBA\xC5:");
    EXPECT_EQ(line.substr(38, 5), "   63");
    // Wider numbers widen the line; 2^31 and more show negative as "%ld" does.
    EXPECT_EQ(FormatResultLine(123456789, 0, 1).size(), kResultLineLength + 1);
    EXPECT_EQ(FormatResultLine(4294967295u, 0, 1).substr(7, 8), "      -1");
    // Column for column what printf's "%8d", "%5d" and "%5d" make.
    for (const std::uint32_t n :
         {0u, 7u, 99999u, 100000u, 12345678u, 123456789u, 2147483647u, 2147483648u, 4294967295u}) {
        char expected[96];
        std::snprintf(expected, sizeof expected,
                      "\xD6\xF9\xC3\xE6\xBA\xC5:%8d  \xB4\xC5\xB5\xC0\xBA\xC5:%5d  "
                      "\xC9\xC8\xC7\xF8\xBA\xC5:%5d",
                      static_cast<std::int32_t>(n), static_cast<std::int32_t>(n / 3),
                      static_cast<std::int32_t>(n ^ 0x80000000u));
        EXPECT_EQ(FormatResultLine(n, n / 3, n ^ 0x80000000u), expected) << n;
    }
}

}  // namespace
