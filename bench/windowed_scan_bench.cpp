// The boot-signature scan as the search window runs it, against dd over the
// same cached 1 GiB image in track-sized blocks (63 × 512 = 32256 bytes).
// The window is shown on the offscreen platform, so its fields, bar and list
// are painted as they would be on screen; the scan pumps events after every
// track. Prints the median throughput of each, their ratio, and how many
// tracks the scan still reads after a stop click is posted.
//
// usage: windowed_scan_bench IMAGE (made, 1 GiB of random bytes, if missing)

#include <fcntl.h>
#include <spawn.h>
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
#include "platform/linux_device_api.h"
#include "search/seek_form.h"
#include "widgets/click_list_box.h"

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

// A fixture of this benchmark, shared with bench/scan_vs_dd.sh.
bool EnsureImage(const std::string& path) {
    std::error_code error;
    if (std::filesystem::file_size(path, error) == kImageBytes) return true;
    std::cout << "making " << path << " (1 GiB of random bytes)\n";
    const std::string part = path + ".part";
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    std::vector<char> chunk(1u << 20);
    for (std::uint64_t written = 0; written < kImageBytes; written += chunk.size()) {
        random.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    out.close();
    if (!random || !out) return false;
    std::filesystem::rename(part, path, error);
    return !error;
}

// Reads the image once so that both sides read from the page cache.
void WarmUp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> sink(1u << 20);
    while (in.read(sink.data(), static_cast<std::streamsize>(sink.size()))) {
    }
}

// Seconds that dd takes to read the image in track-sized blocks, or a
// negative number when it fails.
double TimeDd(const std::string& path) {
    const std::string in = "if=" + path;
    const std::string bs = "bs=" + std::to_string(kTrackBytes);
    std::vector<char*> argv = {const_cast<char*>("dd"), const_cast<char*>(in.c_str()),
                               const_cast<char*>("of=/dev/null"), const_cast<char*>(bs.c_str()),
                               nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "dd", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = SecondsSince(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Counts track reads, to see where a stop lands.
class CountingDevice : public LinuxDeviceApi {
public:
    using LinuxDeviceApi::LinuxDeviceApi;
    int ReadFile(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                 std::uint32_t* bytesRead) override {
        if (bytesToRead == kTrackBytes) ++trackReads;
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

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: windowed_scan_bench IMAGE\n";
        return 2;
    }
    const std::string image = argv[1];
    if (!EnsureImage(image)) {
        std::cerr << "windowed_scan_bench: cannot make " << image << '\n';
        return 1;
    }
    WarmUp(image);

    CountingDevice device({image});
    TFmMain form(device);
    TFmSeekDisk seek(form);
    if (form.ListDriver->count() != 1) {
        std::cerr << "windowed_scan_bench: " << image << " answers no geometry request\n";
        return 1;
    }
    form.show();
    const DriveState& drive = form.driveState();
    const std::uint64_t scanBytes = std::uint64_t{drive.Cylinders} * drive.TracksPerCylinder *
                                    drive.SectorsPerTrack * drive.BytesPerSector;

    std::vector<double> ddTimes;
    std::vector<double> scanTimes;
    for (int round = 1; round <= kRounds; ++round) {
        ddTimes.push_back(TimeDd(image));
        if (ddTimes.back() < 0) {
            std::cerr << "windowed_scan_bench: dd failed\n";
            return 1;
        }
        const ScanRun run = RunWindowedScan(device, seek, -1);
        scanTimes.push_back(run.seconds);
        std::printf("round %d: dd %.3f s, windowed scan %.3f s (%llu tracks, %d hits)\n", round,
                    ddTimes.back(), run.seconds, static_cast<unsigned long long>(run.tracks),
                    run.hits);
    }

    const double dd = static_cast<double>(kImageBytes) / Median(ddTimes) / 1e6;
    const double scan = static_cast<double>(scanBytes) / Median(scanTimes) / 1e6;
    std::printf("dd            (bs=%u, %llu bytes): median %.3f s, %.0f MB/s\n", kTrackBytes,
                static_cast<unsigned long long>(kImageBytes), Median(ddTimes), dd);
    std::printf("windowed scan (%u cylinders, %llu bytes): median %.3f s, %.0f MB/s\n",
                drive.Cylinders, static_cast<unsigned long long>(scanBytes), Median(scanTimes),
                scan);
    std::printf("windowed scan / dd throughput: %.2f (target \u2265 0.5)\n", scan / dd);

    const ScanRun stopped = RunWindowedScan(device, seek, 100);
    std::printf(
        "stop click posted after 100 ms: scan returned after %.3f s, %llu tracks read "
        "after the click (target \u2264 1)\n",
        stopped.seconds, static_cast<unsigned long long>(stopped.tracksAfterStop));
    return 0;
}
