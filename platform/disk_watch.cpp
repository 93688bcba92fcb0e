/*
 * Gathers udev's events about whole disks in a list that the owner empties. Starting sets up an
 * event loop and a monitor whose callback appends to that list, held in the heap-allocated
 * handles. No thread runs here: the owner waits on the descriptor, and taking the changes is what
 * runs the loop and so the callback.
 */
#include "platform/disk_watch.h"

#include <systemd/sd-device.h>
#include <systemd/sd-event.h>

#include <cstring>
#include <utility>

#include "platform/drive_map.h"

struct DiskWatch::Handles {
    sd_event* event = nullptr;
    sd_device_monitor* monitor = nullptr;
    std::string sysRoot;
    std::vector<Change> changes;
    ~Handles() {
        // Either pointer may still be null when start fails partway.
        if (monitor) sd_device_monitor_unref(monitor);
        if (event) sd_event_unref(event);
    }
};

namespace {

int onDevice(sd_device_monitor*, sd_device* device, void* userdata) {
    auto& handles = *static_cast<DiskWatch::Handles*>(userdata);
    const char* name = nullptr;
    const char* node = nullptr;
    // A device without a name or node is skipped; returning 0 keeps the monitor going.
    if (sd_device_get_sysname(device, &name) < 0 || sd_device_get_devname(device, &node) < 0)
        return 0;
    sd_device_action_t action{};
    if (sd_device_get_action(device, &action) < 0) return 0;
    // A loop device is attached and detached by "change"; what counts is
    // whether it is a disk to read now.
    const bool readable = action != SD_DEVICE_REMOVE && isDriveCandidate(name, handles.sysRoot);
    handles.changes.push_back(
        {readable ? DiskWatch::Change::Kind::Came : DiskWatch::Change::Kind::Went, node});
    return 0;
}

}  // namespace

Result<std::unique_ptr<DiskWatch>> DiskWatch::start(std::string sysRoot) {
    auto handles = std::make_unique<Handles>();
    handles->sysRoot = std::move(sysRoot);
    int result = sd_event_new(&handles->event);
    if (result >= 0) result = sd_device_monitor_new(&handles->monitor);
    if (result >= 0)
        result =
            sd_device_monitor_filter_add_match_subsystem_devtype(handles->monitor, "block", "disk");
    if (result >= 0) result = sd_device_monitor_attach_event(handles->monitor, handles->event);
    // The callback keeps this raw pointer; it stays valid because moving the unique_ptr does not
    // move the Handles.
    if (result >= 0) result = sd_device_monitor_start(handles->monitor, onDevice, handles.get());
    if (result < 0) {
        // sd-device reports errors as negative errno values, hence the sign change.
        return Failure{std::string("cannot watch udev for disks: ") + std::strerror(-result)};
    }
    return std::unique_ptr<DiskWatch>(new DiskWatch(std::move(handles)));
}

DiskWatch::DiskWatch(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

// Defined here because unique_ptr needs the complete Handles to delete it.
DiskWatch::~DiskWatch() = default;

int DiskWatch::fd() const {
    return sd_event_get_fd(handles_->event);
}

std::vector<DiskWatch::Change> DiskWatch::take() {
    // A timeout of 0 never waits; the loop ends once nothing is pending or an error comes back.
    while (sd_event_run(handles_->event, 0) > 0) {
    }
    return std::exchange(handles_->changes, {});
}
