#include "shell/navigation_failure.h"

#include <sys/stat.h>

#include "platform/cp1252.h"
#include "platform/url_text.h"

namespace tarvik {
namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

}  // namespace

bool IsMissingLocalPage(std::string_view url) {
    // Characters the URL holds unescaped are Windows-1252 here and UTF-8 on
    // disk; escapes stand for the bytes on disk as they are.
    const std::string path = FileUrlToPath(Cp1252ToUtf8(url));
    return !path.empty() && !Exists(path);
}

bool NavigationFailure::CheckBeforeNavigate(const std::string& url) {
    if (!IsMissingLocalPage(url)) return false;
    Report();
    return true;
}

void NavigationFailure::LoadFailed(const std::string&, bool notFound) {
    // The page stays as it was in any case.
    if (notFound) Report();
}

void NavigationFailure::Report() {
    auto show = [this] {
        dialogs_.ShowMessage({kPageNotFoundText, currentVisit_ ? currentVisit_() : std::string{},
                              Buttons::Ok, Icon::None, Owner::Active});
    };
    if (defer_)
        defer_(show);
    else
        show();
}

}  // namespace tarvik
