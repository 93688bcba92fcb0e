// The geometry paths over drives that answer with hostile geometry: zero
// counts, products that wrap 32 or 64 bits, sector sizes of 0, 1, 520, 4096
// and 65536, media-types replies of any length. The probe, the CHS
// conversions, the reader and the scan must neither fault nor read or write
// outside their buffers, and keep their stated arithmetic.
//
// Work stays bounded: an input whose read would need more than 16 MiB is not
// read, one whose track would need more than 256 KiB is not scanned, and a
// scan stops after 16 tracks.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "disk/boot_signature_scan.h"
#include "disk/chs.h"
#include "disk/drive_probe.h"
#include "disk/result_line.h"
#include "disk/sector_reader.h"
#include "fuzz/fuzz_support.h"
#include "platform/faulty_device_api.h"
#include "tests/support/counting_probe_view.h"
#include "tests/support/fake_device_api.h"

namespace {

constexpr std::uint32_t kMaxBufferBytes = 16u << 20;
constexpr std::uint32_t kMaxTrackBytes = 256u << 10;
constexpr int kMaxTracks = 16;

class BoundedScan : public ScanTouchPoints {
public:
    void ShowScanPosition(std::uint32_t c, std::uint32_t h) override { tracks.push_back({c, h}); }
    void AddResultLine(const std::string& line) override { lines.push_back(line); }
    void PumpEvents() override {
        if (static_cast<int>(tracks.size()) >= kMaxTracks) stop = true;
    }
    bool& StopRequested() override { return stop; }

    std::vector<std::pair<std::uint32_t, std::uint32_t>> tracks;
    std::vector<std::string> lines;
    bool stop = false;
};

struct Answer {
    enum Kind { Absent, OpenFails, Geometry, MediaTypes, Silent } kind = Absent;
    DiskGeometry geometry;
    bool listed() const { return kind == Geometry || kind == MediaTypes; }
};

DiskGeometry hostileGeometry(FuzzInput& in) {
    DiskGeometry g;
    g.Cylinders = static_cast<std::int64_t>(
        in.pick<std::uint64_t>({0, 1, 2, 16, 1024, 30401, 0xFFFFFFFFull, 1ull << 32,
                                (1ull << 32) + 5, 1ull << 63, 0x7FFFFFFFFFFFFFFFull, ~0ull},
                               &FuzzInput::u64));
    g.TracksPerCylinder =
        in.pick<std::uint32_t>({0, 1, 2, 16, 255, 256, 65536, 0xFFFFFFFFu}, &FuzzInput::u32);
    g.SectorsPerTrack =
        in.pick<std::uint32_t>({0, 1, 4, 63, 64, 255, 65536, 0xFFFFFFFFu}, &FuzzInput::u32);
    g.BytesPerSector = in.pick<std::uint32_t>(
        {0, 1, 2, 512, 520, 4096, 65536, 0x80000000u, 0xFFFFFFFFu}, &FuzzInput::u32);
    g.MediaType = kFixedMedia;
    return g;
}

// The drive's faults go to plan: they hit that drive alone.
FakeDrive driveFor(const Answer& answer, FuzzInput& in, FaultPlan& plan) {
    const DiskGeometry& g = answer.geometry;
    FakeDrive drive = FakeDrive::withGeometry(g.Cylinders, g.TracksPerCylinder, g.SectorsPerTrack,
                                              g.BytesPerSector);
    if (answer.kind == Answer::OpenFails) drive.openFails = true;
    if (answer.kind != Answer::Geometry) drive.geometry.reset();
    if (answer.kind == Answer::MediaTypes) {
        DiskMediaInfo entry;
        entry.Cylinders = g.Cylinders;
        entry.TracksPerCylinder = g.TracksPerCylinder;
        entry.SectorsPerTrack = g.SectorsPerTrack;
        entry.BytesPerSector = g.BytesPerSector;
        // Replies of every length up to the buffer's: a header only, part of
        // an entry, or the entry and trailing noise.
        std::vector<std::uint8_t> reply = FakeDrive::mediaTypesReplyFor(entry);
        reply.resize(in.u16() % (kMediaTypesReplySize + 1), 0x5A);
        drive.mediaTypesReply = reply;
    }
    if (in.u8() & 1) plan.shortReadLimit = in.u32();
    plan.sectorSize = g.BytesPerSector == 0 ? 512 : g.BytesPerSector;
    const int bad = in.u8() % 3;
    for (int i = 0; i < bad; ++i) {
        const std::uint16_t sector = in.u16();
        plan.badSectors.push_back({sector, sector});
    }
    const int hits = in.u8() % 4;
    for (int i = 0; i < hits; ++i) drive.put(in.u32(), {0x55, 0xAA});
    return drive;
}

void checkChs(const DriveState& state, FuzzInput& in) {
    const std::uint64_t perTrack = state.SectorsPerTrack;
    const std::uint64_t perCylinder = state.TracksPerCylinder * perTrack;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t lba = in.pick<std::uint64_t>(
            {0, 1, 0xFFFFFFFFull, 1ull << 32, 6442450559ull, ~0ull}, &FuzzInput::u64);
        const Chs chs = LbaToChs(state, lba);
        // The conversion is exact whenever the unit that takes the rest of
        // the number (the cylinder, or the head or sector without a drive)
        // fits its 32 bits.
        const std::uint64_t rest = perCylinder != 0 ? lba / perCylinder
                                   : perTrack != 0  ? lba / perTrack
                                                    : lba + 1;
        if (rest <= 0xFFFFFFFFull && lba != ~0ull) {
            FUZZ_CHECK(ChsToLba(state, chs.cylinder, chs.head, chs.sector) == lba);
        }
        if (perCylinder != 0) FUZZ_CHECK(chs.head < state.TracksPerCylinder || perTrack == 0);
        if (perTrack != 0) FUZZ_CHECK(chs.sector >= 1 && chs.sector <= perTrack);
    }
}

