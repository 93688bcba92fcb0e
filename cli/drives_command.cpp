#include <algorithm>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/shown_text.h"
#include "disk/drive_probe.h"
#include "platform/device_path.h"
#include "platform/drive_identity.h"

namespace {

// Collects the listed drives; the selection calls have nothing to show here.
class CollectingProbeView : public ProbeView {
public:
    explicit CollectingProbeView(std::ostream& err) : err_(err) {}

    void listDrive(const std::string& devicePath) override { items.push_back(devicePath); }
    void markDrive(int) override {}
    void showWarning(const std::string& text, const std::string& caption) override {
        err_ << "sectorview-cli: " << ownText(caption) << ": " << ownText(text) << '\n';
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

    // Every drive of the map that did not answer, with its reason.
    for (std::size_t n = 0; n < drives.backingPaths.size(); ++n) {
        const char* path = drivePathOf(static_cast<int>(n));
        if (std::find(view.items.begin(), view.items.end(), path) != view.items.end()) continue;
        const std::string why = drives.problemOf ? drives.problemOf(path) : std::string();
        err << "sectorview-cli: cannot read " << describeDrive(drives, path) << ": "
            << (why.empty() ? "it does not answer" : shownReason(why)) << '\n';
    }

    for (std::size_t i = 0; i < view.items.size() && out; ++i) {
        const char* path = view.items[i].c_str();
        const DriveRecord& drive = results.DriveSlots[results.ListToDrive[i]];
        const std::string backing = drives.backingPathOf(path);
        std::int64_t length = 0;
        const bool measured = queryDriveLength(drives.device, path, length) && length >= 0;
        // Which disk it is, and its whole size, after the columns scripts read.
        const std::string model = identityOfDisk(backing).model;
        out << path << '\t' << shownPath(backing) << '\t' << drive.Cylinders << '\t'
            << drive.TracksPerCylinder << '\t' << drive.SectorsPerTrack << '\t'
            << drive.BytesPerSector << '\t' << drive.TotalBytes << '\t'
            << (drives.formatOf ? drives.formatOf(path) : std::string()) << '\t'
            << (model.empty() ? "-" : shownReason(model)) << '\t'
            << (measured ? binarySize(static_cast<std::uint64_t>(length)) : "-") << '\n';
        if (measured && drive.BytesPerSector != 0) {
            SelectedDrive selected;
            selectDrivePath(selected.state, static_cast<unsigned>(results.ListToDrive[i]));
            static_cast<DriveGeometry&>(selected.state) = drive;
            selected.sectors = static_cast<std::uint64_t>(length) / drive.BytesPerSector;
            notePartialCylinder(drives, selected, err);
        }
    }
    if (!out) return kExitFailure;
    // Drives there were, and none could be read: nothing listed is no success.
    if (view.items.empty() && !drives.backingPaths.empty()) {
        err << "sectorview-cli: no drive answered\n";
        return kExitFailure;
    }
    return kExitOk;
}
