// Navigations that cannot succeed. A link to a local page that does not exist
// is stopped before it starts (the browser reports nothing for frames, and
// would replace the page for the top document) and reported; the person stays
// on the page they were on. Other failures leave the page as it was, silently.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ports/dialogs.h"

namespace tarvik {

inline constexpr const char* kPageNotFoundText = "Die Seite wurde nicht gefunden.";

// True when url is a local file URL whose file does not exist.
bool IsMissingLocalPage(std::string_view url);

class NavigationFailure {
  public:
    // currentVisit gives the newest history URL; defer runs the report after
    // the browser's event has returned.
    NavigationFailure(Dialogs& dialogs, std::function<std::string()> currentVisit,
                      std::function<void(std::function<void()>)> defer)
        : dialogs_(dialogs), currentVisit_(std::move(currentVisit)), defer_(std::move(defer)) {}

    // Before a navigation: true cancels it, the missing page being reported.
    bool CheckBeforeNavigate(const std::string& url);
    // A load the browser could not finish; notFound when its file is missing.
    void LoadFailed(const std::string& url, bool notFound);

  private:
    void Report();

    Dialogs& dialogs_;
    std::function<std::string()> currentVisit_;
    std::function<void(std::function<void()>)> defer_;
};

}  // namespace tarvik
