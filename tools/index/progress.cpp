/*
 * Keeps a one-line bar on stderr that is rewritten in place: Stage starts it, Update moves it and
 * Clear wipes it. When disabled, Stage and Update return without drawing, so Clear finds nothing
 * drawn and leaves stderr alone.
 */
#include "progress.h"

#include <cstdio>

namespace tarvik::index {

void Progress::Stage(std::string label, size_t total, bool counted) {
    label_ = std::move(label);
    counted_ = counted;
    total_ = total;
    done_ = 0;
    lastDraw_ = {};
    if (enabled_) Draw();
}

void Progress::Update(size_t done, size_t total) {
    if (!enabled_) return;
    done_ = done;
    if (total != 0) total_ = total;
    const auto now = std::chrono::steady_clock::now();
    // The last step ignores the interval, so the bar ends full.
    if (done_ != total_ && now - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = now;
    Draw();
}

void Progress::Draw() {
    // Rounds down: 50 of 200 gives 50 * 30 / 200 = 7 signs. A total of 0 gives an empty bar
    // instead of a division by zero.
    const int filled = total_ == 0 ? 0 : static_cast<int>(done_ * kBarWidth / total_);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    if (counted_) {
        std::fprintf(stderr, "\r\033[K%s: %s [%s] %zu/%zu", tool_.c_str(), label_.c_str(),
                     bar.c_str(), done_, total_);
    } else {
        std::fprintf(stderr, "\r\033[K%s: %s [%s] %zu%%", tool_.c_str(), label_.c_str(),
                     bar.c_str(), total_ == 0 ? 0 : done_ * 100 / total_);
    }
    std::fflush(stderr);
    drawn_ = true;
}

void Progress::Clear() {
    if (!drawn_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    drawn_ = false;
}

}  // namespace tarvik::index
