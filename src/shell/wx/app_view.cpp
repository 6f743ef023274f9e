/*
 * Starts the application, connects its parts and takes them down again. InitInstance creates frame
 * and view, reads the settings, installs the page services, connects search and library, and only
 * then shows the window. Later callbacks reach the window through mainWindow_ and view_, which are
 * null before start-up is nearly done and again once the frame is destroyed. Much work is put off
 * on purpose: until a page has loaded, until scripts have returned, or until a modal loop has
 * ended. ExitInstance stops outside requests first and then runs the collected exit steps.
 */
#include "shell/wx/app_view.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/uilocale.h>

#include "library/library_file.h"
#include "platform/cp1252.h"
#include "platform/diagnostics.h"
#include "platform/process.h"
#include "searchui/hit_location.h"
#include "shell/shell_texts.h"
#include "shell/wx/about_dialog_view.h"
#include "work/work_identity.h"

namespace tarvik {
namespace {

// Messages of the toolkit (a failed script, a missing file) go to stderr, one
// line each, and never open a box. Status and debugging texts are no message.
class StderrLog : public wxLog {
  protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override {
        // wx numbers its levels from the gravest up, fatal error 0 to message 3, so a greater
        // value is a status, info or debugging text. For the same reason the test against
        // wxLOG_Error below takes in fatal errors.
        if (level > wxLOG_Message) return;
        const char* kind = level <= wxLOG_Error     ? "error: "
                           : level == wxLOG_Warning ? "warning: "
                                                    : "";
        ReportDiagnosticUtf8(kind + text.utf8_string());
    }
};

}  // namespace

ProgramOptions ProgramOptions::FromProcess(int argc, const char* const* argv) {
    ProgramOptions options;
    options.executablePath = ExecutablePath();
    // The two paths start out equal but serve different ends: executablePath gives the program
    // folder and the settings, runningExecutable is the program started for another instance. When
    // runningExecutable is empty, executablePath takes its place.
    options.runningExecutable = options.executablePath;
    options.commandLine = Utf8ToCp1252(CommandLineOf(argc, argv));
    options.env = ProcessEnvironment();
    return options;
}

namespace {

// A failed toolkit assertion is a fault for us to find, never a box in front of
// the reader (a modal assertion box also stalls the program until answered).
void ReportAssertion(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg) {
    ReportDiagnosticUtf8(std::string("toolkit assertion failed: ") + cond.utf8_string() + " (" +
                         msg.utf8_string() + ") in " + func.utf8_string() + " at " +
                         file.utf8_string() + ":" + std::to_string(line));
}

}  // namespace

// No window exists yet, so dialogs_ gets a function that reads mainWindow_ when called, not the
// pointer's present value.
CtarvikApp::CtarvikApp(ProgramOptions options)
    : options_(std::move(options)), dialogs_([this]() -> wxWindow* { return mainWindow_; }) {
    wxSetAssertHandler(ReportAssertion);
}

CtarvikApp::~CtarvikApp() = default;

// Queues a step and starts the wait for the whole queue anew. A step queued at 0 ms runs at 250 ms
// if no load is reported; a load at 100 ms shortens that to 116 ms, through the observer set in
// ConnectSearch. A second step queued at 200 ms without a load moves both to 450 ms.
void CtarvikApp::RunAfterPageLoad(std::function<void()> step) {
    // A page that never reports its load holds nothing up for long.
    constexpr int kPageLoadWaitMs = 250;
    afterPageLoad_.push_back(std::move(step));
    // Timer and handler are made once, together; binding on each call would run the handler
    // several times per tick.
    if (!pageLoadWait_) {
        pageLoadWait_ = std::make_unique<wxTimer>(this);
        Bind(
            wxEVT_TIMER, [this](wxTimerEvent&) { RunStepsAfterPageLoad(); },
            pageLoadWait_->GetId());
    }
    pageLoadWait_->StartOnce(kPageLoadWaitMs);
}

void CtarvikApp::RunStepsAfterPageLoad() {
    if (pageLoadWait_) pageLoadWait_->Stop();
    std::vector<std::function<void()>> steps;
    // A step may call RunAfterPageLoad itself. Its new step then goes into the emptied member and
    // waits for its own tick, and the vector being walked does not change.
    steps.swap(afterPageLoad_);
    for (const auto& step : steps) step();
}

bool CtarvikApp::InitInstance() {
    wxUILocale::UseDefault();
    // SetActiveTarget hands back the former target, which now belongs to the caller; deleting null
    // is harmless.
    delete wxLog::SetActiveTarget(new StderrLog);
    SetAppName(wxString::FromUTF8(kAppTitle));
    UseProgramIconForAllWindows();

    // Without a browser there is nothing to show.
    if (!wxWebView::IsBackendAvailable(options_.webViewBackend)) {
        dialogs_.ShowMessage(
            {kBrowserInitFailedText, kAppTitle, Buttons::Ok, Icon::Warning, Owner::None});
        return false;
    }

    if (!options_.env) options_.env = ProcessEnvironment();
    // A fresh start: nothing of an earlier run in this process is kept.
    state_ = ShellState{};
    events_ = NavigationEvents{};
    actions_ = UserActions{};
    // The web view comes first: its web process starts while the settings,
    // the menu file and the bookmarks are read.
    state_.programFolder = ProgramFolderOf(options_.executablePath.substr(0, kMaxPathLength));
    // Has to exist before the view, whose constructor takes a reference to it.
    registry_ = std::make_unique<RegistryStore>(RegistryStore::ForUser(options_.env));

    auto* frame = new CMainFrame;
    if (!frame->Create(wxString::FromUTF8(kAppTitle))) {
        delete frame;
        return false;
    }
    auto* view = new CtarvikView(state_, events_, *registry_, scripts_);
    if (!view->Create(frame, options_.webViewBackend)) {
        // Once created, a top-level window goes through Destroy; the plain delete above is for a
        // frame whose creation failed.
        frame->Destroy();
        dialogs_.ShowMessage(
            {kBrowserInitFailedText, kAppTitle, Buttons::Ok, Icon::Warning, Owner::None});
        return false;
    }
    // state_ was emptied above, so the settings must be read before ConnectSearch passes the ini
    // paths on.
    LoadSettings(state_, options_.executablePath, options_.env);
    frame->SetView(view);
    frame->Setup({state_, events_, dialogs_, *registry_,
                  [this](std::function<void()> step) { AddExitStep(std::move(step)); }});
    frame->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnAppAbout(); }, kAboutCommand);
    view_ = view;
    // The callbacks look mainWindow_ up at each call instead of capturing the frame. While it is
    // null, the current visit is an empty string and close or zoom requests are dropped.
    pageServices_ = std::make_unique<PageServices>(PageServicesContext{
        .browser = view->Browser(),
        .dialogs = dialogs_,
        .state = state_,
        .events = events_,
        .content = view->Content(),
        .launcher = options_.launcher ? *options_.launcher : launcher_,
        .env = options_.env,
        .executablePath = options_.runningExecutable.empty() ? options_.executablePath
                                                             : options_.runningExecutable,
        .defer = [this](std::function<void()> f) { scripts_.RunOutsideScripts(std::move(f)); },
        .currentVisit =
            [this] {
                return mainWindow_ ? mainWindow_->VisitHistory().CurrentVisit().url : std::string{};
            },
        .requestClose =
            [this] {
                if (mainWindow_) mainWindow_->Closing().ConfirmAndClose();
            },
        // The menu's own zoom commands, so that both ways end in one place.
        .viewCommand =
            [this](int command) {
                if (mainWindow_) mainWindow_->Commands().PageZoom(command);
            },
        .bridge = &view->Browser().Bridge(),
        .instanceArguments = options_.instanceArguments,
        .actions = &actions_,
    });
    pageServices_->Install();
    view->Browser().SetPreviewHandler([this](const std::string& path) {
        ShowPrintPreview(path, options_.launcher ? *options_.launcher : launcher_, dialogs_);
    });
    frame->Closing().SetPagesMayAnswer(
        [&bridge = view->Browser().Bridge()] { return !bridge.ShowsForeignDocument(); });
    // Search and library are connected before OnInitialUpdate, so that their load observers and
    // hash-command services are in place for the first page.
    ConnectSearch(*frame, *view);
    ConnectLibrary(*frame);
    view->OnInitialUpdate(options_.executablePath, options_.commandLine);

    mainWindow_ = frame;
    frame->Bind(wxEVT_DESTROY, [this, frame](wxWindowDestroyEvent& e) {
        // Destroy events of child windows travel up to the frame as well; without this test the
        // first child to go would clear both pointers. Skip lets other handlers see the event.
        if (e.GetEventObject() == frame) {
            mainWindow_ = nullptr;
            view_ = nullptr;
        }
        e.Skip();
    });
    SetTopWindow(frame);
    frame->SetIcons(ProgramIcons());
    frame->SetTitle(wxString());
    // Without a window manager maximising does nothing; the frame fills the screen all the same.
    frame->SetSize(wxGetClientDisplayRect());
    frame->Maximize(true);
    gtk_widget_realize(static_cast<GtkWidget*>(frame->GetHandle()));
    frame->Show(true);
    frame->Update();
    return true;
}

