#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

// "12.0 MiB of 1.0 GiB, 850.0 MiB/s, 0:01 left": bytes done of the total,
// the rate so far and the time the rest takes at that rate ("--:--" before
// there is a rate).
[[nodiscard]] std::string throughputText(std::uint64_t done, std::uint64_t total, double seconds);

// A one-line progress bar for a terminal, redrawn in place at most every
// 100 ms. A disabled bar draws nothing, so output that goes to a file or a
// pipe stays clean.
class ProgressBar {
public:
    ProgressBar(std::ostream& out, bool enabled)
        : out_(out), enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

    // Whether show() would draw now; a caller can skip making its label.
    [[nodiscard]] bool due() const;
    // percent from 0 to 100; the label follows the bar.
    void show(int percent, const std::string& label);
    // The bar at done of total bytes, labelled with where it stands (may be
    // empty), the bytes, the rate since the bar was made and the time left.
    void showBytes(std::uint64_t done, std::uint64_t total, const std::string& where);
    // A line of text alone, for work whose end cannot be told in advance.
    void showText(const std::string& text);
    // Erases the bar, if one was drawn.
    void clear();

private:
    std::ostream& out_;
    bool enabled_;
    bool drawn_ = false;
    bool everDrawn_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
    std::chrono::steady_clock::time_point start_;
};
