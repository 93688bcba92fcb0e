#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "app/drive_watch.h"
#include "browser/drive_description.h"
#include "platform/drive_numbers.h"

class PluggableDrives;
class TFmMain;

// The window's drives follow the machine's disks when none were named on
// the command line: a disk plugged in (or a loop attached) takes the first
// free drive number and is listed within a moment; one pulled out is marked
// gone and read no more (the rules: drive_numbers.h). Named images and
// devices never change.
class HotPlug : public QObject {
    Q_OBJECT

public:
    HotPlug(std::unique_ptr<DriveWatch> watch, DriveNumbers numbers, PluggableDrives& device,
            TFmMain& form, std::function<DriveFacts(const char* devicePath)> factsOf);
    ~HotPlug() override;

private:
    void follow(const std::vector<DiskChange>& changes);

    std::unique_ptr<DriveWatch> watch_;
    DriveNumbers numbers_;
    PluggableDrives& device_;
    TFmMain& form_;
    std::function<DriveFacts(const char*)> factsOf_;
};
