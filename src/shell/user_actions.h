// The reader's own actions: a click or a key in a page of the work (as the
// page bridge reports them from the browser's trusted events), a choice of
// the program's menus, toolbar or keys. What starts something outside the
// program (a file handed to the desktop, the companion programs, a window)
// needs a fresh action, and one action starts at most one of them, however
// often the pages ask.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace tarvik {

// How long an action counts as the reason for a start that follows it.
inline constexpr std::chrono::seconds kActionLifetime{3};

class UserActions {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    void Act();
    // The fresh action (counted from 1), or 0 when there is none.
    uint64_t Current() const;
    // True once for each fresh action: the start it allows.
    bool TakeStart();

  private:
    Clock clock_ = [] { return std::chrono::steady_clock::now(); };
    uint64_t serial_ = 0;
    uint64_t started_ = 0;
    std::chrono::steady_clock::time_point at_{};
};

}  // namespace tarvik
