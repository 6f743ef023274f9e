#include "shell/new_window.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/url_text.h"

namespace tarvik {
namespace {

size_t Occurrences(std::string_view text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

NewWindowDecision DecideNewWindow(const NewWindowRequest& request, std::string_view contentRoot,
                                  std::string_view program,
                                  const std::vector<std::string>& instanceArguments) {
    NewWindowDecision d;
    if (!request.userRequested) return d;
    const std::string& url = request.url;
    if (StartsWithIgnoringAsciiCase(url, "http://") ||
        StartsWithIgnoringAsciiCase(url, "https://")) {
        d.kind = NewWindowDecision::Kind::DesktopBrowser;
        return d;
    }
    // A page of the work: a local file below the content root's "daten" folder.
    constexpr std::string_view kData = "/daten/";
    const std::string pages = std::string(contentRoot) + "daten/";
    const std::string path = FileUrlToPath(url);
    if (contentRoot.empty() || path.compare(0, pages.size(), pages) != 0) return d;
    // The page path is what follows the "daten" folder of the work, even when
    // the folders above the work are named "daten" too.
    size_t at = std::string::npos;
    for (size_t n = Occurrences(pages, kData); n > 0; --n)
        at = url.find(kData, at == std::string::npos ? 0 : at + 1);
    if (at == std::string::npos) return d;
    // The command line as the program sees it: quoted program, its options,
    // quoted page path.
    std::string line = "\"" + std::string(program) + "\"";
    for (const std::string& a : instanceArguments) line += " " + a;
    line += " ";
    const size_t pageAt = line.size();
    line += "\"" + url.substr(at + kData.size()) + "\"";
    if (line.size() > kInstanceCommandLineMax) line.resize(kInstanceCommandLineMax);
    if (line.size() <= pageAt) return d;
    d.kind = NewWindowDecision::Kind::SecondInstance;
    d.arguments = instanceArguments;
    d.arguments.push_back(line.substr(pageAt));
    return d;
}

bool NewWindows::Handle(const NewWindowRequest& request) {
    const NewWindowDecision d =
        DecideNewWindow(request, contentRoot_, program_, instanceArguments_);
    if (d.kind == NewWindowDecision::Kind::Nothing) return false;
    // A page's handler may ask many times for one click: the first request counts.
    if (!request.action.empty()) {
        if (std::find(actionsServed_.begin(), actionsServed_.end(), request.action) !=
            actionsServed_.end())
            return true;
        actionsServed_.push_back(request.action);
        if (actionsServed_.size() > kRememberedActions) actionsServed_.pop_front();
    }
    const auto now = clock_();
    std::erase_if(starting_,
                  [now](const auto& s) { return now - s.second >= kWindowStartingTime; });
    std::string opens = d.kind == NewWindowDecision::Kind::SecondInstance ? "instance" : "browser";
    for (const std::string& a : d.arguments) opens += '\n' + a;
    if (d.kind == NewWindowDecision::Kind::DesktopBrowser) opens += '\n' + request.url;
    if (!starting_.emplace(opens, now).second) return true;
    switch (d.kind) {
        case NewWindowDecision::Kind::SecondInstance:
            launcher_.Start(program_, d.arguments);
            return true;
        case NewWindowDecision::Kind::DesktopBrowser:
            launcher_.OpenWithDesktop(request.url);
            return true;
        case NewWindowDecision::Kind::Nothing:
            break;
    }
    return false;
}

}  // namespace tarvik
