// A progress bar on stderr for long runs; draws nothing when disabled.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace tarvik::index {

class Progress {
  public:
    explicit Progress(bool enabled, std::string tool = "tarvik-index")
        : enabled_(enabled), tool_(std::move(tool)) {}
    ~Progress() { Clear(); }

    // counted: show "done/total" (pages); otherwise a percentage.
    void Stage(std::string label, size_t total, bool counted = true);
    // Redraws at most every kRedrawInterval; total 0 keeps the stage's total.
    void Update(size_t done, size_t total = 0);
    // Removes the bar from the terminal line.
    void Clear();

  private:
    static constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
    static constexpr int kBarWidth = 30;
    void Draw();

    bool enabled_;
    std::string tool_;
    bool drawn_ = false;
    std::string label_;
    size_t done_ = 0, total_ = 0;
    bool counted_ = true;
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace tarvik::index
