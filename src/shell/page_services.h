// The services the work's pages reach through the program: form data, the
// picture picker, new windows, missing pages, and the hash commands served
// here. One object for the run, wired to the navigation events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/form_data.h"
#include "forms/image_picker.h"
#include "platform/paths.h"
#include "ports/browser.h"
#include "ports/dialogs.h"
#include "shell/content_navigation.h"
#include "shell/navigation_events.h"
#include "shell/navigation_failure.h"
#include "shell/new_window.h"
#include "shell/page_bridge.h"
#include "shell/program_launcher.h"
#include "shell/startup.h"
#include "shell/user_actions.h"
#include "work/hash_commands.h"

namespace tarvik {

struct PageServicesContext {
    Browser& browser;
    Dialogs& dialogs;
    ShellState& state;
    NavigationEvents& events;
    ContentNavigation& content;
    ProgramLauncher& launcher;
    Environment env = {};
    std::string executablePath = {};  // what runs as a second instance
    // Runs a service after the browser's event has returned.
    std::function<void(std::function<void()>)> defer = {};
    // The newest history URL (caption of the missing-page message).
    std::function<std::string()> currentVisit = {};
    // Asks the main window to close (closeConfirmed is set before).
    std::function<void()> requestClose = {};
    // The view's page zoom by command id 250 to 257, the menu's own path.
    std::function<void(int command)> viewCommand = {};
    // The page bridge, told which pages may ask for scripts and windows.
    PageBridge* bridge = nullptr;
    // The options that go before the page path of a second instance.
    std::vector<std::string> instanceArguments = {};
    // The reader's actions: each allows one start of something outside the
    // program; unset, every request of the work's pages may start one.
    UserActions* actions = nullptr;
};

inline constexpr const char* kSaveQuestionText = "Eingaben speichern?";
inline constexpr const char* kNoteCaption = "Hinweis";

class PageServices {
  public:
    explicit PageServices(PageServicesContext context);
    PageServices(const PageServices&) = delete;
    PageServices& operator=(const PageServices&) = delete;

    // Hands the hash commands served here, new windows and failed
    // navigations of the events to this object.
    void Install();

    // The hash commands served here: the media files, zoom, form data, the two
    // programs, the two close requests and the picture picker.
    static bool Serves(HashCommand command);
    void Serve(const HashDecision& decision);

    NavigationFailure& Failure() { return failure_; }
    NewWindows& Windows() { return windows_; }

  private:
    void AskSaveBeforeClose(const HashDecision& decision);
    // Whether the reader's action allows a start now (and uses it up).
    bool MayStart();
    void Close();
    // The program's own "javascript:" navigation of the whole view.
    void NavigateView(const std::string& url);

    PageServicesContext c_;
    uint64_t refusalReported_ = 0;  // the action (+1) a refused start was last reported for
    FormDataState formState_;
    FormDataExchange forms_;
    ImagePicker picker_;
    NavigationFailure failure_;
    NewWindows windows_;
};

}  // namespace tarvik
