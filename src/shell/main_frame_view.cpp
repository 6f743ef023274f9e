#include "shell/main_frame_view.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "platform/cp1252.h"
#include "platform/diagnostics.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "reading/reading_dialogs_view.h"
#include "resources/default_menu.h"
#include "resources/frame_resources.h"
#include "shell/find_bar_view.h"
#include "shell/menu_file.h"
#include "shell/shell_texts.h"

namespace tarvik {
namespace {

// Status bar panes: the message pane, then the three lock keys.
constexpr int kStatusPanes = 4;
constexpr const char* kLockTexts[] = {"CAP", "NUM", "SCRL"};
constexpr wxKeyCode kLockKeys[] = {WXK_CAPITAL, WXK_NUMLOCK, WXK_SCROLL};
constexpr int kSessionSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kLargestMenuId = 0x7FFF;

wxString Text(const std::string& cp1252) {
    return wxString::FromUTF8(Cp1252ToUtf8(cp1252));
}

// A menu text as shown. The toolkit would read the part after a tab as a key
// to bind (and "Strg+P" as a bare "P"), so the shortcut text is shown after a
// wide gap instead; keys come from the accelerator table alone. The toolkit
// refuses empty labels.
wxString MenuLabel(const std::string& cp1252) {
    wxString label = Text(cp1252);
    label.Replace("\t", wxString::FromUTF8("\u2003\u2003"));
    return label.empty() ? wxString(" ") : label;
}

wxString Prompt(int command) {
    auto texts = CommandStrings(command);
    return texts ? Text(texts->prompt) : wxString();
}

// The toolkit draws its status bar itself, so screen readers see an
// unnamed panel; this one carries its panes' texts as its accessible name.
class ReadableStatusBar : public wxStatusBar {
  public:
    ReadableStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
        : wxStatusBar(parent, id, style, name) {
        atk_object_set_role(gtk_widget_get_accessible(GetHandle()), ATK_ROLE_STATUSBAR);
    }

  protected:
    // Every change of a pane passes here, the menus' prompts included.
    void DoUpdateStatusText(int number) override {
        wxStatusBar::DoUpdateStatusText(number);
        wxString spoken;
        for (int i = 0; i < GetFieldsCount(); ++i) {
            const wxString& text = GetStatusText(i);
            if (text.empty()) continue;
            if (!spoken.empty()) spoken += ' ';
            spoken += text;
        }
        atk_object_set_name(gtk_widget_get_accessible(GetHandle()), spoken.utf8_str());
    }
};

wxArtID ToolArt(int command) {
    switch (command) {
        case cmd::kHome:
            return wxART_GO_HOME;
        case cmd::kBack:
            return wxART_GO_BACK;
        case cmd::kPreviousPage:
            return wxART_GO_UP;
        case cmd::kNextPage:
            return wxART_GO_DOWN;
        case page_cmd::kSearch:
            return wxART_FIND;
        case cmd::kPrintWithBackground:
            return wxART_PRINT;
        default:
            return wxART_MISSING_IMAGE;
    }
}

int VirtualKeyOf(int wxKey) {
    if (wxKey >= WXK_F1 && wxKey <= WXK_F24) return kVkF1 + (wxKey - WXK_F1);
    switch (wxKey) {
        case WXK_INSERT:
        case WXK_NUMPAD_INSERT:
            return kVkInsert;
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE:
            return kVkDelete;
        case WXK_BACK:
            return kVkBack;
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            return kVkLeft;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
            return kVkRight;
        case '+':
        case '=':
            return kVkOemPlus;
        case WXK_NUMPAD_ADD:
            return kVkAdd;
        case '-':
            return kVkOemMinus;
        case WXK_NUMPAD_SUBTRACT:
            return kVkSubtract;
        case '0':
            return kVk0;
        case WXK_NUMPAD0:
            return kVkNumpad0;
        default:
            break;
    }
    if (wxKey >= 'a' && wxKey <= 'z') return wxKey - 32;
    if (wxKey >= 'A' && wxKey <= 'Z') return wxKey;
    return 0;
}

// Commands of the accelerator table that edit text: in a text field of the
// frame (the find bar's) the keys are the field's own.
bool EditsText(int command) {
    return command == cmd::kEditCopy || command == cmd::kEditCut || command == cmd::kEditPaste ||
           command == cmd::kEditUndo;
}

bool IsWithin(const wxWindow* window, const wxWindow* ancestor) {
    for (; window; window = window->GetParent())
        if (window == ancestor) return true;
    return false;
}

// The window active now owns a dialog, as the one with the focus.
wxWindow* ActiveOwner(wxWindow* fallback) {
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* top = focus ? wxGetTopLevelParent(focus) : nullptr;
    return top ? top : fallback;
}

gboolean SessionEnds(gpointer frame) {
    // Runs in the main loop, not in the signal handler: the program closes
    // through its normal steps without asking the page.
    static_cast<CMainFrame*>(frame)->EndSession();
    return G_SOURCE_CONTINUE;
}

// Every modal dialog open now ends as cancelled: ours, and those the toolkit
// runs in loops of its own (message boxes, file choosers, print and page
// setup), which answer only through their native response.
void EndModalDialogs() {
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
        auto* window = static_cast<GtkWindow*>(l->data);
        if (GTK_IS_DIALOG(window) && gtk_window_get_modal(window) &&
            gtk_widget_get_visible(GTK_WIDGET(window)))
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
    }
    g_list_free(windows);
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal() && !GTK_IS_DIALOG(dialog->GetHandle()))
            dialog->EndModal(wxID_CANCEL);
    }
}

}  // namespace

