#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/error_line.h"
#include "cli/exit_codes.h"
#include "cli/json_output.h"
#include "cli/shown_text.h"
#include "disk/drive_probe.h"
#include "disk/number_text.h"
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
        errorLine(err_) << ownText(caption) << ": " << ownText(text) << '\n';
    }
    void selectMarkedDrive() override {}

    std::vector<std::string> items;

private:
    std::ostream& err_;
};

// What one drive is beside its geometry: which disk, and its whole length.
struct DriveFacts {
    std::string backing;
    std::string format;
    std::string model;                    // "" when unknown
    std::optional<std::uint64_t> length;  // in bytes, the sectors past the last cylinder included
};

// One drive's line: the columns tab-separated, or as named keys of a JSON object.
void printDrive(std::ostream& out, bool json, const char* path, const DriveRecord& drive,
                const DriveFacts& facts) {
    if (json) {
        nlohmann::ordered_json line{{"device", path}};
        putPath(line, "path", facts.backing);
        line.update(nlohmann::ordered_json{{"cylinders", drive.Cylinders},
                                           {"heads", drive.TracksPerCylinder},
                                           {"sectorspertrack", drive.SectorsPerTrack},
                                           {"sectorsize", drive.BytesPerSector},
                                           {"size", drive.TotalBytes},
                                           {"format", facts.format},
                                           {"model", nullptr},
                                           {"length", nullptr}});
        if (!facts.model.empty()) line["model"] = textForJson(facts.model);
        if (facts.length) line["length"] = *facts.length;
        out << jsonText(line) << '\n';
        return;
    }
    // Which disk it is, and its whole size, after the columns scripts read.
    out << path << '\t' << shownPath(facts.backing) << '\t' << drive.Cylinders << '\t'
        << drive.TracksPerCylinder << '\t' << drive.SectorsPerTrack << '\t' << drive.BytesPerSector
        << '\t' << drive.TotalBytes << '\t' << facts.format << '\t'
        << (facts.model.empty() ? "-" : shownReason(facts.model)) << '\t'
        << (facts.length ? binarySize(*facts.length) : "-") << '\n';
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
        DriveFacts facts{drives.directory.backingPathOf(path), drives.directory.formatOf(path), "",
                         std::nullopt};
        facts.model = identityOfDisk(facts.backing).model;
        std::int64_t length = 0;
        if (queryDriveLength(drives.device, path, length) && length >= 0)
            facts.length = static_cast<std::uint64_t>(length);
        printDrive(out, json, path, drive, facts);
        notePartialCylinder(drives, selectedDriveOf(drives.device, results.ListToDrive[i], drive),
                            err);
    }
    if (!out) return kExitFailure;
    // Drives there were, and none could be read: nothing listed is no success.
    if (view.items.empty() && !drives.directory.backingPaths().empty()) {
        errorLine(err) << "no drive answered\n";
        return kExitFailure;
    }
    return kExitOk;
}
