#include <string>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/progress_bar.h"
#include "disk/boot_signature_scan.h"
#include "disk/scan_progress.h"
#include "platform/code_page.h"

namespace {

// Prints the hits as they come and shows the progress on the terminal.
class CliScanTouchPoints : public ScanTouchPoints {
public:
    CliScanTouchPoints(const ScanProgress& progress, std::ostream& out, ProgressBar& bar)
        : progress_(progress), out_(out), bar_(bar) {}

    void ShowScanPosition(std::uint32_t cylinder, std::uint32_t head) override {
        cylinder_ = cylinder;
        head_ = head;
    }
    void AddResultLine(const std::string& gbkLine) override {
        // The bar shares the terminal: take it away before the hit is printed.
        bar_.clear();
        out_ << gbkToUtf8(gbkLine) << '\n' << std::flush;
        // Hits that cannot be written end the scan: they would be lost.
        if (!out_) stop_ = true;
    }
    void PumpEvents() override {
        // Called once a track: the label is made only when it is drawn.
        if (!bar_.due()) return;
        bar_.show(progress_.percentThrough(cylinder_, head_),
                  "cylinder " + std::to_string(cylinder_) + " head " + std::to_string(head_));
    }
    bool& StopRequested() override { return stop_; }

    std::uint32_t cylinder() const { return cylinder_; }
    std::uint32_t head() const { return head_; }

private:
    const ScanProgress& progress_;
    std::ostream& out_;
    ProgressBar& bar_;
    std::uint32_t cylinder_ = 0;
    std::uint32_t head_ = 0;
    bool stop_ = false;
};

}  // namespace

int runScanCommand(const Drives& drives, const CommandLine& line, std::ostream& out,
                   std::ostream& err, bool progressBar) {
    const auto selected = selectDrive(drives, line.drive, err);
    if (!selected) return kExitFailure;
    const DriveState& state = selected->state;
    if (line.fromCylinder >= state.Cylinders || line.fromHead >= state.TracksPerCylinder) {
        err << "sectorview-cli: --from " << line.fromCylinder << ',' << line.fromHead
            << " lies outside the geometry of " << describeDrive(drives, state.DevicePath)
            << ": cylinders 0 to " << std::int64_t{state.Cylinders} - 1 << ", heads 0 to "
            << std::int64_t{state.TracksPerCylinder} - 1 << '\n';
        return kExitUsage;
    }
    notePartialCylinder(drives, *selected, err);

    const ScanProgress progress(state, line.fromCylinder, line.fromHead);
    ProgressBar bar(err, progressBar);
    CliScanTouchPoints touch(progress, out, bar);
    const SectorReader reader(drives.device, state);
    ScanBootSignatures(state, reader, touch, line.fromCylinder, line.fromHead);
    bar.clear();

    if (!out) return kExitFailure;
    if (touch.StopRequested()) {
        // The read's own reason: the device's last error may be the close's.
        const std::string& why = reader.lastFailure();
        err << "sectorview-cli: read failed at cylinder " << touch.cylinder() << ", head "
            << touch.head() << " of " << describeDrive(drives, state.DevicePath)
            << (why.empty() ? "" : ": " + why) << '\n';
        return kExitFailure;
    }
    return kExitOk;
}
