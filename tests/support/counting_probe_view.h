/*
 * Stands in for the window behind a drive probe, keeping listed paths in order, the last marked
 * position, and tallies of warnings and selections.
 */
#pragma once

#include <string>
#include <vector>

#include "disk/drive_probe.h"

// Counts the probe's window effects instead of showing them.
class CountingProbeView : public ProbeView {
public:
    void listDrive(const std::string& devicePath) override { items.push_back(devicePath); }
    void markDrive(int listPosition) override { marked = listPosition; }
    void showWarning(const std::string&, const std::string&) override { ++warnings; }
    void selectMarkedDrive() override { ++clicks; }

    std::vector<std::string> items;
    // Stays -1 until a drive is marked.
    int marked = -1;
    int warnings = 0;
    int clicks = 0;
};
