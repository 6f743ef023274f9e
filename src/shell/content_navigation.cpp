#include "shell/content_navigation.h"

#include "shell/navigation_events.h"
#include "shell/url_text.h"

namespace tarvik {

ContentNavigation::ContentNavigation(Browser& browser, const ShellState& state,
                                     NavigationEvents& events)
    : browser_(browser), state_(state), events_(events) {
    events_.AddLoadObserver([this, alive = std::weak_ptr<char>(alive_)](const DocumentLoad& load) {
        if (!alive.expired()) OnDocumentLoaded(load);
    });
}

void ContentNavigation::NavigateContent(const std::string& url) {
    const std::string& frame = state_.contentFrameName;
    if (!IsJavascriptUrl(url)) {
        if (!browser_.Navigate(url, frame)) ShowFramesetFor(url);
        return;
    }
    // The browser reports no navigation for script URLs, so the decision every
    // navigation passes is taken here.
    if (events_.BeforeNavigate({url, NavigationOrigin::Program})) return;
    if (!browser_.RunScriptAsPage(frame, JavascriptBody(url)) && !frame.empty())
        ShowFramesetFor(url);
}

void ContentNavigation::ShowFramesetFor(const std::string& url) {
    if (state_.contentFrameName.empty() || state_.contentRoot.empty()) return;
    // Asked again while the frameset comes: the newest request goes into it.
    const bool coming = waitingForFrame_.has_value();
    waitingForFrame_ = url;
    if (coming) return;
    browser_.Navigate(state_.contentRoot + kFramesetPage, "");
}

void ContentNavigation::OnDocumentLoaded(const DocumentLoad& load) {
    // The content frame reports its first page before the frameset has
    // finished; the page waited for replaces it. Once the top document has
    // finished too, a frameset without the frame is not asked again.
    if (!waitingForFrame_) return;
    const std::string url = std::move(*waitingForFrame_);
    waitingForFrame_.reset();
    const std::string& frame = state_.contentFrameName;
    const bool shown = IsJavascriptUrl(url) ? browser_.RunScriptAsPage(frame, JavascriptBody(url))
                                            : browser_.Navigate(url, frame);
    if (!shown && !load.isTop) waitingForFrame_ = url;  // the old page's last frames
}

void ContentNavigation::SendPageCommand(int command) {
    NavigateContent("javascript:menu_cmd(" + std::to_string(command) + ")");
}

std::optional<DocumentRef> ContentNavigation::GetContentDocument() {
    if (!browser_.HasDocument(DocumentRef::FirstFrame)) return std::nullopt;
    return DocumentRef::FirstFrame;
}

}  // namespace tarvik
