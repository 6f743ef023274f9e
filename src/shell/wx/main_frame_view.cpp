/*
 * Builds the main window in stages and wires its parts together. The view must be created and
 * handed over with SetView before Setup, which uses both the view and its sizer. Setup then makes
 * the bars, bookmarks, commands, notes and find bar, and links the browser's keys, pointer
 * gestures and page loads to them. Page loads feed the history and the status bar; the dialogs
 * work on the same history, bookmarks and notes. The destructor cuts links through which
 * longer-lived objects could still call the frame.
 */
#include "shell/wx/main_frame_view.h"

#include <glib.h>
#include <gtk/gtk.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include "platform/cp1252.h"
#include "platform/diagnostics.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "reading/reading_dialogs_view.h"
#include "shell/reader_keys.h"
#include "shell/shell_texts.h"
#include "shell/wx/dialogs_wx.h"
#include "shell/wx/find_bar_view.h"
#include "shell/wx/notes_view.h"

namespace tarvik {
namespace {

// The window active now owns a dialog, as the one with the focus.
wxWindow* ActiveOwner(wxWindow* fallback) {
    // FindFocus returns null when no window of the program has the focus; the dialog then belongs
    // to the fallback.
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

// False leaves the panel half built: with a browser that is not ready, content_ stays null, so
// only a view that returned true can go to Setup.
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

// wxWidgets deletes child windows in the base class destructor, after the frame's own members have
// gone. The view therefore outlives commands_, and a browser event arriving in between would run
// its handler on destroyed members unless it is emptied here. The signal sources hold the bare
// frame pointer and go for the same reason.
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
    // An exit step shares ownership of the bookmarks, so they can outlive the frame, whose plain
    // pointer this callback holds.
    if (bookmarks_) bookmarks_->SetMenuChanged({});
}

bool CMainFrame::Create(const wxString& title) {
    return wxFrame::Create(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1024, 768));
}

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
    closing_ = std::make_unique<CloseHandling>(state, browser, content);

    // BuildMenuFromFile calls bookmarks_ and picks the popup that ShowBookmarkItems fills, so it
    // runs after the bookmarks are made and before their changes are listened to.
    BuildMenuFromFile();
    bookmarks_->SetMenuChanged([this] { ShowBookmarkItems(); });
    bookmarks_->LoadBookmarks();
    dialogs_ = &services.dialogs;
    notes_ = std::make_shared<Notes>(state.userIniPath);
    notes_->Load();
    // The step holds its own shared pointer, so the notes are still there to be flushed if the
    // frame goes first.
    services.addExitStep([notes = notes_] { notes->Flush(); });
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    noteCommands_ = std::make_unique<NoteCommands>(
        history_, *bookmarks_, *notes_, services.dialogs,
        NoteCommands::Context{
            [this] { return CoreTextOf(state_->contentRoot); },
            [this](const std::string& url) { view_->Content().NavigateContent(url); },
            CoreTextOf(documents ? documents : g_get_home_dir())});
    commands_->SetDocumentsFolder(CoreTextOf(documents ? documents : g_get_home_dir()));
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
    browser.SetPointerHandler([this](PointerGesture gesture) {
        wxWeakRef<CMainFrame> self(this);
        // The command is chosen now but runs outside the browser's event, since it may open a
        // modal dialog. The frame may be gone by then, hence the weak reference.
        view_->Browser().Scripts().RunOutsideScripts([self, id = ReaderPointerCommand(gesture)] {
            if (self) self->RunCommand(id);
        });
        return true;
    });
    browser.SetContextActionHandler([this](ContextAction action) { RunContextAction(action); });
    findBar_ = new FindBarView(this, browser.View());
    GetSizer()->Add(findBar_, 0, wxEXPAND);
    commands_->SetFindCommand([this](int command) { RunFindCommand(command); });
    // The destructor does not remove this observer, so it holds the frame weakly.
    events_->AddLoadObserver([self = wxWeakRef<CMainFrame>(this)](const DocumentLoad& load) {
        if (self && self->findBar_) self->findBar_->PageChanged();
        // At start the first page has the keyboard, so that the keys scroll it.
        if (self && load.isTop && !self->pageFocusedAtStart_) {
            // Set even if FocusPage then declines (a dialog is open or the find bar has the
            // focus), so a later page load does not take the focus this way.
            self->pageFocusedAtStart_ = true;
            self->FocusPage();
        }
    });