// The search dialog and result window, the pages' search commands and view
// command 137. Hash-command services run after the browser's event returns.
void CtarvikApp::ConnectSearch(CMainFrame& frame, CtarvikView& view) {
    // The old SearchUi refers to the old search windows, so it has to go before they are replaced.
    search_.reset();
    searchWindows_ =
        std::make_unique<WxSearchWindows>(dialogs_, [this]() -> wxWindow* { return mainWindow_; });
    search_ = std::make_unique<SearchUi>(
        dialogs_, *searchWindows_, *searchWindows_,
        SearchUiPaths{state_.programIniPath, state_.userIniPath, ""},
        [&view](const std::string& url) { view.Content().NavigateContent(url); },
        [this] { return state_.contentRoot; });
    // The result window's command takes two hops: it is posted to the frame as a menu command, and
    // the frame's command table runs the callback set further down, which sends the page its
    // search command. Posting lets the current handler return first.
    search_->Hits().SetNewSearchCommand([&frame] {
        wxCommandEvent command(wxEVT_MENU, cmd::kNewSearch);
        wxPostEvent(&frame, command);
    });
    search_->Hits().SetAfterPageLoad(
        [this](std::function<void()> step) { RunAfterPageLoad(std::move(step)); });
    // A frame after the load, so that the page is painted first.
    events_.AddLoadObserver([this](const DocumentLoad&) {
        constexpr int kFirstPaintMs = 16;
        // Restarting the timer replaces what is left of the 250 ms wait. With an empty queue a
        // load starts nothing.
        if (!afterPageLoad_.empty() && pageLoadWait_) pageLoadWait_->StartOnce(kFirstPaintMs);
    });
    // "&Neue Suche..." of the result window asks the page for its search.
    frame.Commands().SetNewSearchCommand(
        [&view] { view.Content().SendPageCommand(page_cmd::kSearch); });
    frame.SetSearchInWork([this](const std::string& text) { search_->StartSearchWithText(text); });
    events_.AttachState(state_);
    events_.SetDeferral(
        [this](std::function<void()> service) { scripts_.RunOutsideScripts(std::move(service)); });
    // "#_suchen", "#_sucherg_", "#_sucherg", "#_suchvor", "#_suchweiter".
    SearchUi& search = *search_;
    events_.ServeHashCommand(HashCommand::OpenSearchDialog,
                             [&search](const HashDecision&) { search.OpenSearchDialog(); });
    events_.ServeHashCommand(HashCommand::StartSearchWithText, [&search](const HashDecision& d) {
        search.StartSearchWithText(d.searchText);
    });
    events_.ServeHashCommand(HashCommand::ShowResultWindow,
                             [&search](const HashDecision&) { search.Hits().ShowResultWindow(); });
    events_.ServeHashCommand(HashCommand::PreviousHit,
                             [&search](const HashDecision&) { search.Hits().StepHit(-1); });
    events_.ServeHashCommand(HashCommand::NextHit,
                             [&search](const HashDecision&) { search.Hits().StepHit(+1); });
}

