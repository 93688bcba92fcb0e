#pragma once

#include <QObject>
#include <memory>

#include "app/drive_watch.h"

class DiskWatch;
class QSocketNotifier;

// udev's news of whole disks, taken when its descriptor can be read.
class UdevDriveWatch : public QObject, public DriveWatch {
    Q_OBJECT

public:
    explicit UdevDriveWatch(std::unique_ptr<DiskWatch> watch);
    ~UdevDriveWatch() override;

    void listen(Listener listener) override;

private:
    std::unique_ptr<DiskWatch> watch_;
    QSocketNotifier* notifier_;
    Listener listener_;
};
