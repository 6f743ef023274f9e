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

constexpr int kToolIconSize = 24;

// The theme's picture at the sizes of scale 1 and 2, so that it is drawn
// crisp at either: its symbolic form in the bar's own text colour (light on
// a dark theme) where it has one, else its coloured one, else the program's
// own drawing.
wxBitmapBundle ToolBitmap(int command, GtkWidget* bar) {
    const auto icon = ToolbarIconOf(command);
    if (!icon) return wxArtProvider::GetBitmapBundle(wxART_MISSING_IMAGE, wxART_TOOLBAR);
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    const std::string symbolic = std::string(icon->themeName) + "-symbolic";
    wxVector<wxBitmap> bitmaps;
    for (const char* name : {symbolic.c_str(), icon->themeName}) {
        if (!theme || !gtk_icon_theme_has_icon(theme, name)) continue;
        for (int scale : {1, 2}) {
            GtkIconInfo* info = gtk_icon_theme_lookup_icon_for_scale(
                theme, name, kToolIconSize, scale, GTK_ICON_LOOKUP_FORCE_SIZE);
            if (!info) continue;
            GdkPixbuf* pixbuf = name == symbolic.c_str() && bar
                                    ? gtk_icon_info_load_symbolic_for_context(
                                          info, gtk_widget_get_style_context(bar), nullptr, nullptr)
                                    : gtk_icon_info_load_icon(info, nullptr);
            g_object_unref(info);
            if (pixbuf) bitmaps.push_back(wxBitmap(pixbuf));  // takes the pixbuf
        }
        if (!bitmaps.empty()) return wxBitmapBundle::FromBitmaps(bitmaps);
    }
    return wxBitmapBundle::FromSVG(icon->svg, wxSize(kToolIconSize, kToolIconSize));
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
        toolbar->AddTool(command, tip, ToolBitmap(command, toolbar->GetHandle()), tip);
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

void CMainFrame::RefreshToolbarIcons() {
    wxToolBar* toolbar = GetToolBar();
    if (!toolbar) return;
    for (int command : ToolbarButtons())
        if (command != kToolbarSeparator)
            toolbar->SetToolNormalBitmap(command, ToolBitmap(command, toolbar->GetHandle()));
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
