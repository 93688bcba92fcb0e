#include "cli/progress_bar.h"

#include <string>

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

}  // namespace

void ProgressBar::show(std::uint64_t done, std::uint64_t total, const std::string& label) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    // A bar taken away for a hit comes back at the next tick, not at once.
    if (everDrawn_ && now - lastDraw_ < kRedrawInterval) return;
    everDrawn_ = true;
    lastDraw_ = now;
    drawn_ = true;

    const double fraction = total == 0 || done >= total ? 1.0 : static_cast<double>(done) / total;
    const int filled = static_cast<int>(fraction * kBarWidth);
    out_ << "\r\033[K[" << std::string(filled, '#') << std::string(kBarWidth - filled, '-') << "] "
         << static_cast<int>(fraction * 100) << "% " << label << std::flush;
}

void ProgressBar::clear() {
    if (!drawn_) return;
    out_ << "\r\033[K" << std::flush;
    drawn_ = false;
}
