// The only ways the program loads pages into the content, sends page commands
// and reaches the content frame's document.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ports/browser.h"
#include "shell/navigation_events.h"
#include "shell/startup.h"

namespace tarvik {

class ContentNavigation {
  public:
    ContentNavigation(Browser& browser, const ShellState& state, NavigationEvents& events);

    // Loads url into the content frame, or the whole view when contentFrameName
    // is empty. A "javascript:" URL runs its script in the page of that frame.
    // Without that frame (a page replaced the start frameset), the start
    // frameset is shown again and url goes into its frame once it is there.
    void NavigateContent(const std::string& url);
    // Shows the start frameset (without the command line) and url in its
    // content frame once it is there.
    void ShowFramesetWith(const std::string& url);

    // Hands a page command to the content page: "javascript:menu_cmd(n)". The
    // first command of a run that reaches a page without menu_cmd is named on stderr.
    void SendPageCommand(int command);

    // The document of the first frame of the top document, whatever its name;
    // nothing when the top document has no frame.
    std::optional<DocumentRef> GetContentDocument();

  private:
    void OnDocumentLoaded(const DocumentLoad& load);

    Browser& browser_;
    const ShellState& state_;
    NavigationEvents& events_;
    // What goes into the content frame once the start frameset is shown again.
    std::optional<std::string> waitingForFrame_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    bool missingMenuCmdReported_ = false;
};

}  // namespace tarvik