    events_->SetDocumentCompleteHandlers({
        [this] { commands_->ReleasePageStep(); },
        [this] { return view_->Browser().TopDocumentTitle(); },
        [this](const std::string& title) { SetTitle(WxText(title)); },
        [this](const std::string& url) { commands_->UpdatePageOrder(url); },
        [this](const std::string& url, const std::string& title) {
            history_.RecordVisit(url, title);
            ShowNoteOfPage();
        },
    });
    // These two belong together: a close request waits while a toolkit dialog runs, and the end of
    // that dialog lets CloseIfAsked take it up again.
    closing_->SetCloseRequest([this] { CloseWhenFree(); });
    view_->Browser().SetToolkitDialogEnded([this] { CloseIfAsked(); });
    commands_->LoadColorScheme();
    InstallSignalHandlers();
    wxModalDialogHook::Register();
}

void CMainFrame::ShowHistoryDialog() {
    HistoryDialog logic(history_,
                        [this](const std::string& url) { view_->Content().NavigateContent(url); });
    // The history has URLs and the notes are kept by file, so PageOf converts first; the bookmark
    // dialog passes its file to NoteOf directly.
    logic.MarkNotes([this](const std::string& url) {
        return notes_->NoteOf(noteCommands_->PageOf(url)) != nullptr;
    });
    HistoryDialogView dialog(ActiveOwner(this), logic);
    dialog.ShowModal();
}

void CMainFrame::ShowBookmarkDialog() {
    BookmarkDialog logic(*bookmarks_);
    logic.MarkNotes([this](const std::string& file) { return notes_->NoteOf(file) != nullptr; });
    BookmarkDialogView dialog(ActiveOwner(this), logic);
    dialog.ShowModal();
}

void CMainFrame::RunNoteCommand(int command) {
    switch (command) {
        case reader_cmd::kNote: {
            const auto page = noteCommands_->NotePage();
            if (!page) {
                ShowError(*dialogs_, kNoNotePageText, "Notiz");
                return;
            }
            const Note* note = notes_->NoteOf(page->file);
            const auto text = EditNote(ActiveOwner(this), page->title, note ? note->text : "");
            // Without a value nothing is stored; an empty text is still a value and goes to
            // SetNote.
            if (text && !notes_->SetNote(page->file, page->title, *text))
                ShowError(*dialogs_, kNoteNotStoredText);
            break;
        }
        case reader_cmd::kNotesDialog:
            ShowNotes(ActiveOwner(this), *notes_, *noteCommands_);
            break;
        case reader_cmd::kExportReadingAids:
            noteCommands_->Export();
            break;
        case reader_cmd::kImportReadingAids:
            noteCommands_->Import();
            break;
        default:
            return;
    }
    ShowNoteOfPage();
}

void CMainFrame::ApplyColorScheme(ColorScheme scheme) {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return;
    // The desktop's own choice is read once, before the first write below changes the same
    // property; read later, it would return the program's setting. With the preference off and the
    // theme "Adwaita-dark", desktopPrefersDark_ is false but desktopDark_ true, and
    // ColorScheme::System writes the false back.
    if (!desktopDark_) {
        gboolean prefers = FALSE;
        gchar* theme = nullptr;
        g_object_get(settings, "gtk-application-prefer-dark-theme", &prefers, "gtk-theme-name",
                     &theme, nullptr);
        const char* forced = g_getenv("GTK_THEME");
        const auto darkName = [](const char* name) {
            std::string lower = name ? name : "";
            for (char& c : lower) c = g_ascii_tolower(c);
            return lower.find("dark") != std::string::npos;
        };
        desktopPrefersDark_ = prefers;
        desktopDark_ = prefers || darkName(theme) || darkName(forced);
        g_free(theme);
    }
    const bool dark = ShowsDark(scheme, *desktopDark_);
    // The toolkit's dark variant makes the pages' own dark styles apply
    // (prefers-color-scheme) and the windows around them dark as well.
    g_object_set(settings, "gtk-application-prefer-dark-theme",
                 scheme == ColorScheme::System ? desktopPrefersDark_ : dark, nullptr);
    view_->Browser().ShowDarkPages(dark);
    RefreshToolbarIcons();
}

void CMainFrame::ShowNoteOfPage() {
    if (!GetStatusBar() || !noteCommands_) return;
    const std::string note = noteCommands_->StatusText();
    // An empty note brings back the idle text, so the previous page's note does not stay. The note
    // is already UTF-8, while the idle text is converted by WxText.
    SetStatusText(note.empty() ? WxText(kIdleStatusText) : wxString::FromUTF8(note), 0);
}

}  // namespace tarvik
