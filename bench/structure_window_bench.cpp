// What the structure window adds to a one-sector move of the main window:
// the same moves over the sample disk's sectors, with the window closed and
// with it open (each sector described, its tree filled). Both windows are
// shown and every move is painted, as a user sees it.
//
//   structure_window_bench IMAGE

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

#include "browser/main_form.h"
#include "inspect/structure_window.h"
#include "platform/linux_device_api.h"
#include "widgets/click_list_box.h"
#include "widgets/strict_scroll_bar.h"

namespace {

std::string& ImagePath() {
    static std::string path;
    return path;
}

// The first 4096 sectors, one step at a time, round again from the start:
// the partition table, the gaps and the first volume's boot sectors.
void MoveOneSector(TFmMain& form, int& position) {
    position = position % 4096 + 1;
    form.SclBar->setPosition(position);
    QApplication::processEvents();
}

void Moves(benchmark::State& state, bool structureOpen) {
    LinuxDeviceApi device({ImagePath()});
    DriveState drive;
    TFmMain form(device, drive);
    if (form.ListDriver->count() != 1) {
        state.SkipWithError("the image answers no geometry request");
        return;
    }
    form.show();
    StructureWindow structure(form);
    if (structureOpen) structure.open();
    QApplication::processEvents();
    int position = 1;
    for (auto _ : state) MoveOneSector(form, position);
    if (structureOpen && structure.shown().sectorSize == 0)
        state.SkipWithError("nothing described");
}

void BM_MoveWithoutStructure(benchmark::State& state) {
    Moves(state, false);
}
void BM_MoveWithStructure(benchmark::State& state) {
    Moves(state, true);
}

BENCHMARK(BM_MoveWithoutStructure)->Unit(benchmark::kMicrosecond)->Repetitions(9);
BENCHMARK(BM_MoveWithStructure)->Unit(benchmark::kMicrosecond)->Repetitions(9);

// Keeps each benchmark's median of its repetitions, which interleave, so
// that other work on the machine falls on both alike.
class MeanReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                const bool with = run.run_name.function_name == "BM_MoveWithStructure";
                (with ? with_ : without_) = run.GetAdjustedRealTime();
                (with ? withCpu_ : withoutCpu_) = run.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(reports);
    }
    double with_ = 0;
    double without_ = 0;
    double withCpu_ = 0;
    double withoutCpu_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    argc = static_cast<int>(arguments.size());
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: structure_window_bench [benchmark options] IMAGE\n");
        return 2;
    }
    ImagePath() = argv[1];
    MeanReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.with_ <= 0 || reporter.without_ <= 0) {
        std::puts("ratio: not measured (a benchmark did not run)");
        return 1;
    }
    // CPU time too: on a shared machine the wall clock carries other work.
    std::printf(
        "move with the structure window / without: %.2f\u00d7 real, %.2f\u00d7 CPU "
        "(target \u2264 1.2\u00d7)\n",
        reporter.with_ / reporter.without_, reporter.withCpu_ / reporter.withoutCpu_);
    return 0;
}
