// The menu bar from the menu file (or the default menu), the bookmark items
// in it, and the commands of its items and of the toolbar's buttons.
#include <wx/menu.h>

#include "resources/default_menu.h"
#include "resources/frame_resources.h"
#include "shell/wx/dialogs_wx.h"
#include "shell/wx/main_frame_view.h"
#include "work/menu_file.h"

namespace tarvik {
namespace {

constexpr int kLargestMenuId = 0x7FFF;

// A menu text as shown. The toolkit would read the part after a tab as a key
// to bind (and "Strg+P" as a bare "P"), so the shortcut text is shown after a
// wide gap instead; keys come from the accelerator table alone. The toolkit
// refuses empty labels.
wxString MenuLabel(const std::string& cp1252) {
    wxString label = WxText(cp1252);
    label.Replace("\t", wxString::FromUTF8("\u2003\u2003"));
    return label.empty() ? wxString(" ") : label;
}

}  // namespace

wxString CMainFrame::Prompt(int command) {
    auto texts = CommandStrings(command);
    return texts ? WxText(texts->prompt) : wxString();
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

}  // namespace tarvik
