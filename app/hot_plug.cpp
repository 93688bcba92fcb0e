/*
 * Turns each reported disk change into a step on a numbered drive and applies it to the device
 * first, then to the form. The watch calls follow, and numbers_ decides whether a change leads to
 * a step at all.
 */
#include "app/hot_plug.h"

#include <utility>

#include "browser/main_form.h"
#include "platform/pluggable_drives.h"

HotPlug::HotPlug(std::unique_ptr<DriveWatch> watch, DriveNumbers numbers, PluggableDrives& device,
                 TFmMain& form, std::function<DriveFacts(const char* devicePath)> factsOf)
    : watch_(std::move(watch)),
      numbers_(std::move(numbers)),
      device_(device),
      form_(form),
      factsOf_(std::move(factsOf)) {
    // Hooked up last, since follow uses the other members; the lambda keeps a bare this, and the
    // watch holding it is owned here.
    watch_->listen([this](const std::vector<DiskChange>& changes) { follow(changes); });
}

HotPlug::~HotPlug() = default;

void HotPlug::follow(const std::vector<DiskChange>& changes) {
    for (const DiskChange& change : changes) {
        const std::optional<DriveStep> step = numbers_.follow(change);
        // A change that yields no step touches neither device nor form.
        if (!step) continue;
        const auto drive = static_cast<unsigned>(step->drive);
        if (step->kind == DriveStep::Kind::Listed) {
            device_.plugDrive(step->drive, step->path);
            form_.addDrive(drive);
            form_.describeDrives(factsOf_);
        } else {
            device_.markGone(step->drive);
            form_.markDriveGone(drive);
        }
    }
}
