// What one sector view refresh costs in the core, next to the bare system
// calls it cannot avoid (open, pread one sector, close). Both read the same
// sequence of sectors of one temporary 64 MiB image of random bytes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "browser/main_form.h"
#include "disk/drive_probe.h"
#include "disk/drive_state.h"
#include "disk/hex_row.h"
#include "disk/sector_reader.h"
#include "platform/linux_device_api.h"
#include "widgets/click_list_box.h"
#include "widgets/hex_grid.h"
#include "widgets/strict_scroll_bar.h"

namespace {

constexpr std::uint64_t kImageBytes = 64ull << 20;
constexpr std::uint32_t kSectorBytes = 512;
constexpr std::uint32_t kImageSectors = kImageBytes / kSectorBytes;

std::string& ImagePath() {
    static std::string path;
    return path;
}

// Fills a fresh temporary file with random bytes and reads it once, so both
// benchmarks start from the same warm page cache.
bool MakeImage() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sector_view_bench.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return false;
    close(fd);
    ImagePath() = name.data();

    std::mt19937_64 random(0x5EC70F);
    std::vector<std::uint64_t> chunk((1u << 20) / sizeof(std::uint64_t));
    std::ofstream out(ImagePath(), std::ios::binary | std::ios::trunc);
    for (std::uint64_t written = 0; written < kImageBytes; written += 1u << 20) {
        for (auto& word : chunk) word = random();
        out.write(reinterpret_cast<const char*>(chunk.data()),
                  static_cast<std::streamsize>(chunk.size() * sizeof(std::uint64_t)));
    }
    out.close();
    if (!out) return false;

    std::ifstream in(ImagePath(), std::ios::binary);
    std::vector<char> sink(1u << 20);
    while (in.read(sink.data(), static_cast<std::streamsize>(sink.size()))) {
    }
    return true;
}

// The same scattered walk over the image for both benchmarks: a stride that
// is coprime with the sector count visits every sector before repeating and
// never lands on a neighbour of the previous one.
struct LbaWalk {
    std::uint32_t lba = 0;
    std::uint32_t Next() {
        lba = (lba + 40503u) % kImageSectors;
        return lba;
    }
};

void BM_BareSectorRead(benchmark::State& state) {
    std::uint8_t buffer[kSectorBytes];
    LbaWalk walk;
    for (auto _ : state) {
        const std::uint32_t lba = walk.Next();
        const int fd = open(ImagePath().c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t got =
            pread(fd, buffer, sizeof buffer, static_cast<off_t>(std::uint64_t{lba} * kSectorBytes));
        close(fd);
        if (got != static_cast<ssize_t>(sizeof buffer)) {
            state.SkipWithError("pread failed");
            break;
        }
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
    }
}

void BM_CoreRefresh(benchmark::State& state) {
    LinuxDeviceApi device({ImagePath()});
    DriveState drive;  // DevicePath is drive 0
    DiskGeometry geometry;
    if (!QueryDriveGeometry(device, drive.DevicePath, geometry)) {
        state.SkipWithError("the image answers no geometry request");
        return;
    }
    drive.Cylinders = static_cast<std::uint32_t>(geometry.Cylinders);
    drive.TracksPerCylinder = geometry.TracksPerCylinder;
    drive.SectorsPerTrack = geometry.SectorsPerTrack;
    drive.BytesPerSector = geometry.BytesPerSector;
    const SectorReader reader(device, drive);

    std::vector<HexRow> rows;
    rows.reserve(32);
    LbaWalk walk;
    for (auto _ : state) {
        const std::uint32_t lba = walk.Next();
        // The refresh allocates its sector buffer anew each time.
        std::vector<std::uint8_t> sector(drive.BytesPerSector);
        if (!reader.ReadSectors(lba, 1, sector.data())) {
            state.SkipWithError("ReadSectors failed");
            break;
        }
        rows.clear();
        cutSectorIntoRows(std::span<const std::uint8_t>(sector),
                          std::uint64_t{lba} * drive.BytesPerSector,
                          [&rows](const HexRow& row) { rows.push_back(row); });
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
    }
}

// One scroll step of the main window in sector mode: the view refresh with
// its model reset, on a window that is never shown, so nothing is painted.
void BM_ViewScrollStep(benchmark::State& state) {
    LinuxDeviceApi device({ImagePath()});
    DriveState drive;
    TFmMain form(device, drive);
    if (form.ListDriver->count() != 1) {
        state.SkipWithError("the image answers no geometry request");
        return;
    }
    LbaWalk walk;
    for (auto _ : state) {
        form.SclBar->setPosition(static_cast<int>(walk.Next()) + 1);
        if (form.Vst->hexModel().rowCount() != 32) {
            state.SkipWithError("the refresh showed no rows");
            break;
        }
    }
}

// One time unit for all, so their means divide into plain ratios.
BENCHMARK(BM_BareSectorRead)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CoreRefresh)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ViewScrollStep)->Unit(benchmark::kNanosecond);

// Shows every run as the console reporter does and keeps each benchmark's
// mean real time per iteration: the "mean" aggregate when repetitions make
// one, else the mean over its iteration runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            if (run.error_occurred) {
                failed_ = true;
                continue;
            }
            Mean& mean = means_[run.run_name.function_name];
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean") {
                mean.aggregate = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Iteration) {
                mean.sum += run.GetAdjustedRealTime();
                ++mean.count;
            }
        }
        ConsoleReporter::ReportRuns(reports);
    }

    // Mean real time in nanoseconds, or 0 when the benchmark did not run.
    double MeanRealTime(const std::string& name) const {
        const auto it = means_.find(name);
        if (it == means_.end()) return 0;
        if (it->second.aggregate > 0) return it->second.aggregate;
        return it->second.count == 0 ? 0 : it->second.sum / it->second.count;
    }

    bool Failed() const { return failed_; }

private:
    struct Mean {
        double aggregate = 0;
        double sum = 0;
        int count = 0;
    };
    std::map<std::string, Mean> means_;
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!MakeImage()) {
        std::perror("sector_view_bench: cannot make the temporary image");
        if (!ImagePath().empty()) std::remove(ImagePath().c_str());
        return 1;
    }

    // Colour only on a terminal, as the library's own reporter does by default.
    RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                 : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::remove(ImagePath().c_str());

    const double bare = reporter.MeanRealTime("BM_BareSectorRead");
    const double refresh = reporter.MeanRealTime("BM_CoreRefresh");
    const double step = reporter.MeanRealTime("BM_ViewScrollStep");
    if (bare <= 0 || refresh <= 0 || step <= 0) {
        std::cout << "ratios: not measured (a benchmark did not run)\n";
        return reporter.Failed() ? 1 : 0;
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "refresh / bare read: %.2f\u00d7 (target \u2264 3\u00d7)\n"
                  "scroll step / refresh: %.2f\u00d7 (target \u2264 5\u00d7)",
                  refresh / bare, step / refresh);
    std::cout << line << '\n';
    return 0;
}
