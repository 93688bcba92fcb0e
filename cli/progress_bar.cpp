#include "cli/progress_bar.h"

#include <algorithm>
#include <string>

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

}  // namespace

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
    const int filled = percent * kBarWidth / 100;
    out_ << "\r\033[K[" << std::string(filled, '#') << std::string(kBarWidth - filled, '-') << "] "
         << percent << "% " << label << std::flush;
}

void ProgressBar::clear() {
    if (!drawn_) return;
    out_ << "\r\033[K" << std::flush;
    drawn_ = false;
}
