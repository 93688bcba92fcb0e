// The disk core over a failing disk: the probe skips what stops answering,
// the reader names exactly the sectors that fail, the scan goes on past them
// and stops only for a drive that cannot be read at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>

#include "disk/boot_signature_scan.h"
#include "disk/drive_probe.h"
#include "disk/result_line.h"
#include "platform/faulty_device_api.h"
#include "tests/support/counting_probe_view.h"
#include "tests/support/fake_device_api.h"

namespace {

class CountingTouchPoints : public ScanTouchPoints {
public:
    void ShowScanPosition(std::uint32_t c, std::uint32_t h) override {
        positions.push_back(std::to_string(c) + "," + std::to_string(h));
        log("position " + positions.back());
    }
    void AddResultLine(const std::string& line) override {
        lines.push_back(line);
        log("hit");
    }
    void AddUnreadableSectors(const UnreadableSectors& range) override {
        unreadable.push_back(range);
        log("unreadable " + std::to_string(range.first) + "-" + std::to_string(range.last));
    }
    void PumpEvents() override {
        ++pumps;
        log("pump");
    }
    bool& StopRequested() override { return stop; }

    void log(std::string event) {
        if (logEvents) events.push_back(std::move(event));
    }

    std::vector<std::string> positions;
    std::vector<std::string> lines;
    std::vector<UnreadableSectors> unreadable;
    bool logEvents = false;
    std::vector<std::string> events;
    int pumps = 0;
    bool stop = false;
};

// 3 cylinders of 2 heads of 4 sectors: six tracks, each ending in a boot
// signature.
class ScanOverFaults : public testing::Test {
protected:
    ScanOverFaults() {
        for (int n : {0, 1}) {
            FakeDrive drive = FakeDrive::withGeometry(3, 2, 4, 512);
            for (std::uint64_t track = 0; track < 6; ++track)
                drive.put((track + 1) * 4 * 512 - 2, {0x55, 0xAA});
            fake.addDrive(drivePathOf(n), drive);
        }
        state.Cylinders = 3;
        state.TracksPerCylinder = 2;
        state.SectorsPerTrack = 4;
        state.BytesPerSector = 512;
    }

    FakeDeviceApi fake;
    DriveState state;
};

TEST_F(ScanOverFaults, GoesOnPastUnreadableSectorsAndStopsOnlyForADriveThatIsGone) {
    const std::string bad = "a bad sector (simulated by SECTORVIEW_FAULTS)";
    const struct {
        const char* faults;
        int tracksTried;
        std::vector<int> hitTracks;  // each track's hit is its last sector
        std::vector<UnreadableSectors> unreadable;
        bool stopped;
    } cases[] = {
        {"", 6, {0, 1, 2, 3, 4, 5}, {}, false},
        {"bad=9", 6, {0, 1, 2, 3, 4, 5}, {{9, 9, bad}}, false},     // track 2, not its hit
        {"bad=23", 6, {0, 1, 2, 3, 4}, {{23, 23, bad}}, false},     // the very last sector
        {"bad=10-13", 6, {0, 1, 3, 4, 5}, {{10, 13, bad}}, false},  // one range over two tracks
        {"bad=0,2,7", 6, {0, 2, 3, 4, 5}, {{0, 0, bad}, {2, 2, bad}, {7, 7, bad}}, false},
        {"vanish-after=8", 3, {0, 1}, {}, true},  // four calls per track: gone at the third
        {"vanish-after=0", 1, {}, {}, true},      // gone from the start
        {"short=1024", 1, {}, {}, true},          // half a track, and no word of which half
        {"short=2048", 6, {0, 1, 2, 3, 4, 5}, {}, false},        // exactly a track
        {"slow-ms=3", 6, {0, 1, 2, 3, 4, 5}, {}, false},         // slow, but whole
        {"drive=1;bad=0-23", 6, {0, 1, 2, 3, 4, 5}, {}, false},  // another drive's faults
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faults);
        FaultyDeviceApi device(fake, parseFaultList(c.faults));
        int waits = 0;
        device.setSleeper([&waits](std::chrono::milliseconds) { ++waits; });
        const SectorReader reader(device, state);
        CountingTouchPoints touch;
        ScanBootSignatures(state, reader, touch, 0, 0);

        EXPECT_EQ(static_cast<int>(touch.positions.size()), c.tracksTried);
        EXPECT_EQ(touch.pumps, c.tracksTried);
        std::vector<std::string> hits;
        for (int track : c.hitTracks) hits.push_back(FormatResultLine(track / 2, track % 2, 4));
        EXPECT_EQ(touch.lines, hits);
        EXPECT_EQ(touch.unreadable, c.unreadable);
        EXPECT_EQ(touch.stop, c.stopped);
        EXPECT_EQ(waits, device.plan().readDelay.count() > 0 ? 6 : 0);
        EXPECT_EQ(fake.openHandleCount(), 0);
    }
}

