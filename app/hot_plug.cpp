/*
 * Turns disk arrivals and removals into updates of the drive list. The notifier fires when the
 * watch's descriptor becomes readable, and follow() then drains the pending changes, updating the
 * device layer first and the window second. The set of gone drive numbers is what tells a
 * returning disk from one that is merely reported again.
 */
#include "app/hot_plug.h"

#include <QSocketNotifier>

#include "browser/main_form.h"
#include "platform/disk_watch.h"
#include "platform/linux_device_api.h"

// Members initialise in the order the class declares them, so watch_ must stay declared ahead of
// notifier_, which asks it for the descriptor.
HotPlug::HotPlug(std::unique_ptr<DiskWatch> watch, LinuxDeviceApi& device, TFmMain& form,
                 std::function<DriveFacts(const char* devicePath)> factsOf)
    : watch_(std::move(watch)),
      device_(device),
      form_(form),
      factsOf_(std::move(factsOf)),
      notifier_(new QSocketNotifier(watch_->fd(), QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this, [this] { follow(); });
}

// Defined here because unique_ptr needs the complete DiskWatch to delete it, and the header only
// forward-declares that type.
HotPlug::~HotPlug() = default;

void HotPlug::follow() {
    for (const DiskWatch::Change& change : watch_->take()) {
        const int known = device_.driveOf(change.devicePath);
        if (change.kind == DiskWatch::Change::Kind::Came) {
            // A disk listed and still there only changed (a partition table
            // read again): nothing to do.
            if (known >= 0 && gone_.count(known) == 0) continue;
            const int drive = device_.mapDrive(change.devicePath);
            if (drive < 0) continue;  // all four drives are taken
            // If the number stayed in the set, the insert below would fail at the next removal and
            // the drive would not be marked gone again.
            gone_.erase(drive);
            form_.addDrive(static_cast<unsigned>(drive));
            form_.describeDrives(factsOf_);
        } else if (known >= 0 && gone_.insert(known).second) {
            device_.markGone(static_cast<std::size_t>(known));
            form_.markDriveGone(static_cast<unsigned>(known));
        }
    }
}
