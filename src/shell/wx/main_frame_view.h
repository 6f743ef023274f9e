// The main window and the view inside it that hosts the browser. The frame
// carries the toolbar, the status bar and the menu bar and forwards every
// command to the view's command table; the decisions live in the core.
// The frame's parts are files of their own: frame_menus, frame_bars,
// frame_keys and frame_closing.
#pragma once

#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/panel.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ports/dialogs.h"
#include "reading/bookmarks.h"
#include "reading/history.h"
#include "reading/note_commands.h"
#include "reading/notes.h"
#include "resources/menu_model.h"
#include "shell/close_handling.h"
#include "shell/content_navigation.h"
#include "shell/navigation_events.h"
#include "shell/startup.h"
#include "shell/view_commands.h"
#include "shell/wx/browser_wx.h"

class wxMenu;
class wxMenuBar;
class wxMenuItem;

namespace tarvik {

class FindBarView;
class RegistryStore;

// Fills the main frame's client area with the web view.
class CtarvikView : public wxPanel {
  public:
    // Records nothing in the window system yet: writes the browser emulation
    // value, as the view does before its browser exists.
    CtarvikView(ShellState& state, NavigationEvents& events, RegistryStore& registry,
                ScriptQueue& scripts);

    // Creates the panel and its browser; false when the browser cannot be made.
    bool Create(wxWindow* parent, const wxString& backend);

    // Computes contentRoot and loads the start page into the whole view.
    void OnInitialUpdate(const std::string& executablePath, const std::string& commandLine);

    WxBrowser& Browser() { return *browser_; }
    ContentNavigation& Content() { return *content_; }

  private:
    ShellState& state_;
    NavigationEvents& events_;
    ScriptQueue& scripts_;
    std::unique_ptr<WxBrowser> browser_;
    std::unique_ptr<ContentNavigation> content_;
};

// What the frame's parts are made with.
struct FrameServices {
    ShellState& state;
    NavigationEvents& events;
    Dialogs& dialogs;
    RegistryStore& registry;
    // Runs a step when the program exits (the bookmarks are written then).
    std::function<void(std::function<void()>)> addExitStep;
};

class CMainFrame : public wxFrame, public FrameActions, private wxModalDialogHook {
  public:
    CMainFrame();
    ~CMainFrame() override;
    bool Create(const wxString& title);
    void SetView(CtarvikView* view);
    CtarvikView* View() const { return view_; }

    // Creates the bars and the menu bar as the settings say, loads the
    // bookmarks and connects the commands, keys and finished documents.
    void Setup(const FrameServices& services);

    ViewCommands& Commands() { return *commands_; }
    // The close handling; the pages' close commands go through ConfirmAndClose.
    CloseHandling& Closing() { return *closing_; }
    History& VisitHistory() { return history_; }
    FindBarView* FindBar() const { return findBar_; }
    // What "„…“ im Werk suchen" of the page's context menu runs with the selection.
    void SetSearchInWork(std::function<void(const std::string&)> search) {
        searchInWork_ = std::move(search);
    }
    // The session ends (SIGTERM, SIGHUP, Ctrl+C): closes through the exit
    // steps whatever is open, asking nothing.
    void EndSession();
    Bookmarks& BookmarkTable() { return *bookmarks_; }

  private:
    // FrameActions
    bool ToolbarShown() const override;
    void ShowToolbar(bool show) override;
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id,
                                   const wxString& name) override;
    bool StatusBarShown() const override;
    void ShowStatusBar(bool show) override;
    void RequestClose() override;
    void ShowHistoryDialog() override;
    void ShowBookmarkDialog() override;
    void RunNoteCommand(int command) override;
    void ApplyColorScheme(ColorScheme scheme) override;
    // The toolbar's pictures anew, in the colours of the theme now shown.
    void RefreshToolbarIcons();
    // The page's note in the status bar, or the idle text.
    void ShowNoteOfPage();
    // The keyboard to the page, unless the find bar or a dialog has it.
    void FocusPage();

    // The prompt of a command shown in the status bar.
    static wxString Prompt(int command);
    void CreateBars();
    void BuildMenuFromFile();
    wxMenu* BuildMenu(const std::vector<MenuEntry>& entries);
    void AppendEntry(wxMenu* menu, const MenuEntry& entry);
    void ShowBookmarkItems();
    int CommandOf(int windowId) const;
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnIdle(wxIdleEvent& event);
    bool RunAccelerator(const KeyChord& chord);
    void RunFindCommand(int command);
    void RunContextAction(ContextAction action);
    void InstallSignalHandlers();
    void CloseWhenFree();
    void CloseIfAsked();
    bool RunCommand(int command);
    // wxModalDialogHook: counts the modal dialogs running.
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

    CtarvikView* view_ = nullptr;
    FindBarView* findBar_ = nullptr;
    std::function<void(const std::string&)> searchInWork_;
    ShellState* state_ = nullptr;
    NavigationEvents* events_ = nullptr;
    History history_;
    std::shared_ptr<Bookmarks> bookmarks_;
    Dialogs* dialogs_ = nullptr;
    std::shared_ptr<Notes> notes_;
    std::unique_ptr<NoteCommands> noteCommands_;
    std::unique_ptr<ViewCommands> commands_;
    std::unique_ptr<CloseHandling> closing_;
    // Menu items whose command id the toolkit cannot take as its own id.
    std::map<int, int> commandOfWindowId_;
    std::set<int> commandIds_;  // window ids of the menu items and toolbar buttons
    wxMenu* bookmarkPopup_ = nullptr;
    std::vector<wxMenuItem*> bookmarkItems_;
    std::vector<unsigned> signalSources_;
    bool lockKeys_[3] = {};
    int modalDepth_ = 0;
    int commandDepth_ = 0;
    bool closeWhenFree_ = false;
    bool pageFocusedAtStart_ = false;
    // The desktop's own choice, read before the program changes it.
    std::optional<bool> desktopDark_;
    bool desktopPrefersDark_ = false;
};

}  // namespace tarvik
