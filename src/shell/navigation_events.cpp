/*
 * Passes browser events on to registered handlers and observers, and runs the hash commands of
 * pages one at a time. BeforeNavigate turns a served command into a cancelled navigation and
 * either starts it or queues it; Start runs it and then takes the next from the queue.
 * hashCommandRunning_ stays true through the whole chain, which is what keeps two services from
 * overlapping.
 */
#include "shell/navigation_events.h"

#include <algorithm>

#include "platform/diagnostics.h"
#include "shell/startup.h"
#include "work/hash_commands.h"

namespace tarvik {
namespace {

// Commands a page may have waiting behind a running service.
constexpr size_t kMaxWaitingCommands = 16;

}  // namespace

// Observers see every request, including those cancelled afterwards. Without a state, with the
// gate closed, or for a command without a service, the request goes on to the failure check at the
// end.
bool NavigationEvents::BeforeNavigate(const NavigationRequest& request) {
    for (const auto& observer : navigationObservers_) observer(request);
    if (state_ && (!hashGate_ || hashGate_())) {
        HashDecision decision = DecideHashCommand(request.url, request.origin, state_->contentRoot);
        auto service = hashServices_.find(decision.command);
        if (decision.cancel && service != hashServices_.end()) {
            if (servicesEnded_) return true;
            // The service and its decision are copied into the closure, so a waiting command
            // doesn't depend on the request or on the map entry.
            WaitingCommand command{decision.command, request.url,
                                   [serve = service->second, decision] { serve(decision); }};
            if (!hashCommandRunning_) {
                Start(std::move(command));
                return true;
            }
            // A modal dialog of a service lets further events in: they wait
            // for it, and a second service never starts inside it.
            const bool repeated =
                request.url == runningUrl_ ||
                std::any_of(waiting_.begin(), waiting_.end(),
                            [&](const WaitingCommand& w) { return w.url == request.url; });
            if (repeated) return true;
            // With 16 waiting, a further distinct command is reported and dropped; its navigation
            // is still cancelled.
            if (waiting_.size() >= kMaxWaitingCommands) {
                ReportDiagnostic("page command not served, too many waiting: " + request.url);
                return true;
            }
            waiting_.push_back(std::move(command));
            return true;
        }
    }
    // A local page that does not exist is not loaded: the page stays.
    return failureCheck_ && failureCheck_(request.url);
}

// The flag is set before the deferral, so a command arriving between this event and the deferred
// run queues up. Example: A runs and B arrives, so B waits; when A's service returns, B is taken
// from the front and started with the flag still set. Only an empty queue or ended services clear
// it.
void NavigationEvents::Start(WaitingCommand command) {
    hashCommandRunning_ = true;
    runningUrl_ = command.url;
    auto run = [this, serve = std::move(command.serve)] {
        // Checked again here because the services may have ended while the run was deferred.
        if (!servicesEnded_) serve();
        runningUrl_.clear();
        if (waiting_.empty() || servicesEnded_) {
            waiting_.clear();
            hashCommandRunning_ = false;
            return;
        }
        WaitingCommand next = std::move(waiting_.front());
        waiting_.pop_front();
        Start(std::move(next));
    };
    if (deferral_) {
        deferral_(std::move(run));
    } else {
        run();
    }
}

// Affects only the queue; a command already started goes on.
void NavigationEvents::DropWaiting(HashCommand command) {
    std::erase_if(waiting_, [command](const WaitingCommand& w) { return w.command == command; });
}

void NavigationEvents::EndServices() {
    servicesEnded_ = true;
    waiting_.clear();
}

void NavigationEvents::ServeHashCommand(HashCommand command, HashService service) {
    hashServices_[command] = std::move(service);
}

bool IsSkippedDocument(std::string_view url) {
    constexpr std::string_view kEnd = "?x";
    // The size test must precede substr: for a shorter URL the subtraction would wrap around and
    // substr would throw. "a.htm?x" is skipped, "a.htm?x=1" is not.
    return url.find("index.html") != std::string_view::npos ||
           url.find("applet_leer.htm") != std::string_view::npos || url.size() < 2 ||
           url.substr(url.size() - kEnd.size()) == kEnd;
}

// The page step is released for skipped documents too, and load observers run last, after caption,
// page order and history are updated.
void NavigationEvents::DocumentComplete(const DocumentLoad& load) {
    const DocumentCompleteHandlers& h = documentComplete_;
    if (h.releasePageStep) h.releasePageStep();
    if (!IsSkippedDocument(load.url)) {
        // The top document's title, also when a frame finished.
        const std::string title = h.topDocumentTitle ? h.topDocumentTitle() : std::string{};
        if (h.setCaption) h.setCaption(title);
        if (h.updatePageOrder) h.updatePageOrder(load.url);
        if (h.recordVisit) h.recordVisit(load.url, title);
    }
    for (const auto& observer : loadObservers_) observer(load);
}

bool NavigationEvents::NewWindow(const NewWindowRequest& request) {
    for (const auto& observer : newWindowObservers_) observer(request);
    return newWindowHandler_ && newWindowHandler_(request);
}

void NavigationEvents::LoadFailed(const std::string& url, bool notFound) {
    if (loadFailed_) loadFailed_(url, notFound);
}

// Observers run in the order added. None may add another of its own kind while being called, since
// push_back can move the vector under the loop.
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
