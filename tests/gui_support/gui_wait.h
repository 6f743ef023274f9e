// Waiting in GUI tests: the toolkit runs until a condition holds (a load
// report, a window), never for a fixed time.
#pragma once

#include <wx/app.h>
#include <wx/evtloop.h>

#include <chrono>
#include <functional>
#include <string>

namespace tarvik::testing {

inline void Pump() {
    if (auto* loop = wxEventLoopBase::GetActive()) {
        loop->DispatchTimeout(10);
        loop->ProcessIdle();
    }
    wxTheApp->ProcessPendingEvents();
}

inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::seconds timeout = std::chrono::seconds(30)) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Pump();
    }
    return true;
}

inline bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace tarvik::testing
