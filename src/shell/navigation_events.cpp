#include "shell/navigation_events.h"

namespace tarvik {

bool NavigationEvents::BeforeNavigate(const NavigationRequest& request) {
    for (const auto& observer : navigationObservers_) observer(request);
    // The hash commands of the pages are matched here; none is served yet.
    return false;
}

void NavigationEvents::DocumentComplete(const DocumentLoad& load) {
    for (const auto& observer : loadObservers_) observer(load);
}

bool NavigationEvents::NewWindow(const NewWindowRequest&) { return false; }

void NavigationEvents::AddNavigationObserver(NavigationObserver observer) {
    navigationObservers_.push_back(std::move(observer));
}

void NavigationEvents::AddLoadObserver(LoadObserver observer) {
    loadObservers_.push_back(std::move(observer));
}

}  // namespace tarvik
