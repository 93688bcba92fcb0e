#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "disk/drive_probe.h"

namespace {

// Collects the listed drives; the selection calls have nothing to show here.
class CollectingProbeView : public ProbeView {
public:
    explicit CollectingProbeView(std::ostream& err) : err_(err) {}

    void listDrive(const std::string& devicePath) override { items.push_back(devicePath); }
    void markDrive(int) override {}
    void showWarning(const std::string& text, const std::string& caption) override {
        err_ << "sectorview-cli: " << caption << ": " << text << '\n';
    }
    void selectMarkedDrive() override {}

    std::vector<std::string> items;

private:
    std::ostream& err_;
};

}  // namespace

int runDrivesCommand(const Drives& drives, std::ostream& out, std::ostream& err) {
    ProbeResults results;
    CollectingProbeView view(err);
    EnumerateDrives(drives.device, results, view);
    if (view.items.empty()) err << "sectorview-cli: no drive answered\n";

    for (std::size_t i = 0; i < view.items.size(); ++i) {
        const DriveRecord& drive = results.DriveSlots[results.ListToDrive[i]];
        out << view.items[i] << '\t' << drives.backingPathOf(view.items[i].c_str()) << '\t'
            << drive.Cylinders << '\t' << drive.TracksPerCylinder << '\t' << drive.SectorsPerTrack
            << '\t' << drive.BytesPerSector << '\t' << drive.TotalBytes << '\n';
    }
    return kExitOk;
}