CtarvikView::CtarvikView(ShellState& state, NavigationEvents& events, RegistryStore& registry)
    : state_(state), events_(events) {
    WriteBrowserEmulation(registry);  // a failure leaves the browser's own mode
}

bool CtarvikView::Create(wxWindow* parent, const wxString& backend) {
    if (!wxPanel::Create(parent, wxID_ANY)) return false;
    browser_ = std::make_unique<WxBrowser>(this, events_, state_.programFolder, backend);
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

CMainFrame::~CMainFrame() {
    wxModalDialogHook::Unregister();
    for (unsigned source : signalSources_) g_source_remove(source);
    if (events_) events_->SetDocumentCompleteHandlers({});
    if (view_) view_->Browser().SetKeyHandler({});
    if (view_) view_->Browser().SetPointerHandler({});
    if (view_) view_->Browser().SetContextActionHandler({});
    // The page-setup value goes back when the view goes.
    if (commands_) commands_->RestorePrintBackground();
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

    BuildMenuFromFile();
    bookmarks_->SetMenuChanged([this] { ShowBookmarkItems(); });
    bookmarks_->LoadBookmarks();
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
        RunOutsideScripts([self, id = ReaderPointerCommand(gesture)] {
            if (self) self->RunCommand(id);
        });
        return true;
    });
    browser.SetContextActionHandler([this](ContextAction action) { RunContextAction(action); });
    findBar_ = new FindBarView(this, browser.View());
    GetSizer()->Add(findBar_, 0, wxEXPAND);
    commands_->SetFindCommand([this](int command) { RunFindCommand(command); });
    events_->AddLoadObserver([self = wxWeakRef<CMainFrame>(this)](const DocumentLoad&) {
        if (self && self->findBar_) self->findBar_->PageChanged();
    });

    events_->SetDocumentCompleteHandlers({
        [this] { commands_->ReleasePageStep(); },
        [this] { return view_->Browser().TopDocumentTitle(); },
        [this](const std::string& title) { SetTitle(Text(title)); },
        [this](const std::string& url) { commands_->UpdatePageOrder(url); },
        [this](const std::string& url, const std::string& title) {
            history_.RecordVisit(url, title);
        },
    });
    closing_->SetCloseRequest([this] { CloseWhenFree(); });
    InstallSignalHandlers();
    wxModalDialogHook::Register();
}

