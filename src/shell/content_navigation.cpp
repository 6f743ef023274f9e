#include "shell/content_navigation.h"

#include "platform/url_text.h"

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
    NavigateContent("javascript:menu_cmd(" + std::to_string(command) + ")");
}

std::optional<DocumentRef> ContentNavigation::GetContentDocument() {
    if (!browser_.HasDocument(DocumentRef::FirstFrame)) return std::nullopt;
    return DocumentRef::FirstFrame;
}

}  // namespace tarvik
