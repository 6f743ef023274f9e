#include "shell/content_navigation.h"

#include "platform/diagnostics.h"
#include "platform/url_text.h"
#include "shell/json.h"
#include "shell/navigation_events.h"
#include "shell/page_script_calls.h"
#include "shell/work_origin.h"
#include "work/page_contract.h"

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
        if (!browser_.Navigate(url, frame)) ShowFramesetWith(url);
        return;
    }
    // The browser reports no navigation for script URLs, so the decision every
    // navigation passes is taken here.
    if (events_.BeforeNavigate({url, NavigationOrigin::Program})) return;
    if (!browser_.RunScriptAsPage(frame, JavascriptBody(url)) && !frame.empty())
        ShowFramesetWith(url);
}

void ContentNavigation::ShowFramesetWith(const std::string& url) {
    if (state_.contentFrameName.empty() || state_.contentRoot.empty()) return;
    // Asked again while the frameset comes: the newest request goes into it.
    const bool coming = waitingForFrame_.has_value();
    waitingForFrame_ = url;
    if (coming) return;
    browser_.Navigate(state_.contentRoot + kFramesetPage, "");
}

void ContentNavigation::OnDocumentLoaded(const DocumentLoad& load) {
    // The frameset's own load comes once its frames are there; loads the old
    // documents still report would put the page into the view being replaced.
    if (!waitingForFrame_ || !load.isTop) return;
    const std::string url = std::move(*waitingForFrame_);
    waitingForFrame_.reset();
    const std::string& frame = state_.contentFrameName;
    if (IsJavascriptUrl(url))
        browser_.RunScriptAsPage(frame, JavascriptBody(url));
    else
        browser_.Navigate(url, frame);  // a frameset without the frame shows what it shows
}

void ContentNavigation::SendPageCommand(int command) {
    // A page without menu_cmd drops the command without a trace; once a run
    // stderr says where, so that a reader's report can be traced to the page.
    if (!missingMenuCmdReported_) {
        // Asked in the top document: without the frame (a page that replaced
        // the frameset) the command goes into the frameset shown anew, so
        // there is nothing to report.
        const auto answer = browser_.RunScript("", MenuCmdProbe(state_.contentFrameName));
        const auto value = answer ? ParseJson(*answer) : std::nullopt;
        const std::string* url = value ? JsonText(*value) : nullptr;
        if (url) {
            missingMenuCmdReported_ = true;
            ReportDiagnosticUtf8("page command " + std::to_string(command) + " sent to " +
                                 FromViewUrl(*url) + ", which has no " + kPageCommandFunction +
                                 " function: the page ignores it");
        }
    }
    NavigateContent(std::string("javascript:") + kPageCommandFunction + "(" +
                    std::to_string(command) + ")");
}

std::optional<DocumentRef> ContentNavigation::GetContentDocument() {
    if (!browser_.HasDocument(DocumentRef::FirstFrame)) return std::nullopt;
    return DocumentRef::FirstFrame;
}

}  // namespace tarvik
