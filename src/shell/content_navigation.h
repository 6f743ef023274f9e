// The only ways the program loads pages into the content, sends page commands
// and reaches the content frame's document.
#pragma once

#include <optional>
#include <string>

#include "ports/browser.h"
#include "shell/navigation_events.h"
#include "shell/startup.h"

namespace tarvik {

class ContentNavigation {
  public:
    ContentNavigation(Browser& browser, const ShellState& state, NavigationEvents& events)
        : browser_(browser), state_(state), events_(events) {}

    // Loads url into the content frame, or the whole view when contentFrameName
    // is empty. A "javascript:" URL runs its script in the page of that frame.
    void NavigateContent(const std::string& url);

    // Hands a page command to the content page: "javascript:menu_cmd(n)". The
    // first command of a run that reaches a page without menu_cmd is named on stderr.
    void SendPageCommand(int command);

    // The document of the first frame of the top document, whatever its name;
    // nothing when the top document has no frame.
    std::optional<DocumentRef> GetContentDocument();

  private:
    Browser& browser_;
    const ShellState& state_;
    NavigationEvents& events_;
    bool missingMenuCmdReported_ = false;
};

}  // namespace tarvik
