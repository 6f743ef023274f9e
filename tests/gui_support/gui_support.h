// Helpers for tests that run the desktop program under a virtual display:
// pumping the event loop, waiting on a condition (never on time), and the
// main function that runs the tests inside the toolkit.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvik::gui {

inline constexpr auto kTimeout = std::chrono::seconds(30);

inline void Pump() {
    if (auto* loop = wxEventLoopBase::GetActive()) {
        loop->DispatchTimeout(10);
        loop->ProcessIdle();
    }
    wxTheApp->ProcessPendingEvents();
}

inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::steady_clock::duration timeout = kTimeout) {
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

// Waits for a finished document whose URL ends with tail among the reports
// from index `from` on; that report.
template <class Load>
std::optional<Load> WaitForLoad(const std::vector<Load>& loads, const std::string& tail,
                                size_t from = 0) {
    std::optional<Load> found;
    WaitFor([&] {
        for (size_t i = from; i < loads.size(); ++i)
            if (EndsWith(loads[i].url, tail)) {
                found = loads[i];
                return true;
            }
        return false;
    });
    return found;
}

// Runs every test inside the toolkit with app as the application object.
inline int RunGuiTests(int argc, char** argv, wxApp* app) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(app);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) return 2;
    int result = 0;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        result = RUN_ALL_TESTS();
    }
    wxEntryCleanup();
    return result;
}

}  // namespace tarvik::gui
