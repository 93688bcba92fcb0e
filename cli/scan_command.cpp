#include <unistd.h>

#include <string>

#include "cli/commands.h"
#include "cli/drive_selection.h"
#include "cli/exit_codes.h"
#include "cli/progress_bar.h"
#include "disk/boot_signature_scan.h"
#include "platform/code_page.h"

namespace {

// Prints the hits as they come and shows the progress on the terminal.
class CliScanTouchPoints : public ScanTouchPoints {
public:
    CliScanTouchPoints(const DriveState& state, const CommandLine& line, std::ostream& out,
                       ProgressBar& progress)
        : out_(out), progress_(progress), line_(line), state_(state) {}

    void ShowScanPosition(std::uint32_t cylinder, std::uint32_t head) override {
        cylinder_ = cylinder;
        head_ = head;
    }
    void AddResultLine(const std::string& gbkLine) override {
        // The bar shares the terminal: take it away before the hit is printed.
        progress_.clear();
        out_ << gbkToUtf8(gbkLine) << '\n' << std::flush;
    }
    void PumpEvents() override {
        // Every cylinder is read from the start head up.
        const std::uint64_t heads = state_.TracksPerCylinder > line_.fromHead
                                        ? state_.TracksPerCylinder - line_.fromHead
                                        : 0;
        const std::uint64_t cylinders =
            state_.Cylinders > line_.fromCylinder ? state_.Cylinders - line_.fromCylinder : 0;
        const std::uint64_t done =
            (cylinder_ - line_.fromCylinder) * heads + (head_ - line_.fromHead) + 1;
        progress_.show(done, cylinders * heads,
                       "cylinder " + std::to_string(cylinder_) + " head " + std::to_string(head_));
    }
    bool& StopRequested() override { return stop_; }

    std::uint32_t cylinder() const { return cylinder_; }
    std::uint32_t head() const { return head_; }

private:
    std::ostream& out_;
    ProgressBar& progress_;
    const CommandLine& line_;
    const DriveState& state_;
    std::uint32_t cylinder_ = 0;
    std::uint32_t head_ = 0;
    bool stop_ = false;
};

}  // namespace

int runScanCommand(LinuxDeviceApi& device, const CommandLine& line, std::ostream& out,
                   std::ostream& err) {
    DriveState state;
    if (!selectDrive(device, line.drive, state, err)) return kExitFailure;

    ProgressBar progress(err, isatty(STDERR_FILENO) == 1);
    CliScanTouchPoints touch(state, line, out, progress);
    const SectorReader reader(device, state);
    ScanBootSignatures(state, reader, touch, line.fromCylinder, line.fromHead);
    progress.clear();
    out.flush();

    if (touch.StopRequested()) {
        err << "sectorview-cli: read failed at cylinder " << touch.cylinder() << ", head "
            << touch.head() << " of " << describeDrive(device, state.DevicePath) << '\n';
        return kExitFailure;
    }
    return kExitOk;
}