// What reached the healthy disk behind the faults: a short read asks for
// less; a read with bad sectors asks for all of it, to keep the good ones.
std::uint32_t askedOfDisk(const FaultPlan& plan, std::uint32_t bytes) {
    return std::min(bytes, plan.shortReadLimit.value_or(bytes));
}

void checkRead(FakeDeviceApi& fake, FaultyDeviceApi& device, const DriveState& state,
               FuzzInput& in) {
    const std::uint32_t lba = in.pick<std::uint32_t>({0, 8388608, 0xFFFFFFFFu}, &FuzzInput::u32);
    const std::uint32_t count = in.pick<std::uint32_t>({0, 1, 63, 0xFFFFFFFFu}, &FuzzInput::u32);
    const std::uint32_t bytes = count * state.BytesPerSector;
    if (bytes > kMaxBufferBytes) return;

    std::vector<std::uint8_t> buffer(bytes);
    fake.clearCalls();
    const SectorReader reader(device, state);
    const int ok = reader.ReadSectors(lba, count, buffer.data());
    FUZZ_CHECK(ok == 0 || ok == 1);
    FUZZ_CHECK(fake.openHandleCount() == 0);
    const auto reads = fake.callsOf(DeviceCall::Kind::ReadFile);
    if (!reads.empty()) {
        // The offset never wraps; the byte count is the 32-bit product.
        FUZZ_CHECK(reads.back().position == std::uint64_t{lba} * state.BytesPerSector);
        FUZZ_CHECK(reads.back().bytesToRead == askedOfDisk(device.plan(), bytes));
    }
}

