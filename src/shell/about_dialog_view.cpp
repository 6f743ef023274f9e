/*
 * Builds the about box from template coordinates and supplies the program's icons to its windows.
 * Both draw on the same embedded PNG images: the box picks one size, while the bundle collects
 * each size that decodes, and GTK then receives that bundle as the default for windows without an
 * icon of their own.
 */
#include "shell/about_dialog_view.h"

#include <gtk/gtk.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "resources/app_icon.h"
#include "shell/dialogs_wx.h"
#include "shell/shell_texts.h"

namespace tarvik {
namespace {

// The size the about box shows, as a dialog's icon at 14,14 has it.
constexpr int kAboutIconPixels = 32;

wxBitmap IconBitmap(const IconImage& image) {
    // Registered only if missing, since wxImage keeps its handlers in one list for the whole
    // program.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    return wxBitmap::NewFromPNGData(image.png, image.length);
}

}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, WxText(kAboutCaption)) {
    auto du = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto ds = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    wxBitmap icon;
    for (const IconImage& image : AppIconImages())
        if (image.size == kAboutIconPixels) icon = IconBitmap(image);
    new wxStaticBitmap(this, wxID_ANY, icon, du(kAboutIconX, kAboutIconY));
    new wxStaticText(this, wxID_ANY, WxText(kAboutVersionText), du(kAboutTextX, kAboutTextY),
                     ds(kAboutTextWidth, kAboutTextHeight), wxST_NO_AUTORESIZE);
    // The standard id lets wxDialog close the box by itself; no handler is needed.
    auto* ok = new wxButton(this, wxID_OK, WxText(kOkLabel), du(kAboutButtonX, kAboutButtonY),
                            ds(kAboutButtonWidth, kAboutButtonHeight));
    ok->SetDefault();
    ok->SetFocus();
    SetClientSize(ds(kAboutWidth, kAboutHeight));
    CentreOnParent();
}

wxIconBundle ProgramIcons() {
    wxIconBundle icons;
    for (const IconImage& image : AppIconImages()) {
        wxIcon icon;
        icon.CopyFromBitmap(IconBitmap(image));
        // An image that failed to decode is left out.
        if (icon.IsOk()) icons.AddIcon(icon);
    }
    return icons;
}

// The list borrows its pixbufs from icons, which must therefore live until GTK has taken its
// references; g_list_free then frees only the list nodes.
void UseProgramIconForAllWindows() {
    wxIconBundle icons = ProgramIcons();
    GList* list = nullptr;
    for (size_t i = 0; i < icons.GetIconCount(); ++i)
        if (GdkPixbuf* pixbuf = icons.GetIconByIndex(i).GetPixbuf())
            list = g_list_append(list, pixbuf);
    gtk_window_set_default_icon_list(list);  // holds its own references
    g_list_free(list);
}

}  // namespace tarvik