// The library's side of a work's instance: open in the library's eyes, its
// requests answered, a hit to open at start, and "In allen Werken suchen"
// when the library holds more than one work. Nothing of it without a library.
void CtarvikApp::ConnectLibrary(CMainFrame& frame) {
    // Zero stands for no source, and g_source_remove must not be called with it.
    if (requestSignal_ != 0) g_source_remove(requestSignal_);
    requestSignal_ = 0;
    openWork_.reset();
    crossWindows_.reset();
    libraryPage_.reset();
    if (options_.registerOpenWork) {
        openWork_ = OpenWorkRegistration::Register(options_.env, state_.programFolder);
        if (openWork_) {
            // GLib calls this from the main loop and not inside the signal handler, so
            // TakeWorkRequest may touch windows. The source keeps a bare pointer to the
            // application and must be removed before that goes.
            requestSignal_ = g_unix_signal_add(
                SIGUSR1,
                [](gpointer app) -> gboolean {
                    static_cast<CtarvikApp*>(app)->TakeWorkRequest();
                    // Keeps the source for the next signal. Ending it here would leave
                    // requestSignal_ naming a source that no longer exists.
                    return G_SOURCE_CONTINUE;
                },
                this);
        }
    }
    if (options_.openHit) {
        const WorkRequest request = *options_.openHit;
        // The observer stays registered and hears later loads too, so the flag limits it to the
        // first. It is shared because std::function may copy the lambda, and the copies must see
        // one flag.
        auto opened = std::make_shared<bool>(false);
        // Once the start page (and its frame) is there.
        events_.AddLoadObserver([this, request, opened](const DocumentLoad&) {
            if (*opened) return;
            *opened = true;
            wxTheApp->CallAfter([this, request] { OpenWorkRequest(request); });
        });
    }
    if (options_.libraryPath.empty()) return;
    const Library library = ReadLibrary(options_.libraryPath);
    // The registration and the hit at start above follow their own options. From here on at least
    // two works are needed; with fewer, no menu item and no search across works are set up.
    if (library.works.size() < 2) return;
    libraryPage_ = std::make_unique<LibraryPage>(
        dialogs_, LibraryPage::Context{options_.libraryPath, options_.env,
                                       [this](const std::vector<std::string>& args) {
                                           return StartProgram(options_.runningExecutable.empty()
                                                                   ? options_.executablePath
                                                                   : options_.runningExecutable,
                                                               args);
                                       }});
    crossWindows_ = std::make_unique<CrossSearchWindows>(
        dialogs_, [this]() -> wxWindow* { return mainWindow_; },
        [this](const LibraryWork& work, const WorkRequest& request) {
            // A hit in this very work opens in this window; only another work goes through the
            // library page. Both folders are normalised before they are compared.
            if (NormalProgramDir(work.programDir) == NormalProgramDir(state_.programFolder)) {
                OpenWorkRequest(request);
                return;
            }
            // Reloading first makes the row number fit the library's present list. A work no
            // longer in it has no row, and nothing opens.
            libraryPage_->Reload();
            if (auto row = libraryPage_->RowOf(work.programDir)) libraryPage_->Open(*row, request);
        });
    search_->SetSearchAllWorks([this](const std::string& text, int wholeWords) {
        // After the dialog's modal loop has ended.
        wxTheApp->CallAfter([this, text, wholeWords] {
            // The call runs later, when ExitInstance may already have released crossWindows_. The
            // library file is read again for each search, so works entered since the start are
            // found.
            if (crossWindows_)
                crossWindows_->Search(ReadLibrary(options_.libraryPath).works, text, wholeWords);
        });
    });
    search_->SetSuggestAllWorks([this](const std::string& prefix) {
        return crossWindows_
                   ? crossWindows_->Suggestions(ReadLibrary(options_.libraryPath).works, prefix)
                   : std::vector<std::string>{};
    });
    wxMenuBar* bar = frame.GetMenuBar();
    if (!bar) return;
    wxMenu* menu = nullptr;
    wxMenuItem* search = bar->FindItem(page_cmd::kSearch, &menu);
    if (!search && bar->GetMenuCount() > 0) menu = bar->GetMenu(0);
    if (!menu) return;
    const wxString label = wxString::FromUTF8(Cp1252ToUtf8(kSearchAllWorksText)) + "\u2026";
    // The new item goes right below the search item: with that at index 1 of five, the position is
    // 2. Without a search item it goes to the end of the first menu, here 5.
    size_t position = menu->GetMenuItemCount();
    if (search) {
        for (size_t k = 0; k < menu->GetMenuItemCount(); ++k)
            if (menu->FindItemByPosition(k) == search) position = k + 1;
    }
    menu->Insert(position, cmd::kSearchAllWorks, label);
    frame.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            const Library now = ReadLibrary(options_.libraryPath);
            if (crossWindows_) crossWindows_->Open(now.works);
        },
        cmd::kSearchAllWorks);
}