void checkScan(FakeDeviceApi& fake, FaultyDeviceApi& device, const DriveState& state,
               FuzzInput& in) {
    const std::uint32_t trackBytes = state.SectorsPerTrack * state.BytesPerSector;
    if (trackBytes > kMaxTrackBytes) return;
    const std::uint32_t startCylinder = in.pick<std::uint32_t>(
        {0, 1, state.Cylinders - 1, state.Cylinders, 0xFFFFFFFFu}, &FuzzInput::u32);
    const std::uint32_t startHead = in.pick<std::uint32_t>(
        {0, 1, state.TracksPerCylinder - 1, state.TracksPerCylinder}, &FuzzInput::u32);

    fake.clearCalls();
    const SectorReader reader(device, state);
    BoundedScan touch;
    ScanBootSignatures(state, reader, touch, startCylinder, startHead);
    FUZZ_CHECK(fake.openHandleCount() == 0);
    FUZZ_CHECK(static_cast<int>(touch.tracks.size()) <= kMaxTracks);

    // Tracks in ascending order, each read once, whole, from its first
    // sector; only the last may have been refused before it reached the disk.
    const auto reads = fake.callsOf(DeviceCall::Kind::ReadFile);
    FUZZ_CHECK(reads.size() == touch.tracks.size() ||
               (touch.stop && reads.size() + 1 == touch.tracks.size()));
    for (std::size_t i = 0; i < touch.tracks.size(); ++i) {
        const auto [c, h] = touch.tracks[i];
        FUZZ_CHECK(c >= startCylinder && c < state.Cylinders);
        FUZZ_CHECK(h >= startHead && h < state.TracksPerCylinder);
        if (i > 0) FUZZ_CHECK(touch.tracks[i - 1] < touch.tracks[i]);
        // The track's first sector in 64 bits: past 2^32 it is where it is.
        const std::uint64_t first =
            std::uint64_t{state.SectorsPerTrack} * (h + std::uint64_t{c} * state.TracksPerCylinder);
        if (i == reads.size()) break;
        FUZZ_CHECK(reads[i].position == first * state.BytesPerSector);
        FUZZ_CHECK(reads[i].bytesToRead == askedOfDisk(device.plan(), trackBytes));
    }
    // Every hit names a sector of a track read that lies wholly inside the
    // track buffer.
    for (const std::string& line : touch.lines) {
        std::string numbers = line;
        for (char& c : numbers)
            if (!(c >= '0' && c <= '9') && c != '-') c = ' ';
        std::int32_t c = 0, h = 0, s = 0;
        FUZZ_CHECK(std::sscanf(numbers.c_str(), "%d %d %d", &c, &h, &s) == 3);
        const std::pair<std::uint32_t, std::uint32_t> track{c, h};
        FUZZ_CHECK(std::find(touch.tracks.begin(), touch.tracks.end(), track) !=
                   touch.tracks.end());
        const auto sector = static_cast<std::uint32_t>(s);
        FUZZ_CHECK(sector >= 1 && sector <= state.SectorsPerTrack);
        FUZZ_CHECK(std::uint64_t{sector} * state.BytesPerSector <= trackBytes);
        FUZZ_CHECK(line == FormatResultLine(track.first, track.second, sector));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    FakeDeviceApi fake;
    Answer answers[kDriveCount];
    FaultPlan faults[kDriveCount];
    for (int n = 0; n < kDriveCount; ++n) {
        Answer& answer = answers[n];
        answer.kind = static_cast<Answer::Kind>(in.u8() % 5);
        if (answer.kind == Answer::Absent) continue;
        answer.geometry = hostileGeometry(in);
        faults[n].drive = static_cast<unsigned>(n);
        fake.addDrive(drivePathOf(n), driveFor(answer, in, faults[n]));
    }

    ProbeResults results;
    CountingProbeView view;
    EnumerateDrives(fake, results, view);
    FUZZ_CHECK(fake.openHandleCount() == 0);

    // Listed in drive order; each slot holds what its drive answered.
    std::size_t listed = 0;
    int warnings = 0;
    for (int n = 0; n < kDriveCount; ++n) {
        const DriveRecord& slot = results.DriveSlots[n];
        const Answer& answer = answers[n];
        if (!answer.listed()) {
            FUZZ_CHECK(slot.Cylinders == 0 && slot.TotalBytes == 0 && slot.BytesPerSector == 0);
            continue;
        }
        FUZZ_CHECK(listed < view.items.size() && view.items[listed] == drivePathOf(n));
        FUZZ_CHECK(results.ListToDrive[listed] == n);
        ++listed;

        // A short media-types reply leaves the rest of the entry zero.
        DiskGeometry expected = answer.geometry;
        if (answer.kind == Answer::MediaTypes) {
            const std::vector<std::uint8_t>& bytes = *fake.drive(drivePathOf(n)).mediaTypesReply;
            std::uint8_t entry[sizeof(DiskMediaInfo)] = {};
            if (bytes.size() > kMediaTypesEntryOffset)
                std::memcpy(entry, bytes.data() + kMediaTypesEntryOffset,
                            std::min(bytes.size() - kMediaTypesEntryOffset, sizeof entry));
            DiskMediaInfo info;
            std::memcpy(&info, entry, sizeof info);
            expected.Cylinders = info.Cylinders;
            expected.TracksPerCylinder = info.TracksPerCylinder;
            expected.SectorsPerTrack = info.SectorsPerTrack;
            expected.BytesPerSector = info.BytesPerSector;
        }
        const auto cylinders = static_cast<std::uint64_t>(expected.Cylinders);
        FUZZ_CHECK(slot.Cylinders == static_cast<std::uint32_t>(cylinders));
        FUZZ_CHECK(slot.TracksPerCylinder == expected.TracksPerCylinder);
        FUZZ_CHECK(slot.SectorsPerTrack == expected.SectorsPerTrack);
        FUZZ_CHECK(slot.BytesPerSector == expected.BytesPerSector);
        FUZZ_CHECK(static_cast<std::uint64_t>(slot.TotalBytes) ==
                   cylinders * expected.TracksPerCylinder * expected.SectorsPerTrack *
                       expected.BytesPerSector);
        if (static_cast<std::int32_t>(cylinders >> 32) > 0) ++warnings;
    }
    FUZZ_CHECK(view.items.size() == listed);
    FUZZ_CHECK(view.warnings == warnings);
    FUZZ_CHECK(view.clicks == (listed > 0 ? 1 : 0));
    if (listed == 0) return 0;

    // The first drive selected, as the drive list's click does.
    DriveState state;
    const int n = results.ListToDrive[0];
    const DriveRecord& slot = results.DriveSlots[n];
    selectDrivePath(state, static_cast<unsigned>(n));
    static_cast<DriveGeometry&>(state) = slot;

    checkChs(state, in);
    FaultyDeviceApi device(fake, faults[n]);
    checkRead(fake, device, state, in);
    checkScan(fake, device, state, in);
    return 0;
}
