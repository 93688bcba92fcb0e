#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <set>

#include "browser/drive_description.h"

class DiskWatch;
class LinuxDeviceApi;
class QSocketNotifier;
class TFmMain;

// The window's drives follow the machine's disks when none were named on
// the command line: a disk plugged in (or a loop attached) takes the first
// free drive number and is listed within a moment; one pulled out is marked
// gone and read no more. Named images and devices never change.
class HotPlug : public QObject {
    Q_OBJECT

public:
    HotPlug(std::unique_ptr<DiskWatch> watch, LinuxDeviceApi& device, TFmMain& form,
            std::function<DriveFacts(const char* devicePath)> factsOf);
    ~HotPlug() override;

private:
    void follow();

    std::unique_ptr<DiskWatch> watch_;
    LinuxDeviceApi& device_;
    TFmMain& form_;
    std::function<DriveFacts(const char*)> factsOf_;
    QSocketNotifier* notifier_;
    std::set<int> gone_;
};
