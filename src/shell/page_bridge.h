// The page bridge: one script of ours, injected at document start into every
// frame, reports to the program through one message handler. It tells when a
// frame's document has finished (with its URL, frame name and whether it is
// the top document), which "javascript:" link was clicked, which wrapped page
// function was called, and what window.open was asked to open. It runs no code
// it is sent and offers the pages nothing else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ports/browser.h"
#include "shell/navigation_events.h"

namespace tarvik {

inline constexpr const char* kBridgeHandlerName = "tarvik";
// Page functions whose calls must reach the program before they run.
inline const std::vector<std::string>& WrappedPageFunctions() {
    static const std::vector<std::string> names = {"beenden_xx_2"};
    return names;
}
// Frame paths deeper than this are not addressed.
inline constexpr size_t kMaxFrameDepth = 16;
inline constexpr int kMaxFrameIndex = 9999;

// The script text (ASCII) for the web view's user scripts.
std::string PageBridgeScript();

class PageBridge {
  public:
    PageBridge(Browser& browser, NavigationEvents& events) : browser_(browser), events_(events) {}

    // One message of the bridge script (JSON, UTF-8). Malformed or unknown
    // messages are dropped.
    void HandleMessage(std::string_view json);

  private:
    Browser& browser_;
    NavigationEvents& events_;
};

}  // namespace tarvik
