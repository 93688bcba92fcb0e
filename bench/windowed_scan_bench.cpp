// The boot-signature scan as the search window runs it, against the
// command line's scan and dd bs=1M over the same cached 1 GiB images: one of
// random bytes, and images with 0, 2,000, 20,000, 200,000 and 1,000,000 hits. The window is
// shown on the offscreen platform, so its fields, bar and list are painted
// as they would be on screen. Prints the median of each, their ratios, and
// how much the scan still reads after a stop click is posted.
//
// Every image is made by the benchmark in a directory of its own under
// BUILD_DIR, and removed at the end: it never writes over a file it did not
// make.
//
// usage: windowed_scan_bench BUILD_DIR

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "browser/main_form.h"
#include "disk/chs.h"
#include "disk/result_line.h"
#include "platform/linux_device_api.h"
#include "search/seek_form.h"
#include "widgets/click_list_box.h"
#include "widgets/result_list_box.h"

extern char** environ;

namespace {

constexpr std::uint64_t kImageBytes = 1ull << 30;
constexpr std::uint32_t kTrackBytes = 63 * 512;
constexpr int kRounds = 3;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs a program with its output thrown away; the seconds it took, or a
// negative number when it fails.
double TimeProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = SecondsSince(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Makes a new 1 GiB image at path (which must not exist): random bytes, or
// with hits >= 0 a filler holding exactly that many boot signatures.
bool MakeImage(const std::string& path, int hits) {
    if (std::filesystem::exists(path)) return false;
    if (hits >= 0) {
        return TimeProgram({"python3", SECTORVIEW_BENCH_DIR "/make_hit_image.py", path,
                            std::to_string(kImageBytes), std::to_string(hits)}) >= 0;
    }
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<char> chunk(1u << 20);
    for (std::uint64_t written = 0; written < kImageBytes; written += chunk.size()) {
        random.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    out.close();
    return random && out;
}

// Reads the image once so that both sides read from the page cache.
void WarmUp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> sink(1u << 20);
    while (in.read(sink.data(), static_cast<std::streamsize>(sink.size()))) {
    }
}

// Counts the tracks' worth read, to see where a stop lands.
class CountingDevice : public LinuxDeviceApi {
public:
    using LinuxDeviceApi::LinuxDeviceApi;
    int ReadFile(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                 std::uint32_t* bytesRead) override {
        trackReads += bytesToRead / kTrackBytes;
        return LinuxDeviceApi::ReadFile(handle, buffer, bytesToRead, bytesRead);
    }
    std::uint64_t trackReads = 0;
};

void PostClick(QPushButton* button) {
    const QPointF at = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            button,
            new QMouseEvent(type, at, global, Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
    }
}

struct ScanRun {
    double seconds = 0;
    std::uint64_t tracks = 0;
    std::uint64_t tracksAfterStop = 0;  // read after the stop click was posted
    int hits = 0;
};

// Opens the search window modally from cylinder 0, head 0, clicks the start
// button and, with stopAfterMs >= 0, posts a stop click after that many
// milliseconds. The run ends in Ended or Idle; it then leaves by BtnExit.
ScanRun RunWindowedScan(CountingDevice& device, TFmSeekDisk& seek, int stopAfterMs) {
    ScanRun run;
    std::uint64_t readsAtStop = 0;
    QTimer stopTimer;
    stopTimer.setSingleShot(true);
    stopTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stopTimer, &QTimer::timeout, [&] {
        readsAtStop = device.trackReads;
        PostClick(seek.BtnBegin);
    });
    QTimer::singleShot(0, &seek, [&] {
        device.trackReads = 0;
        if (stopAfterMs >= 0) stopTimer.start(stopAfterMs);
        const auto start = Clock::now();
        seek.BtnBegin->click();
        run.seconds = SecondsSince(start);
        run.tracks = device.trackReads;
        run.tracksAfterStop = stopAfterMs >= 0 ? device.trackReads - readsAtStop : 0;
        run.hits = seek.LstBox->count();
        seek.BtnExit->click();
    });
    seek.showModalFrom(0, 0);
    return run;
}

}  // namespace

// The window's scan of image against the command line's and dd bs=1M, rounds
// interleaved; the medians in seconds.
struct Medians {
    double window = 0, cli = 0, dd = 0;
    int hits = 0;
    double lastHitClick = -1;  // seconds from the click on the last hit to its sector shown
    bool lastHitShown = false;
};

