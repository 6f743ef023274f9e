#include "shell/navigation_events.h"

namespace tarvik {

bool NavigationEvents::BeforeNavigate(const NavigationRequest& request) {
    for (const auto& observer : navigationObservers_) observer(request);
    // The hash commands of the pages are matched here; none is served yet.
    // A local page that does not exist is not loaded: the page stays.
    return failureCheck_ && failureCheck_(request.url);
}

void NavigationEvents::DocumentComplete(const DocumentLoad& load) {
    for (const auto& observer : loadObservers_) observer(load);
}

bool NavigationEvents::NewWindow(const NewWindowRequest& request) {
    for (const auto& observer : newWindowObservers_) observer(request);
    return newWindowHandler_ && newWindowHandler_(request);
}

void NavigationEvents::LoadFailed(const std::string& url, bool notFound) {
    if (loadFailed_) loadFailed_(url, notFound);
}

void NavigationEvents::AddNavigationObserver(NavigationObserver observer) {
    navigationObservers_.push_back(std::move(observer));
}

void NavigationEvents::AddNewWindowObserver(NewWindowObserver observer) {
    newWindowObservers_.push_back(std::move(observer));
}

void NavigationEvents::AddLoadObserver(LoadObserver observer) {
    loadObservers_.push_back(std::move(observer));
}

}  // namespace tarvik
