// Requests for a new window, from a page's link or script or from the page's
// context menu. The program opens no browser windows of its own: a page of
// the work asked for by the person opens in a second instance of the program,
// a web page in the desktop's browser, anything else nowhere.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/navigation_events.h"
#include "shell/program_launcher.h"

namespace tarvik {

// Longest command line of the second instance: quoted program, blank, quoted page path.
inline constexpr size_t kInstanceCommandLineMax = 510;
// How long a window just opened counts as starting: the same page asked for
// again meanwhile is not opened twice.
inline constexpr std::chrono::seconds kWindowStartingTime{5};
// The person's actions remembered as having opened their window.
inline constexpr size_t kRememberedActions = 64;

struct NewWindowDecision {
    enum class Kind { Nothing, SecondInstance, DesktopBrowser };
    Kind kind = Kind::Nothing;
    // SecondInstance: its arguments, the last the page path in quote characters.
    std::vector<std::string> arguments;
};

// url and contentRoot are those the shell keeps; program is the program's own
// executable and instanceArguments the options that go before the page path.
NewWindowDecision DecideNewWindow(const NewWindowRequest& request, std::string_view contentRoot,
                                  std::string_view program,
                                  const std::vector<std::string>& instanceArguments = {});

class NewWindows {
  public:
    NewWindows(ProgramLauncher& launcher, const std::string& contentRoot, std::string program,
               std::vector<std::string> instanceArguments = {})
        : launcher_(launcher),
          contentRoot_(contentRoot),
          program_(std::move(program)),
          instanceArguments_(std::move(instanceArguments)) {}

    // True when the program took care of the request (the browser opens none
    // in any case). One action of the person opens at most one window.
    bool Handle(const NewWindowRequest& request);

    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void SetClock(Clock clock) { clock_ = std::move(clock); }

  private:
    Clock clock_ = [] { return std::chrono::steady_clock::now(); };
    std::deque<std::string> actionsServed_;
    std::map<std::string, std::chrono::steady_clock::time_point> starting_;  // by what opens
    ProgramLauncher& launcher_;
    const std::string& contentRoot_;  // set by the initial update, read when asked
    std::string program_;
    std::vector<std::string> instanceArguments_;
};

}  // namespace tarvik
