// The application object: start-up, the about box and the exit order.
#pragma once

#include <wx/app.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/library_page.h"
#include "library/library_wx.h"
#include "library/open_works.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "searchui/search_ui.h"
#include "searchui/search_windows_wx.h"
#include "shell/navigation_events.h"
#include "shell/page_services.h"
#include "shell/program_launcher.h"
#include "shell/startup.h"
#include "shell/user_actions.h"
#include "shell/wx/browser_wx.h"
#include "shell/wx/dialogs_wx.h"
#include "shell/wx/main_frame_view.h"

namespace tarvik {

// What the process brings along: where the executable lies, its command line,
// its environment. Tests start the program on fixture folders through it.
struct ProgramOptions {
    // Where the program folder and the content root are taken from: the
    // executable's path, or a name inside the folder given with --program-dir.
    std::string executablePath;
    std::string commandLine;
    // What a second instance is started as, to open the same work: the file
    // that runs, with the options that go before the page path.
    std::string runningExecutable;
    std::vector<std::string> instanceArguments;
    Environment env;
    wxString webViewBackend = wxASCII_STR(wxWebViewBackendDefault);
    // Starts other programs; the system's when null (tests record instead).
    ProgramLauncher* launcher = nullptr;
    // Shown in the library as open, and answering its requests (the
    // program does; tests leave it off unless they look at it).
    bool registerOpenWork = false;
    // A hit to open once the start page is shown (from the search across works).
    std::optional<WorkRequest> openHit;
    // The library file; empty: none ("In allen Werken suchen" is not offered).
    std::string libraryPath;

    static ProgramOptions FromProcess(int argc, const char* const* argv);
};

class CtarvikApp : public wxApp {
  public:
    explicit CtarvikApp(ProgramOptions options);
    ~CtarvikApp() override;

    bool OnInit() override { return InitInstance(); }
    int OnExit() override { return ExitInstance(); }
    // The program's menus, toolbar and keys are the reader's actions.
    int FilterEvent(wxEvent& event) override;

    // The start-up order; false ends the program at once.
    bool InitInstance();
    int ExitInstance();
    void OnAppAbout();

    // Brings the window to the front and opens the request's hit, if any.
    void OpenWorkRequest(const WorkRequest& request);
    // The request an instance left for this one, after its signal.
    void TakeWorkRequest();
    CrossSearchWindows* CrossWindows() const { return crossWindows_.get(); }

    // Run at exit before the toolkit's own exit (the bookmarks are saved here).
    void AddExitStep(std::function<void()> step) { exitSteps_.push_back(std::move(step)); }

    ShellState& State() { return state_; }
    NavigationEvents& Events() { return events_; }
    Dialogs& DialogsPort() { return dialogs_; }
    UserActions& Actions() { return actions_; }
    CMainFrame* MainWindow() const { return mainWindow_; }
    CtarvikView* View() const { return view_; }
    PageServices* Services() const { return pageServices_.get(); }
    SearchUi* Search() const { return search_.get(); }
    WxSearchWindows* SearchWindows() const { return searchWindows_.get(); }
    const ProgramOptions& Options() const { return options_; }
    // Lets a test start the program again with other options in the same process.
    void SetOptions(ProgramOptions options) { options_ = std::move(options); }

  private:
    void ConnectSearch(CMainFrame& frame, CtarvikView& view);
    void RunAfterPageLoad(std::function<void()> step);
    void RunStepsAfterPageLoad();
    void ConnectLibrary(CMainFrame& frame);

    ProgramOptions options_;
    ShellState state_;
    NavigationEvents events_;
    UserActions actions_;
    // Whatever may close a window or start a service waits for our scripts.
    ScriptQueue scripts_{[](std::function<void()> step) { wxTheApp->CallAfter(std::move(step)); }};
    std::unique_ptr<RegistryStore> registry_;
    WxDialogs dialogs_;
    SystemLauncher launcher_{OpenWithDesktopViewer};
    std::unique_ptr<PageServices> pageServices_;
    CMainFrame* mainWindow_ = nullptr;  // owner of message boxes and shell calls
    CtarvikView* view_ = nullptr;
    std::unique_ptr<WxSearchWindows> searchWindows_;
    std::unique_ptr<SearchUi> search_;
    std::vector<std::function<void()>> exitSteps_;
    std::vector<std::function<void()>> afterPageLoad_;
    std::unique_ptr<wxTimer> pageLoadWait_;
    std::unique_ptr<OpenWorkRegistration> openWork_;
    unsigned requestSignal_ = 0;  // the main loop's source for SIGUSR1
    std::unique_ptr<LibraryPage> libraryPage_;
    std::unique_ptr<CrossSearchWindows> crossWindows_;
};

}  // namespace tarvik