// Clicks the last hit of the list the last scan left, as a user would, and
// times the main window's move to it.
void ClickTheLastHit(TFmMain& form, TFmSeekDisk& seek, Medians& medians) {
    const int last = seek.LstBox->count() - 1;
    if (last < 0) return;
    const Chs hit = ParseResultLine(seek.LstBox->lines().gbkLine(last));
    const auto start = Clock::now();
    seek.LstBox->setCurrentRow(last);
    seek.LstBoxClick();
    medians.lastHitClick = SecondsSince(start);
    medians.lastHitShown =
        form.ViewLba == ChsToLba(form.driveState(), hit.cylinder, hit.head, hit.sector);
}

bool Compare(const std::string& image, const std::string& cli, Medians& medians) {
    CountingDevice device({image});
    TFmMain form(device);
    TFmSeekDisk seek(form);
    if (form.ListDriver->count() != 1) {
        std::cerr << "windowed_scan_bench: " << image << " answers no geometry request\n";
        return false;
    }
    form.show();
    std::vector<double> window, line, dd;
    for (int round = 1; round <= kRounds; ++round) {
        dd.push_back(TimeProgram({"dd", "if=" + image, "of=/dev/null", "bs=1M"}));
        line.push_back(TimeProgram({cli, "scan", image}));
        const ScanRun run = RunWindowedScan(device, seek, -1);
        window.push_back(run.seconds);
        medians.hits = run.hits;
        if (dd.back() < 0 || line.back() < 0) {
            std::cerr << "windowed_scan_bench: dd or " << cli << " failed on " << image << '\n';
            return false;
        }
    }
    medians = {Median(window), Median(line), Median(dd), medians.hits};
    ClickTheLastHit(form, seek, medians);
    return true;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: windowed_scan_bench BUILD_DIR\n";
        return 2;
    }
    const std::filesystem::path build = argv[1];
    const std::string cli = (build / "sectorview-cli").string();
    std::string pattern = (build / "windowed-scan-bench.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror(pattern.c_str());
        return 1;
    }
    const std::filesystem::path work = pattern;
    const auto removeWork = [&work] { std::filesystem::remove_all(work); };

    std::printf("warm 1 GiB images, median of %d rounds (s):\n", kRounds);
    double windowWithoutHits = 0;
    for (const int hits : {-1, 0, 2000, 20000, 200000, 1000000}) {
        const std::string image =
            (work / (hits < 0 ? "random.img" : "hits-" + std::to_string(hits) + ".img")).string();
        Medians medians;
        if (!MakeImage(image, hits)) {
            std::cerr << "windowed_scan_bench: cannot make " << image << '\n';
            removeWork();
            return 1;
        }
        WarmUp(image);
        if (!Compare(image, cli, medians)) {
            removeWork();
            return 1;
        }
        std::printf(
            "  %-16s %7d hits: window %.3f, cli %.3f, dd bs=1M %.3f; window speed / cli %.2f "
            "(target >= 0.9), / dd %.2f\n",
            hits < 0 ? "random bytes" : "planted", medians.hits, medians.window, medians.cli,
            medians.dd, medians.cli / medians.window, medians.dd / medians.window);
        if (hits == 0) windowWithoutHits = medians.window;
        if (hits > 0) {
            std::printf(
                "    window time / with no hits %.2f%s; the last hit clicked: %s in %.3f s\n",
                medians.window / windowWithoutHits, hits == 20000 ? " (target <= 1.5)" : "",
                medians.lastHitShown ? "shown" : "NOT shown", medians.lastHitClick);
        }
        if (hits == 200000) {
            CountingDevice device({image});
            TFmMain form(device);
            TFmSeekDisk seek(form);
            form.show();
            const ScanRun stopped = RunWindowedScan(device, seek, 100);
            std::printf(
                "stop click posted after 100 ms: scan returned after %.3f s, %llu tracks' "
                "worth read after the click\n",
                stopped.seconds, static_cast<unsigned long long>(stopped.tracksAfterStop));
        }
        std::filesystem::remove(image);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS of the benchmark, the window holding up to 1,000,000 hits: %ld KiB\n",
                usage.ru_maxrss);
    removeWork();
    return 0;
}
