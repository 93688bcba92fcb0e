#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "disk/drive_probe.h"
#include "platform/device_path.h"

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

// One drive's line: the columns tab-separated, or as named keys of a JSON object.
void printDrive(std::ostream& out, bool json, const char* path, const std::string& backing,
                const DriveRecord& drive, const std::string& format) {
    if (json) {
        const nlohmann::ordered_json line{{"device", path},
                                          {"path", backing},
                                          {"cylinders", drive.Cylinders},
                                          {"heads", drive.TracksPerCylinder},
                                          {"sectorspertrack", drive.SectorsPerTrack},
                                          {"sectorsize", drive.BytesPerSector},
                                          {"size", drive.TotalBytes},
                                          {"format", format}};
        out << line.dump() << '\n';
        return;
    }
    out << path << '\t' << backing << '\t' << drive.Cylinders << '\t' << drive.TracksPerCylinder
        << '\t' << drive.SectorsPerTrack << '\t' << drive.BytesPerSector << '\t' << drive.TotalBytes
        << '\t' << format << '\n';
}

}  // namespace

int runDrivesCommand(const MappedDrives& drives, bool json, std::ostream& out, std::ostream& err) {
    ProbeResults results;
    CollectingProbeView view(err);
    EnumerateDrives(drives.device, results, view);

    // Every drive of the map that did not answer, with its reason.
    for (std::size_t n = 0; n < drives.directory.backingPaths().size(); ++n) {
        const char* path = drivePathOf(static_cast<int>(n));
        if (std::find(view.items.begin(), view.items.end(), path) != view.items.end()) continue;
        noteUnreadableDrive(drives, path, err);
    }

    for (std::size_t i = 0; i < view.items.size() && out; ++i) {
        const char* path = view.items[i].c_str();
        const DriveRecord& drive = results.DriveSlots[results.ListToDrive[i]];
        printDrive(out, json, path, drives.directory.backingPathOf(path), drive,
                   drives.directory.formatOf(path));
        notePartialCylinder(drives, selectedDriveOf(drives.device, results.ListToDrive[i], drive),
                            err);
    }
    if (!out) return kExitFailure;
    // Drives there were, and none could be read: nothing listed is no success.
    if (view.items.empty() && !drives.directory.backingPaths().empty()) {
        err << "sectorview-cli: no drive answered\n";
        return kExitFailure;
    }
    return kExitOk;
}
