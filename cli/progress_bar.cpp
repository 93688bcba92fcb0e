/*
 * Draws a progress line on a stream and redraws it in place. The drawing methods first ask due(),
 * which holds them back by the time of the last draw, and clear() wipes the line so that other
 * output can take its place. Two flags keep the states apart: drawn_ says that a line stands there
 * now, everDrawn_ that lastDraw_ holds a real time.
 */
#include "cli/progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "disk/number_text.h"

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

std::string durationText(double seconds) {
    // Rounded to whole seconds before it is split, so 59.6 becomes 1:00 and 3725 becomes 1:02:05.
    const auto total = static_cast<std::uint64_t>(seconds + 0.5);
    char text[48];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu",
                      static_cast<unsigned long long>(total / 3600),
                      static_cast<unsigned long long>(total / 60 % 60),
                      static_cast<unsigned long long>(total % 60));
    } else {
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(total / 60),
                      static_cast<unsigned long long>(total % 60));
    }
    return text;
}

}  // namespace

std::string throughputText(std::uint64_t done, std::uint64_t total, double seconds) {
    std::string text = binarySize(done) + " of " + binarySize(total);
    // Without time or bytes there is no rate, and the time left would be divided by zero.
    if (seconds <= 0 || done == 0) return text + ", --:-- left";
    const double rate = static_cast<double>(done) / seconds;
    // With done past total the unsigned difference would wrap, so nothing is left then. 100 of 300
    // bytes in 2 seconds make a rate of 50 and 4 seconds left.
    const double left = done >= total ? 0 : static_cast<double>(total - done) / rate;
    return text + ", " + binarySize(static_cast<std::uint64_t>(rate)) + "/s, " +
           durationText(left) + " left";
}

bool ProgressBar::due() const {
    // A bar taken away for a hit comes back at the next tick, not at once.
    return enabled_ &&
           (!everDrawn_ || std::chrono::steady_clock::now() - lastDraw_ >= kRedrawInterval);
}

void ProgressBar::show(int percent, const std::string& label) {
    if (!due()) return;
    everDrawn_ = true;
    lastDraw_ = std::chrono::steady_clock::now();
    drawn_ = true;

    percent = std::clamp(percent, 0, 100);
    // Rounds down, so the bar is full only at 100: 50 percent gives 15 marks, 99 gives 29.
    const int filled = percent * kBarWidth / 100;
    // Back to the first column, then erase to the end of the line: a shorter text leaves no tail
    // of a longer one.
    out_ << "\r\033[K[" << std::string(filled, '#') << std::string(kBarWidth - filled, '-') << "] "
         << percent << "% " << label << std::flush;
}

void ProgressBar::showBytes(std::uint64_t done, std::uint64_t total, const std::string& where) {
    if (!due()) return;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // Up to 2^64 bytes: the product with 100 may not fit, the quotient does.
    const int percent =
        total == 0 ? 100 : static_cast<int>(static_cast<long double>(done) * 100 / total);
    // show() asks due() again, which still holds because lastDraw_ has not changed since.
    show(percent, (where.empty() ? "" : where + ", ") + throughputText(done, total, seconds));
}

void ProgressBar::showText(const std::string& text) {
    if (!due()) return;
    everDrawn_ = true;
    lastDraw_ = std::chrono::steady_clock::now();
    drawn_ = true;
    out_ << "\r\033[K" << text << std::flush;
}

void ProgressBar::clear() {
    if (!drawn_) return;
    out_ << "\r\033[K" << std::flush;
    drawn_ = false;
}
