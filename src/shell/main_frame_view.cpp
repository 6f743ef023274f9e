/*
 * Builds the main window around the panel that holds the browser, and connects browser events,
 * menus, bookmarks, history, find bar and closing. The order is fixed: the view's Create must
 * succeed, SetView hands the view to the frame, and Setup then dereferences its browser and
 * content navigation. Most connections are callbacks that capture the frame, so the destructor
 * takes them back, while callbacks that may run later hold a weak reference or shared ownership
 * instead.
 */
#include "shell/main_frame_view.h"

#include <glib.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include "platform/cp1252.h"
#include "platform/diagnostics.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "reading/reading_dialogs_view.h"
#include "shell/dialogs_wx.h"
#include "shell/find_bar_view.h"

namespace tarvik {
namespace {

// The window active now owns a dialog, as the one with the focus.
wxWindow* ActiveOwner(wxWindow* fallback) {
    // FindFocus gives null when no window of the program has the focus; the fallback then owns the
    // dialog. With a dialog open and focused, that dialog becomes the owner, so the new one stacks
    // above it.
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* top = focus ? wxGetTopLevelParent(focus) : nullptr;
    return top ? top : fallback;
}

}  // namespace

CtarvikView::CtarvikView(ShellState& state, NavigationEvents& events, RegistryStore& registry,
                         ScriptQueue& scripts)
    : state_(state), events_(events), scripts_(scripts) {
    WriteBrowserEmulation(registry);  // a failure leaves the browser's own mode
}

// After false, content_ is still null and Content() must not be called. content_ keeps working on
// *browser_, so the browser is made first; as the earlier member it is also destroyed last.
bool CtarvikView::Create(wxWindow* parent, const wxString& backend) {
    if (!wxPanel::Create(parent, wxID_ANY)) return false;
    browser_ = std::make_unique<WxBrowser>(this, events_, scripts_, state_.programFolder,
                                           state_.contentRoot, backend);
    if (!browser_->Ready()) return false;
    content_ = std::make_unique<ContentNavigation>(*browser_, state_, events_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(browser_->View(), 1, wxEXPAND);
    SetSizer(sizer);
    return true;
}

void CtarvikView::OnInitialUpdate(const std::string& executablePath,
                                  const std::string& commandLine) {
    std::string start = PrepareStartLocation(state_, executablePath, commandLine);
    browser_->Navigate(start, "");
}

CMainFrame::CMainFrame() = default;

// The handlers capture this, and wxWidgets destroys child windows only in the base class
// destructor, when the members here are already gone. They are therefore emptied first. The null
// checks cover a frame that goes before SetView or Setup ran.
CMainFrame::~CMainFrame() {
    wxModalDialogHook::Unregister();
    for (unsigned source : signalSources_) g_source_remove(source);
    if (events_) events_->SetDocumentCompleteHandlers({});
    if (view_) view_->Browser().SetKeyHandler({});
    if (view_) view_->Browser().SetPointerHandler({});
    if (view_) view_->Browser().SetContextActionHandler({});
    if (view_) view_->Browser().SetToolkitDialogEnded({});
    // The page-setup value goes back when the view goes.
    if (commands_) commands_->RestorePrintBackground();
    // The exit step shares ownership of the bookmarks, so they can outlive the frame and must not
    // keep a callback into it.
    if (bookmarks_) bookmarks_->SetMenuChanged({});
}

bool CMainFrame::Create(const wxString& title) {
    return wxFrame::Create(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1024, 768));
}

// Installs the sizer to which Setup later appends the find bar, so it has to run before Setup.
void CMainFrame::SetView(CtarvikView* view) {
    view_ = view;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    SetSizer(sizer);
}

void CMainFrame::Setup(const FrameServices& services) {
    state_ = &services.state;
    events_ = &services.events;
    ShellState& state = services.state;
    ContentNavigation& content = view_->Content();
    WxBrowser& browser = view_->Browser();

    CreateBars();
    if (!state.settings.ToolbarVisible()) ShowToolbar(false);
    if (!state.settings.StatusBarVisible()) ShowStatusBar(false);

    bookmarks_ = std::make_shared<Bookmarks>(
        history_, services.dialogs,
        Bookmarks::Context{
            state.userIniPath, [this] { return CoreTextOf(state_->contentRoot); },
            [this](const std::string& url) { view_->Content().NavigateContent(url); }});
    commands_ = std::make_unique<ViewCommands>(state, browser, content, services.registry,
                                               services.dialogs, *bookmarks_, *this);
    // Bookmarks come before the commands, which take a reference to them; the commands exist
    // before any event is bound that could need them.
    closing_ = std::make_unique<CloseHandling>(state, browser, content);

    BuildMenuFromFile();
    // Set before loading, so that a change reported during the load already reaches the menu built
    // above.
    bookmarks_->SetMenuChanged([this] { ShowBookmarkItems(); });
    bookmarks_->LoadBookmarks();
    // Captures the shared pointer and a copy of the path, not this: the step can still save after
    // the frame is gone.
    services.addExitStep([bookmarks = bookmarks_, ini = state.userIniPath] {
        if (!bookmarks->SaveBookmarks())
            ReportDiagnosticUtf8(ini + ": die Lesezeichen konnten nicht gespeichert werden");
    });

    Bind(wxEVT_MENU, &CMainFrame::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
    Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
    browser.SetKeyHandler([this](const KeyChord& chord) { return RunAccelerator(chord); });
    // The command id is worked out at the gesture, but the command may run later, outside scripts,
    // when the frame might no longer exist; hence the weak reference. The gesture counts as
    // handled whatever the command does.
    browser.SetPointerHandler([this](PointerGesture gesture) {
        wxWeakRef<CMainFrame> self(this);
        view_->Browser().Scripts().RunOutsideScripts([self, id = ReaderPointerCommand(gesture)] {
            if (self) self->RunCommand(id);
        });
        return true;
    });
    browser.SetContextActionHandler([this](ContextAction action) { RunContextAction(action); });
    // Proportion 0 gives the bar just its own height below the view, which has proportion 1 and
    // takes the rest.
    findBar_ = new FindBarView(this, browser.View());
    GetSizer()->Add(findBar_, 0, wxEXPAND);
    commands_->SetFindCommand([this](int command) { RunFindCommand(command); });
    // NavigationEvents has no way to remove a load observer, so this one stays registered after
    // the frame and checks the weak reference each time.
    events_->AddLoadObserver([self = wxWeakRef<CMainFrame>(this)](const DocumentLoad&) {
        if (self && self->findBar_) self->findBar_->PageChanged();
    });

    // Filled by position, in the order of the struct's members. The caption and page order
    // handlers both take one string, so swapping them would still compile.
    events_->SetDocumentCompleteHandlers({
        [this] { commands_->ReleasePageStep(); },
        [this] { return view_->Browser().TopDocumentTitle(); },
        [this](const std::string& title) { SetTitle(WxText(title)); },
        [this](const std::string& url) { commands_->UpdatePageOrder(url); },
        [this](const std::string& url, const std::string& title) {
            history_.RecordVisit(url, title);
        },
    });
    closing_->SetCloseRequest([this] { CloseWhenFree(); });
    view_->Browser().SetToolkitDialogEnded([this] { CloseIfAsked(); });
    InstallSignalHandlers();
    wxModalDialogHook::Register();
}

// The logic object is declared before the view that uses it and so outlives it; ShowModal returns
// only when the dialog has ended.
void CMainFrame::ShowHistoryDialog() {
    HistoryDialog logic(history_,
                        [this](const std::string& url) { view_->Content().NavigateContent(url); });
    HistoryDialogView dialog(ActiveOwner(this), logic);
    dialog.ShowModal();
}

void CMainFrame::ShowBookmarkDialog() {
    BookmarkDialog logic(*bookmarks_);
    BookmarkDialogView dialog(ActiveOwner(this), logic);
    dialog.ShowModal();
}

}  // namespace tarvik
