#pragma once

#include <string>
#include <vector>

#include "disk/drive_probe.h"

// Counts the probe's window effects instead of showing them.
class CountingProbeView : public ProbeView {
public:
    void AddDriveItem(const std::string& devicePath) override { items.push_back(devicePath); }
    void SetDriveItemIndex(int index) override { itemIndex = index; }
    void ShowCapacityWarning(const std::string&, const std::string&) override { ++warnings; }
    void ListDriverClick() override { ++clicks; }

    std::vector<std::string> items;
    int itemIndex = -1;
    int warnings = 0;
    int clicks = 0;
};
