// The toolbar and the status bar, its lock keys' panes kept up to date.
#include <gtk/gtk.h>
#include <wx/artprov.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "resources/frame_resources.h"
#include "shell/shell_texts.h"
#include "shell/wx/dialogs_wx.h"
#include "shell/wx/main_frame_view.h"

namespace tarvik {
namespace {

constexpr const char* kLockTexts[] = {"CAP", "NUM", "SCRL"};
constexpr wxKeyCode kLockKeys[] = {WXK_CAPITAL, WXK_NUMLOCK, WXK_SCROLL};

// Status bar panes: the message pane, then the three lock keys.
constexpr int kStatusPanes = 4;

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

}  // namespace

void CMainFrame::CreateBars() {
    wxToolBar* toolbar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, wxID_ANY);
    for (int command : ToolbarButtons()) {
        if (command == kToolbarSeparator) {
            toolbar->AddSeparator();
            continue;
        }
        auto texts = CommandStrings(command);
        const wxString tip = texts ? WxText(texts->tooltip) : wxString();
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
    SetStatusText(WxText(kIdleStatusText), 0);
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

}  // namespace tarvik