void CtarvikApp::TakeWorkRequest() {
    if (!openWork_) return;
    // Without a waiting request the signal has no effect.
    if (const std::optional<WorkRequest> request = openWork_->TakeRequest())
        OpenWorkRequest(*request);
}

// Brings the window to the front and then opens the hit, if there is one. Signals, the hit given
// at start and hits of the search across works all end here.
void CtarvikApp::OpenWorkRequest(const WorkRequest& request) {
    if (!mainWindow_ || !view_) return;
    if (mainWindow_->IsIconized()) mainWindow_->Iconize(false);
    mainWindow_->Raise();
    gtk_window_present(GTK_WINDOW(mainWindow_->GetHandle()));
    // A request without a document number above zero only asks for the window.
    if (request.document <= 0) return;
    const std::optional<std::string> url = HitPageUrl(
        dialogs_, request.document, Utf8ToCp1252(request.queryText), state_.contentRoot, false, "");
    // When no URL comes back, the page shown stays.
    if (url) view_->Content().NavigateContent(*url);
}

// wx passes events through here before their handlers. Menu commands, toolbar clicks among them,
// are noted as user actions, and so are those the program posts itself, such as kNewSearch.
// Event_Skip lets normal handling go on.
int CtarvikApp::FilterEvent(wxEvent& event) {
    if (event.GetEventType() == wxEVT_MENU) actions_.Act();
    return Event_Skip;
}

int CtarvikApp::ExitInstance() {
    // The signal source goes first, so that no request reaches parts already released.
    if (requestSignal_ != 0) g_source_remove(requestSignal_);
    requestSignal_ = 0;
    crossWindows_.reset();
    openWork_.reset();
    for (const auto& step : exitSteps_) step();
    // Released after the exit steps, so that anything a step still queues is dropped too. Steps
    // waiting for a page load are discarded, not run.
    pageLoadWait_.reset();
    afterPageLoad_.clear();
    return wxApp::OnExit();
}

void CtarvikApp::OnAppAbout() {
    CAboutDlg about(mainWindow_);
    // ShowModal returns only when the box is closed, so the dialog can live on the stack.
    about.ShowModal();
}

}  // namespace tarvik