void CMainFrame::CreateBars() {
    wxToolBar* toolbar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, wxID_ANY);
    for (int command : ToolbarButtons()) {
        if (command == kToolbarSeparator) {
            toolbar->AddSeparator();
            continue;
        }
        auto texts = CommandStrings(command);
        const wxString tip = texts ? Text(texts->tooltip) : wxString();
        toolbar->AddTool(command, tip,
                         wxArtProvider::GetBitmap(ToolArt(command), wxART_TOOLBAR, wxSize(16, 16)),
                         tip);
        toolbar->SetToolLongHelp(command, Prompt(command));
        commandIds_.insert(command);
    }
    toolbar->Realize();

    wxStatusBar* status = CreateStatusBar(kStatusPanes);
    int widths[kStatusPanes] = {-1};
    for (int i = 1; i < kStatusPanes; ++i)
        widths[i] = status->GetTextExtent(kLockTexts[i - 1]).x + 2 * status->GetCharWidth();
    status->SetStatusWidths(kStatusPanes, widths);
    SetStatusBarPane(0);
    SetStatusText(Text(kIdleStatusText), 0);
}

wxStatusBar* CMainFrame::OnCreateStatusBar(int number, long style, wxWindowID id,
                                           const wxString& name) {
    auto* status = new ReadableStatusBar(this, id, style, name);
    status->SetFieldsCount(number);
    return status;
}

bool CMainFrame::ToolbarShown() const {
    return GetToolBar() && GetToolBar()->IsShown();
}

void CMainFrame::ShowToolbar(bool show) {
    if (!GetToolBar()) return;
    GetToolBar()->Show(show);
    SendSizeEvent();
}

bool CMainFrame::StatusBarShown() const {
    return GetStatusBar() && GetStatusBar()->IsShown();
}

void CMainFrame::ShowStatusBar(bool show) {
    if (!GetStatusBar()) return;
    GetStatusBar()->Show(show);
    SendSizeEvent();
}

int CMainFrame::CommandOf(int windowId) const {
    auto it = commandOfWindowId_.find(windowId);
    return it == commandOfWindowId_.end() ? windowId : it->second;
}

void CMainFrame::AppendEntry(wxMenu* menu, const MenuEntry& entry) {
    switch (entry.kind) {
        case MenuEntry::Kind::Separator:
            menu->AppendSeparator();
            return;
        case MenuEntry::Kind::Popup:
            menu->AppendSubMenu(BuildMenu(entry.children), MenuLabel(entry.text));
            return;
        case MenuEntry::Kind::Item:
            break;
    }
    // Ids the toolkit reserves for itself or cannot take (0, negative, from
    // 0x7FFF on, as most framework commands are) get one of its own.
    int windowId = entry.id;
    if (windowId <= 0 || windowId >= kLargestMenuId ||
        (windowId >= wxID_LOWEST && windowId <= wxID_HIGHEST)) {
        windowId = wxWindow::NewControlId();
        commandOfWindowId_[windowId] = entry.id;
    }
    commandIds_.insert(windowId);
    wxItemKind kind = entry.id == cmd::kToggleToolbar || entry.id == cmd::kToggleStatusBar
                          ? wxITEM_CHECK
                          : wxITEM_NORMAL;
    if (const int group = ChoiceGroupOf(entry.id)) {
        // Radio items in a row form one group for the toolkit: a choice of
        // another kind right after them shows a check mark instead.
        const size_t count = menu->GetMenuItemCount();
        const wxMenuItem* last = count ? menu->FindItemByPosition(count - 1) : nullptr;
        const bool joins =
            last && last->IsRadio() && ChoiceGroupOf(CommandOf(last->GetId())) != group;
        kind = joins ? wxITEM_CHECK : wxITEM_RADIO;
    }
    wxMenuItem* item = menu->Append(windowId, MenuLabel(entry.text), Prompt(entry.id), kind);
    if (entry.grayed) item->Enable(false);
}

