/*
 * Takes the pending changes from a DiskWatch whenever its descriptor turns readable and passes
 * them to the current listener.
 */
#include "app/udev_drive_watch.h"

#include <QSocketNotifier>
#include <utility>

#include "platform/disk_watch.h"

// watch_ is declared before notifier_, so it is already set when fd() is asked.
UdevDriveWatch::UdevDriveWatch(std::unique_ptr<DiskWatch> watch)
    : watch_(std::move(watch)),
      notifier_(new QSocketNotifier(watch_->fd(), QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        // Taken even without a listener, so the descriptor stops being readable.
        const std::vector<DiskChange> changes = watch_->take();
        if (listener_ && !changes.empty()) listener_(changes);
    });
}

UdevDriveWatch::~UdevDriveWatch() = default;

// A later call replaces the earlier listener.
void UdevDriveWatch::listen(Listener listener) {
    listener_ = std::move(listener);
}
