#pragma once

#include <chrono>
#include <ostream>
#include <string>

// A one-line progress bar for a terminal, redrawn in place at most every
// 100 ms. A disabled bar draws nothing, so output that goes to a file or a
// pipe stays clean.
class ProgressBar {
public:
    ProgressBar(std::ostream& out, bool enabled) : out_(out), enabled_(enabled) {}

    // Whether show() would draw now; a caller can skip making its label.
    [[nodiscard]] bool due() const;
    // percent from 0 to 100; the label follows the bar.
    void show(int percent, const std::string& label);
    // Erases the bar, if one was drawn.
    void clear();

private:
    std::ostream& out_;
    bool enabled_;
    bool drawn_ = false;
    bool everDrawn_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
};
