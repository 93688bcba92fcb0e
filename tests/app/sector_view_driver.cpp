// Drives the main window headless over real images or devices, as a user
// would: scroll steps, locates, a full boot-signature scan. Used by the
// read-only check (under strace), by the long runs (for memory) and by the
// check that a user without rights reads a disk through udisks2.
//
//   sector_view_driver [--udisks] [--show] [--steps N] [--rss-every K] [--locate] [--scan]
//                      IMAGE...
//
//   --udisks  a disk whose node may not be opened is asked of udisks2, as
//             the window asks it (polkit may ask through the desktop's agent)
//   --show    prints what the window shows once it is up: "drive NAME" for
//             each drive listed, "sector LBA", then each row of the hex view as
//             "row OFFSET<TAB>HEX<TAB>CHARACTERS"
//
// Prints "rss STEP KIB" every K steps, "hits N" after the scan and
// "boxes N" at the end; exits 1 when a read failed (a message box was shown)
// or the view did not show what was asked for, 2 on bad arguments.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "browser/main_form.h"
#include "disk/boot_signature_scan.h"
#include "disk/chs.h"
#include "disk/hex_row.h"
#include "platform/faulty_device_api.h"
#include "platform/linux_device_api.h"
#include "platform/udisks/udisks_open.h"
#include "tests/support/recording_app_service.h"
#include "widgets/app_service.h"
#include "widgets/click_list_box.h"
#include "widgets/hex_grid.h"
#include "widgets/strict_scroll_bar.h"

namespace {

struct Options {
    bool udisks = false;
    bool show = false;
    long steps = 0;
    long rssEvery = 0;
    bool locate = false;
    bool scan = false;
    std::vector<std::string> paths;
};

long residentKib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

class CountingScan : public ScanTouchPoints {
public:
    void ShowScanPosition(std::uint32_t, std::uint32_t) override {}
    void AddResultLine(const std::string&) override { ++hits; }
    void PumpEvents() override { QApplication::processEvents(); }
    bool& StopRequested() override { return stop; }

    long hits = 0;
    bool stop = false;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--udisks") {
            options.udisks = true;
        } else if (arg == "--show") {
            options.show = true;
        } else if (arg == "--steps" && hasValue) {
            options.steps = std::atol(argv[++i]);
        } else if (arg == "--rss-every" && hasValue) {
            options.rssEvery = std::atol(argv[++i]);
        } else if (arg == "--locate") {
            options.locate = true;
        } else if (arg == "--scan") {
            options.scan = true;
        } else if (arg.starts_with("-")) {
            return false;
        } else {
            options.paths.push_back(arg);
        }
    }
    return !options.paths.empty() && options.paths.size() <= 4 && options.steps >= 0;
}

// Moves the scroll bar one line down, or back to the top from the bottom,
// the way its arrows and the Home key do.
void scrollStep(StrictScrollBar& bar) {
    bar.triggerAction(bar.Position() == bar.Max() ? QAbstractSlider::SliderToMinimum
                                                  : QAbstractSlider::SliderSingleStepAdd);
}

// The drive list, the sector shown and its rows, as the window has them.
void printShown(TFmMain& form) {
    for (int i = 0; i < form.ListDriver->count(); ++i) {
        std::cout << "drive " << form.ListDriver->item(i)->text().toStdString() << '\n';
    }
    std::cout << "sector " << form.ViewLba << '\n';
    const HexGridModel& rows = form.Vst->hexModel();
    for (int row = 0; row < rows.rowCount(); ++row) {
        std::cout << "row";
        for (int column = 0; column < rows.columnCount(); ++column) {
            std::cout << (column == 0 ? ' ' : '\t')
                      << rows.data(rows.index(row, column)).toString().toStdString();
        }
        std::cout << '\n';
    }
    std::cout.flush();
}

int drive(const Options& options) {
    LinuxDeviceApi linuxDevice(
        options.paths, {&std::cerr, "sector_view_driver",
                        options.udisks ? privilegedOpenThroughUdisks(true) : PrivilegedOpen{}});
    const std::unique_ptr<DeviceApi> device =
        wrapWithFaultsFromEnvironment(linuxDevice, std::cerr, "sector_view_driver");
    DriveState state;
    TFmMain form(*device, state);
    form.show();
    QApplication::processEvents();
    if (form.ListDriver->count() == 0) {
        std::cerr << "sector_view_driver: no drive answered\n";
        return 1;
    }
    const int rowsPerSector = static_cast<int>(state.BytesPerSector / kBytesPerRow);
    bool viewsRight = true;
    if (options.show) printShown(form);

    for (long step = 1; step <= options.steps; ++step) {
        scrollStep(*form.SclBar);
        // Painting and other events are handled every so often, as a user's
        // held-down arrow key lets the loop run between repeats.
        if (step % 64 == 0) QApplication::processEvents();
        if (options.rssEvery > 0 && step % options.rssEvery == 0) {
            std::cout << "rss " << step << ' ' << residentKib() << std::endl;
        }
    }
    viewsRight =
        viewsRight && form.ViewLba == static_cast<std::uint64_t>(form.SclBar->Position() - 1);

    if (options.locate) {
        const std::uint64_t total =
            std::uint64_t{1} * state.Cylinders * state.TracksPerCylinder * state.SectorsPerTrack;
        for (const std::uint64_t lba : {total - 1, total / 2, std::uint64_t{1}, std::uint64_t{0}}) {
            const Chs chs = LbaToChs(state, lba);
            form.EdtCurCdr->setText(QString::number(chs.cylinder));
            form.EdtCurTrk->setText(QString::number(chs.head));
            form.EdtCurStr->setText(QString::number(chs.sector));
            form.EdtCurChange();
            form.BtnReadClick();
            QApplication::processEvents();
            // The sector asked for, under its own number: 起始扇区 and the
            // offset of its first row.
            const HexRow* first = form.Vst->hexModel().row(0);
            const bool named = form.EdtCurPos->text() == QString::number(lba) && first &&
                               offsetText(lba * state.BytesPerSector) == first->OffsetText;
            if (form.ViewLba != lba || form.Vst->hexModel().rowCount() != rowsPerSector || !named) {
                std::cerr << "sector_view_driver: locate " << lba << " shows sector "
                          << form.ViewLba << " (" << form.EdtCurPos->text().toStdString()
                          << ") with " << form.Vst->hexModel().rowCount() << " rows\n";
                viewsRight = false;
            }
            if (options.show) printShown(form);
        }
    }

    if (options.scan) {
        const SectorReader reader(*device, state);
        CountingScan touch;
        ScanBootSignatures(state, reader, touch, 0, 0);
        std::cout << "hits " << touch.hits << std::endl;
        if (touch.stop) {
            std::cerr << "sector_view_driver: the scan stopped at a failed read\n";
            viewsRight = false;
        }
    }
    return viewsRight ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication application(argc, argv);
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << "usage: sector_view_driver [--udisks] [--show] [--steps N] [--rss-every K] "
                     "[--locate] [--scan] IMAGE...\n";
        return 2;
    }
    // Boxes are counted, never shown: nothing may wait for a click.
    RecordingAppService boxes;
    AppService::install(&boxes);
    const int result = drive(options);
    AppService::install(nullptr);
    std::cout << "boxes " << boxes.shown.size() << std::endl;
    for (const auto& box : boxes.shown)
        std::cerr << "sector_view_driver: box: " << box.text.toStdString() << '\n';
    return result == 0 && boxes.shown.empty() ? 0 : 1;
}