wxMenu* CMainFrame::BuildMenu(const std::vector<MenuEntry>& entries) {
    auto* menu = new wxMenu;
    for (const MenuEntry& entry : entries) AppendEntry(menu, entry);
    return menu;
}

void CMainFrame::BuildMenuFromFile() {
    const AppSettings& settings = state_->settings;
    bookmarkPopup_ = nullptr;
    bookmarks_->SetBookmarkPopup(false);
    if (!settings.HasMenuFile()) {
        SetMenuBar(nullptr);
        return;
    }
    auto definition = LoadMenuDefinition(MenuFilePath(state_->programFolder, settings.menuSetting));
    const std::vector<MenuEntry>& entries = definition ? definition->bar : DefaultMenuBar();
    // The custom menu's fourth entry takes the bookmarks, when it is a popup
    // and the custom menu is the one shown.
    const bool withBookmarks =
        definition && definition->barIsTop && HasBookmarkPopup(definition->top);
    auto* bar = new wxMenuBar;
    for (size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& entry = entries[i];
        wxMenu* menu = nullptr;
        if (entry.kind == MenuEntry::Kind::Popup) {
            menu = BuildMenu(entry.children);
        } else if (entry.kind == MenuEntry::Kind::Item) {
            // A plain item on the menu bar opens a menu with just that item.
            menu = new wxMenu;
            AppendEntry(menu, entry);
        } else {
            continue;  // a separator on the menu bar is a position without a title
        }
        bar->Append(menu, MenuLabel(entry.text));
        if (withBookmarks && i == 3) bookmarkPopup_ = menu;
    }
    if (bar->GetMenuCount() == 0) {
        // A file without entries shows no empty strip.
        delete bar;
        SetMenuBar(nullptr);
    } else {
        SetMenuBar(bar);
    }
    bookmarks_->SetBookmarkPopup(bookmarkPopup_ != nullptr);
}

void CMainFrame::ShowBookmarkItems() {
    if (!bookmarkPopup_) return;
    for (wxMenuItem* item : bookmarkItems_) bookmarkPopup_->Destroy(item);
    bookmarkItems_.clear();
    for (const BookmarkMenuItem& item : bookmarks_->MenuItems()) {
        commandIds_.insert(item.id);
        bookmarkItems_.push_back(bookmarkPopup_->Append(item.id, MenuLabel(item.text)));
    }
}

bool CMainFrame::RunCommand(int command) {
    if (!commands_) return false;
    // A command may run dialogs of the toolkit or of the browser (print, page
    // setup) in loops of their own; a close asked meanwhile waits for it.
    ++commandDepth_;
    const bool done = commands_->Execute(command);
    --commandDepth_;
    CloseIfAsked();
    return done;
}

void CMainFrame::CloseIfAsked() {
    if (closeWhenFree_ && modalDepth_ == 0 && commandDepth_ == 0) {
        closeWhenFree_ = false;
        CloseWhenFree();
    }
}

void CMainFrame::OnCommand(wxCommandEvent& event) {
    const int command = CommandOf(event.GetId());
    if (RunCommand(command)) return;
    if (command != event.GetId()) {
        // The application's commands (the about box) under their own id.
        wxCommandEvent own(wxEVT_MENU, command);
        own.SetEventObject(this);
        ProcessWindowEvent(own);
        return;
    }
    event.Skip();
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
    // Only the menu items and toolbar buttons; windows have update events too.
    if (!commands_ || !commandIds_.count(event.GetId())) {
        event.Skip();
        return;
    }
    const int command = CommandOf(event.GetId());
    event.Enable(commands_->IsEnabled(command));
    if (command == cmd::kToggleToolbar || command == cmd::kToggleStatusBar ||
        ChoiceGroupOf(command))
        event.Check(commands_->IsChecked(command));
}

