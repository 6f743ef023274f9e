#include "shell/content_navigation.h"

#include "shell/diagnostics.h"
#include "shell/json.h"
#include "shell/url_text.h"

namespace tarvik {

void ContentNavigation::NavigateContent(const std::string& url) {
    if (!IsJavascriptUrl(url)) {
        browser_.Navigate(url, state_.contentFrameName);
        return;
    }
    // The browser reports no navigation for script URLs, so the decision every
    // navigation passes is taken here.
    if (events_.BeforeNavigate({url, NavigationOrigin::Program})) return;
    browser_.RunScriptAsPage(state_.contentFrameName, JavascriptBody(url));
}

void ContentNavigation::SendPageCommand(int command) {
    // A page without menu_cmd drops the command without a trace; once a run
    // stderr says where, so that a reader's report can be traced to the page.
    if (!missingMenuCmdReported_) {
        const auto answer =
            browser_.RunScript(state_.contentFrameName,
                               "typeof menu_cmd === 'function' ? null : String(location.href)");
        const auto value = answer ? ParseJson(*answer) : std::nullopt;
        if (value && value->String()) {
            missingMenuCmdReported_ = true;
            ReportDiagnosticUtf8("page command " + std::to_string(command) + " sent to " +
                                 *value->String() +
                                 ", which has no menu_cmd function: the page ignores it");
        }
    }
    NavigateContent("javascript:menu_cmd(" + std::to_string(command) + ")");
}

std::optional<DocumentRef> ContentNavigation::GetContentDocument() {
    if (!browser_.HasDocument(DocumentRef::FirstFrame)) return std::nullopt;
    return DocumentRef::FirstFrame;
}

}  // namespace tarvik
