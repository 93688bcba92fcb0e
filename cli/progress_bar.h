#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

// A one-line progress bar for a terminal, redrawn in place at most every
// 100 ms. A disabled bar draws nothing, so output that goes to a file or a
// pipe stays clean.
class ProgressBar {
public:
    ProgressBar(std::ostream& out, bool enabled) : out_(out), enabled_(enabled) {}

    // done of total units; the label follows the bar.
    void show(std::uint64_t done, std::uint64_t total, const std::string& label);
    // Erases the bar, if one was drawn.
    void clear();

private:
    std::ostream& out_;
    bool enabled_;
    bool drawn_ = false;
    bool everDrawn_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
};