void CMainFrame::RunContextAction(ContextAction action) {
    wxWeakRef<CMainFrame> self(this);
    RunOutsideScripts([self, action] {
        if (!self) return;
        if (auto command = ContextActionCommand(action)) {
            self->RunCommand(*command);
        } else if (action == ContextAction::SearchInWork && self->searchInWork_) {
            const std::string query = SelectionQuery(self->view_->Browser().SelectedText());
            if (!query.empty()) self->searchInWork_(query);
        }
    });
}

void CMainFrame::RunFindCommand(int command) {
    if (!findBar_) return;
    if (command == reader_cmd::kFind)
        findBar_->Open();
    else
        findBar_->Step(command == reader_cmd::kFindNext);
}

bool CMainFrame::RunAccelerator(const KeyChord& chord) {
    auto command = AcceleratorCommand(chord);
    if (!command) command = ReaderKeyCommand(chord);
    if (!command) return false;
    // After the key's own event: a command may open a modal dialog.
    wxWeakRef<CMainFrame> self(this);
    RunOutsideScripts([self, id = *command] {
        if (self) self->RunCommand(id);
    });
    return true;  // also a key without handler (F5, Ctrl+Z) stays from the page
}

void CMainFrame::OnCharHook(wxKeyEvent& event) {
    // In the page the browser's own key handler asks first.
    if (view_ && IsWithin(wxWindow::FindFocus(), view_->Browser().View())) {
        event.Skip();
        return;
    }
    KeyChord chord{VirtualKeyOf(event.GetKeyCode()), event.ControlDown(), event.ShiftDown(),
                   event.AltDown()};
    if (findBar_ && findBar_->HasFocusInside()) {
        auto command = AcceleratorCommand(chord);
        if (command && EditsText(*command)) {
            event.Skip();
            return;
        }
    }
    if (chord.key == 0 || !RunAccelerator(chord)) event.Skip();
}

void CMainFrame::RequestClose() {
    Close();
}

void CMainFrame::CloseWhenFree() {
    // Asked from inside a browser event or a signal: the window closes after
    // it, and after every modal dialog, which would otherwise lose its owner
    // while it runs.
    if (modalDepth_ > 0 || commandDepth_ > 0) {
        closeWhenFree_ = true;
        EndModalDialogs();
        return;
    }
    wxWeakRef<CMainFrame> self(this);
    RunOutsideScripts([self] {
        if (self) self->Close();
    });
}

int CMainFrame::Enter(wxDialog*) {
    ++modalDepth_;
    return wxID_NONE;
}

void CMainFrame::Exit(wxDialog*) {
    --modalDepth_;
    CloseIfAsked();
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    if (event.CanVeto() && ScriptRunning()) {
        // The view is in use; the request is taken up again when it is free.
        event.Veto();
        CloseWhenFree();
        return;
    }
    if (!event.CanVeto() || !closing_ || closing_->OnClose()) {
        Destroy();
        return;
    }
    event.Veto();
}

void CMainFrame::OnIdle(wxIdleEvent& event) {
    event.Skip();
    wxStatusBar* status = GetStatusBar();
    if (!status) return;
    for (int i = 0; i < 3; ++i) {
        const bool on = wxGetKeyState(kLockKeys[i]);
        if (on == lockKeys_[i] && !status->GetStatusText(i + 1).empty() == on) continue;
        lockKeys_[i] = on;
        status->SetStatusText(on ? wxString(kLockTexts[i]) : wxString(), i + 1);
    }
}

void CMainFrame::EndSession() {
    // Nobody is there to answer: no service of a page starts any more, and
    // whatever is open ends as cancelled on the way out.
    if (events_) events_->EndServices();
    if (closing_) closing_->ConfirmAndClose();
}

void CMainFrame::InstallSignalHandlers() {
    for (int sig : kSessionSignals)
        signalSources_.push_back(g_unix_signal_add(sig, SessionEnds, this));
}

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
