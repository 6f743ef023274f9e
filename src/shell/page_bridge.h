// The page bridge: scripts of ours, injected at document start into every
// frame, report to the program. It tells when a frame's document has finished
// (with its URL, frame name and whether it is the top document), which
// "javascript:" link was clicked, which wrapped page function was called, and
// what window.open was asked to open. It runs no code it is sent and offers
// the pages nothing else.
//
// Every report comes from a script world of our own, which the pages cannot
// reach, so a page cannot forge one or the frame it names. It says whether
// its document and every one above it are of the work's origin, which the
// browser itself tells it. The wrappers of
// page functions and of window.open must live among the page's own scripts;
// they hand what they are asked to the watching part through the document,
// naming a fixed function or a URL, never code, and it reports them with the
// address of its own frame.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/browser.h"
#include "shell/navigation_events.h"
#include "shell/user_actions.h"

namespace tarvik {

// The separate script world of the watching part and its message handler.
// The pages' own world has none: nothing a page posts reaches the program.
inline constexpr const char* kBridgeWorldName = "tarvik";
inline constexpr const char* kWatchHandlerName = "tarvikWatch";

// Where a report came from.
enum class BridgeChannel {
    Watch,  // the script in our own world: finished documents, clicked script links
    Page,   // the pages' own world: nothing is taken from it
};
// Page functions whose calls must reach the program before they run.
inline const std::vector<std::string>& WrappedPageFunctions() {
    static const std::vector<std::string> names = {"beenden_xx_2"};
    return names;
}
// The longest report taken, and how many wait to be handled at most: a
// page's flood of reports is dropped, not kept.
inline constexpr size_t kMaxBridgeMessage = 64 * 1024;
inline constexpr size_t kMaxWaitingBridgeMessages = 256;
// Frame paths deeper than this are not addressed.
inline constexpr size_t kMaxFrameDepth = 16;
inline constexpr int kMaxFrameIndex = 9999;
inline constexpr int kUnknownFrame = kMaxFrameIndex + 1;

// The script texts (ASCII): the watching part for our own world, the wrappers
// for the pages' world.
std::string PageBridgeWatchScript();
std::string PageBridgePageScript();

class PageBridge {
  public:
    PageBridge(Browser& browser, NavigationEvents& events) : browser_(browser), events_(events) {}

    // One message of the bridge scripts (JSON, UTF-8). Malformed or unknown
    // messages, and messages of a kind the channel does not carry, are dropped.
    void HandleMessage(std::string_view json, BridgeChannel channel);

    // Which pages may have the program run their script links and wrapped
    // calls or open windows, by the URL of the frame that asks; all without one.
    void SetSenderCheck(std::function<bool(const std::string& url)> check) {
        senderCheck_ = std::move(check);
    }
    // Which local files are the work's: shown from a file URL rather than
    // under the work's origin, such a page is put back under that origin.
    void SetWorkFileCheck(std::function<bool(const std::string& url)> check) {
        workFileCheck_ = std::move(check);
    }
    // A document outside the work's origin that may navigate the work's
    // frames (a local file, a page of no origin) is shown in some frame, or
    // was until its frame showed another: no page may reach the services
    // then. Web pages and data: documents may not load local addresses at all.
    bool ShowsForeignDocument() const;
    // The reader's actions in the work's pages count here.
    void SetUserActions(UserActions* actions) { actions_ = actions; }
    // The start and end of a frame's document and the reader's actions, which
    // must be known before the next navigation is decided, so the browser
    // hands them over at once (HandleMessage takes them too). True when the
    // message was one of them.
    bool TakeDocumentReport(std::string_view json, BridgeChannel channel);
    // Told the URL of the frame in which a context menu was asked for.
    void SetContextMenuObserver(std::function<void(const std::string& url)> observer) {
        contextMenuObserver_ = std::move(observer);
    }

  private:
    Browser& browser_;
    NavigationEvents& events_;
    std::function<void(const std::string& url)> contextMenuObserver_;
    std::function<bool(const std::string& url)> senderCheck_;
    std::function<bool(const std::string& url)> workFileCheck_;
    UserActions* actions_ = nullptr;
    struct ShownDocument {
        std::string url;
        bool foreign = false;
    };

    // The document each frame shows, by frame path ({kUnknownFrame} when the
    // frame could not tell its path).
    std::map<std::vector<int>, ShownDocument> documents_;
};

}  // namespace tarvik