// A range is told once it has ended, before the hit that follows it.
TEST_F(ScanOverFaults, TellsEachRangeInSectorOrderWithTheHits) {
    FaultyDeviceApi device(fake, parseFaultList("bad=2,5-6"));
    const SectorReader reader(device, state);
    CountingTouchPoints touch;
    touch.logEvents = true;
    ScanBootSignatures(state, reader, touch, 0, 0);
    const std::vector<std::string> firstTracks(touch.events.begin(), touch.events.begin() + 6);
    EXPECT_EQ(firstTracks, (std::vector<std::string>{"position 0,0", "unreadable 2-2", "hit",
                                                     "pump", "position 0,1", "unreadable 5-6"}));
    EXPECT_EQ(touch.events[6], "hit");
}

TEST_F(ScanOverFaults, TheReaderRefusesEveryFaultyRead) {
    const struct {
        const char* faults;
        std::uint32_t lba, count;
        int result;
    } cases[] = {
        {"bad=5", 4, 1, 1},          {"bad=5", 5, 1, 0},     {"bad=5", 0, 8, 0},
        {"short=511", 0, 1, 0},      {"short=512", 0, 1, 1}, {"short=0", 3, 1, 0},
        {"vanish-after=2", 0, 1, 0},  // open and seek, then the read meets no device
        {"vanish-after=3", 0, 1, 1},  // the close fails, the bytes were read
    };
    for (const auto& c : cases) {
        FaultyDeviceApi device(fake, parseFaultList(c.faults));
        const SectorReader reader(device, state);
        std::vector<std::uint8_t> buffer(std::size_t{c.count} * 512);
        EXPECT_EQ(reader.ReadSectors(c.lba, c.count, buffer.data()), c.result)
            << c.faults << " at " << c.lba << " x" << c.count;
        EXPECT_EQ(fake.openHandleCount(), 0);
    }
}

// A read that fails in some sectors names exactly those and keeps every
// other one; a device that cannot tell (it is gone) names none.
TEST_F(ScanOverFaults, TheReaderNamesExactlyTheSectorsThatFailed) {
    const std::string bad = "a bad sector (simulated by SECTORVIEW_FAULTS)";
    const struct {
        const char* faults;
        std::uint32_t lba, count;
        std::vector<UnreadableSectors> unreadable;
    } cases[] = {
        {"bad=5", 0, 8, {{5, 5, bad}}},
        {"bad=1-2,6", 0, 8, {{1, 2, bad}, {6, 6, bad}}},
        {"bad=2,3", 3, 2, {{3, 3, bad}}},
        {"bad=0-100", 3, 2, {{3, 4, bad}}},
        {"sector-size=4096;bad=0", 6, 4, {{6, 7, bad}}},  // a 4096-byte bad sector is 8 of ours
        {"vanish-after=2", 0, 8, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faults);
        FaultyDeviceApi device(fake, parseFaultList(c.faults));
        const SectorReader reader(device, state);
        std::vector<std::uint8_t> buffer(std::size_t{c.count} * 512);
        std::vector<UnreadableSectors> unreadable;
        EXPECT_EQ(reader.ReadSectorsSalvaging(c.lba, c.count, buffer.data(), unreadable), 0);
        EXPECT_EQ(unreadable, c.unreadable);
        if (c.unreadable.empty()) continue;
        // Every track's last sector ends in 55 AA: those that read keep it.
        for (std::uint64_t s = c.lba; s < c.lba + c.count; ++s) {
            const bool failed =
                std::any_of(unreadable.begin(), unreadable.end(),
                            [s](const auto& u) { return u.first <= s && s <= u.last; });
            if (failed || s % 4 != 3) continue;
            EXPECT_EQ(buffer[(s - c.lba) * 512 + 510], 0x55) << "sector " << s;
        }
        EXPECT_EQ(fake.openHandleCount(), 0);
    }
}

TEST_F(ScanOverFaults, TheProbeSkipsDrivesThatStopAnswering) {
    const struct {
        const char* faults;
        std::vector<std::string> listed;
    } cases[] = {
        {"", {drivePathOf(0), drivePathOf(1)}},
        {"vanish-after=3", {drivePathOf(0)}},          // open, ask, close drive 0
        {"vanish-after=4", {drivePathOf(0)}},          // drive 1 opens, then is gone
        {"drive=0;vanish-after=1", {drivePathOf(1)}},  // drive 0 opens, answers nothing
        {"vanish-after=0", {}},                        // nothing answers
        {"bad=0-23;short=1;slow-ms=9", {drivePathOf(0), drivePathOf(1)}},  // no reads
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faults);
        FaultyDeviceApi device(fake, parseFaultList(c.faults));
        ProbeResults results;
        CountingProbeView view;
        EnumerateDrives(device, results, view);
        EXPECT_EQ(view.items, c.listed);
        EXPECT_EQ(view.clicks, c.listed.empty() ? 0 : 1);
        if (c.listed.size() == 1) {
            const int n = c.listed[0].back() - '0';
            EXPECT_EQ(results.ListToDrive[0], n);
            EXPECT_EQ(results.DriveSlots[n].Cylinders, 3u);
            EXPECT_EQ(results.DriveSlots[1 - n].Cylinders, 0u);
        }
        EXPECT_EQ(view.warnings, 0);
        EXPECT_EQ(fake.openHandleCount(), 0);
    }
}

}  // namespace
