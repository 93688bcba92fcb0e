// The search window's scan as a user starts it, timed from the start
// button's click until the scan has ended and the button reads start again:
// the real main and search windows over this system's own backend (the Win32
// one on Windows), on the platform named (offscreen unless told), over one
// image. Prints one line per round: the seconds, the hits, and the reads the
// scan asked of the backend (how many, and the largest), so a slow scan can
// be told from a small read size.
//
// Built for Linux and for Windows; bench/windows_window_search.sh runs both
// and the command line's scan in the same rounds.
//
// usage: window_search_bench [--platform NAME] IMAGE [ROUNDS]

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "browser/main_form.h"
#include "platform/device_api.h"
#include "search/seek_form.h"
#include "widgets/click_list_box.h"
#include "widgets/result_list_box.h"
#if defined(_WIN32)
#include "platform/win32_backend.h"
#else
#include "platform/linux_backend.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Passes every call on, counting the reads and keeping the largest.
class CountingReads : public DeviceApi {
public:
    explicit CountingReads(DeviceApi& inner) : inner_(inner) {}

    DeviceHandle CreateFile(const char* path, std::uint32_t desiredAccess, std::uint32_t shareMode,
                            std::uint32_t creationDisposition,
                            std::uint32_t flagsAndAttributes) override {
        return inner_.CreateFile(path, desiredAccess, shareMode, creationDisposition,
                                 flagsAndAttributes);
    }
    int DeviceIoControl(DeviceHandle handle, std::uint32_t controlCode, const void* inBuffer,
                        std::uint32_t inSize, void* outBuffer, std::uint32_t outSize,
                        std::uint32_t* bytesReturned) override {
        return inner_.DeviceIoControl(handle, controlCode, inBuffer, inSize, outBuffer, outSize,
                                      bytesReturned);
    }
    std::uint32_t SetFilePointer(DeviceHandle handle, std::int32_t distanceLow,
                                 std::int32_t* distanceHigh, std::uint32_t moveMethod) override {
        return inner_.SetFilePointer(handle, distanceLow, distanceHigh, moveMethod);
    }
    int ReadFile(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                 std::uint32_t* bytesRead) override {
        ++reads;
        largestRead = std::max(largestRead, bytesToRead);
        return inner_.ReadFile(handle, buffer, bytesToRead, bytesRead);
    }
    int CloseHandle(DeviceHandle handle) override { return inner_.CloseHandle(handle); }
    std::string lastErrorMessage() const override { return inner_.lastErrorMessage(); }
    std::vector<UnreadableRun> lastUnreadableRuns() const override {
        return inner_.lastUnreadableRuns();
    }
    std::uint32_t preferredReadBytes() const override { return inner_.preferredReadBytes(); }
    std::mutex& callsLock() const override { return inner_.callsLock(); }

    // Written by the scan's thread, read once it has ended.
    std::uint64_t reads = 0;
    std::uint32_t largestRead = 0;

private:
    DeviceApi& inner_;
};

struct Run {
    double seconds = 0;
    int hits = 0;
};

// Opens the search window modally from cylinder 0, head 0, as the main
// window's button does, clicks start and leaves by the exit button once the
// click has returned: the scan ran inside it to its end.
Run timeOneScan(TFmSeekDisk& seek) {
    Run run;
    QTimer::singleShot(0, &seek, [&] {
        const auto start = Clock::now();
        seek.BtnBegin->click();
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        run.hits = seek.LstBox->count();
        seek.BtnExit->click();
    });
    seek.showModalFrom(0, 0);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string platform = "offscreen";
    if (arguments.size() >= 2 && arguments[0] == "--platform") {
        platform = arguments[1];
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (arguments.empty() || arguments.size() > 2) {
        std::cerr << "usage: window_search_bench [--platform NAME] IMAGE [ROUNDS]\n";
        return 2;
    }
    const int rounds = arguments.size() == 2 ? std::atoi(arguments[1].c_str()) : 1;
    // Wine hands no QT_* variable on, so the platform comes as an argument.
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platform));
    static int qtArgc = 1;
    QApplication application(qtArgc, argv);

#if defined(_WIN32)
    Win32Backend backend({arguments[0]}, {"window_search_bench", std::cerr, true});
#else
    LinuxBackend backend({arguments[0]},
                         {"window_search_bench", std::cerr, true, PasswordAsker::Terminal});
#endif
    CountingReads device(backend.device());
    TFmMain form(device);
    TFmSeekDisk seek(form);
    if (form.ListDriver->count() != 1) {
        std::cerr << "window_search_bench: " << arguments[0] << " opens as no drive\n";
        return 1;
    }
    form.show();
    for (int round = 1; round <= rounds; ++round) {
        device.reads = 0;
        device.largestRead = 0;
        const Run run = timeOneScan(seek);
        std::printf("window scan %.6f s, %d hits, %llu reads of up to %u bytes\n", run.seconds,
                    run.hits, static_cast<unsigned long long>(device.reads), device.largestRead);
    }
    return 0;
}
