// The one place where the browser's events reach the shell: every navigation
// before it starts, every finished document of every frame, every request for
// a new window. The wx adapter and the page bridge only translate and forward.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "work/hash_commands.h"

namespace tarvik {

struct ShellState;

struct NavigationRequest {
    std::string url;  // Windows-1252
    NavigationOrigin origin = NavigationOrigin::Browser;
};

struct DocumentLoad {
    std::string url;        // Windows-1252
    std::string frameName;  // empty for the top document and for unnamed frames
    bool isTop = false;
};

struct NewWindowRequest {
    std::string url;
    bool userRequested = false;
    // The person's action that asked (the same for every request it made);
    // empty when each request is an action of its own.
    std::string action = {};
};

// What a finished document updates; each part may be left unset.
struct DocumentCompleteHandlers {
    std::function<void()> releasePageStep;
    std::function<std::string()> topDocumentTitle;
    std::function<void(const std::string& title)> setCaption;
    std::function<void(const std::string& url)> updatePageOrder;
    std::function<void(const std::string& url, const std::string& title)> recordVisit;
};

// Documents that change neither caption, page order nor history: URLs with
// "index.html" or "applet_leer.htm", shorter than 2, or ending with "?x"
// (all case-sensitive).
bool IsSkippedDocument(std::string_view url);

class NavigationEvents {
  public:
    // Decides about a navigation before it starts; true cancels it.
    bool BeforeNavigate(const NavigationRequest& request);
    void DocumentComplete(const DocumentLoad& load);
    // True when the program took care of the window (the browser opens none).
    bool NewWindow(const NewWindowRequest& request);
    // A load the browser could not finish; notFound when its local file is missing.
    void LoadFailed(const std::string& url, bool notFound);

    // Who serves new windows and failed navigations.
    using NewWindowHandler = std::function<bool(const NewWindowRequest&)>;
    using FailureCheck = std::function<bool(const std::string& url)>;  // true cancels
    using LoadFailureHandler = std::function<void(const std::string& url, bool notFound)>;
    void SetNewWindowHandler(NewWindowHandler handler) { newWindowHandler_ = std::move(handler); }
    void SetFailureHandlers(FailureCheck check, LoadFailureHandler loadFailed) {
        failureCheck_ = std::move(check);
        loadFailed_ = std::move(loadFailed);
    }

    // Parts of the program that follow navigations and finished documents.
    using NavigationObserver = std::function<void(const NavigationRequest&)>;
    using LoadObserver = std::function<void(const DocumentLoad&)>;
    using NewWindowObserver = std::function<void(const NewWindowRequest&)>;
    void AddNavigationObserver(NavigationObserver observer);
    void AddLoadObserver(LoadObserver observer);
    void AddNewWindowObserver(NewWindowObserver observer);

    // Hash commands of the pages are honoured only once the shell's state (the
    // content root) is known.
    void AttachState(const ShellState& state) { state_ = &state; }
    // A service for a hash command. It runs after the navigation event has
    // returned (through the deferral; at once without one). Commands that
    // arrive while one runs (its dialog lets the page's timers go on) wait
    // and are served after it, in order; one that repeats the running or a
    // waiting command (a key that repeats the link) is dropped. A command
    // without a service is left to the browser.
    using HashService = std::function<void(const HashDecision&)>;
    using Deferral = std::function<void(std::function<void()>)>;
    void ServeHashCommand(HashCommand command, HashService service);
    void SetDeferral(Deferral deferral) { deferral_ = std::move(deferral); }
    // Whether the pages may have hash commands served right now; always without one.
    void SetHashCommandGate(std::function<bool()> open) { hashGate_ = std::move(open); }
    bool HashCommandRunning() const { return hashCommandRunning_; }
    // Drops the waiting commands of one kind (a close behind a save that did
    // not happen would lose what the person meant to keep).
    void DropWaiting(HashCommand command);
    // The program is ending: no further service starts, nothing waiting runs.
    void EndServices();

    void SetDocumentCompleteHandlers(DocumentCompleteHandlers handlers) {
        documentComplete_ = std::move(handlers);
    }

  private:
    const ShellState* state_ = nullptr;
    struct WaitingCommand {
        HashCommand command;
        std::string url;
        std::function<void()> serve;
    };
    void Start(WaitingCommand command);

    std::map<HashCommand, HashService> hashServices_;
    Deferral deferral_;
    std::function<bool()> hashGate_;
    bool hashCommandRunning_ = false;
    bool servicesEnded_ = false;
    std::string runningUrl_;
    std::deque<WaitingCommand> waiting_;
    DocumentCompleteHandlers documentComplete_;
    std::vector<NavigationObserver> navigationObservers_;
    std::vector<LoadObserver> loadObservers_;
    std::vector<NewWindowObserver> newWindowObservers_;
    NewWindowHandler newWindowHandler_;
    FailureCheck failureCheck_;
    LoadFailureHandler loadFailed_;
};

}  // namespace tarvik
