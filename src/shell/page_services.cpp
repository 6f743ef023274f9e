#include "shell/page_services.h"

#include "shell/url_text.h"

namespace tarvik {

PageServices::PageServices(PageServicesContext context)
    : c_(std::move(context)),
      forms_(c_.browser, c_.dialogs,
             FormSettings{c_.state.settings.framesMode, c_.state.settings.defaultExtension},
             formState_, c_.env, [this] { return c_.content.GetContentDocument(); }),
      picker_(c_.dialogs, formState_, [this](const std::string& url) { NavigateView(url); }),
      failure_(c_.dialogs, c_.currentVisit, c_.defer),
      windows_(c_.launcher, c_.state.contentRoot, c_.executablePath) {}

void PageServices::Install() {
    c_.events.SetNewWindowHandler(
        [this](const NewWindowRequest& request) { return windows_.Handle(request); });
    c_.events.SetFailureHandlers(
        [this](const std::string& url) { return failure_.CheckBeforeNavigate(url); },
        [this](const std::string& url, bool notFound) { failure_.LoadFailed(url, notFound); });
}

void PageServices::NavigateView(const std::string& url) {
    if (!IsJavascriptUrl(url)) {
        c_.browser.Navigate(url, "");
        return;
    }
    // Like every script navigation of the program: decided first, then run in the top document.
    if (c_.events.BeforeNavigate({url, NavigationOrigin::Program})) return;
    c_.browser.RunScript("", JavascriptBody(url));
}

}  // namespace tarvik
