/*
 * Builds the about box from its dialog template and turns the program's PNG images into window
 * icons. Both uses decode through IconBitmap: the box takes the one image of its size, the icon
 * bundle takes each image that decodes. The bundle in turn feeds GTK's default icon list.
 */
#include "shell/wx/about_dialog_view.h"

#include <gtk/gtk.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "resources/app_icon.h"
#include "resources/dialog_layout_wx.h"
#include "shell/shell_texts.h"
#include "shell/wx/dialogs_wx.h"

namespace tarvik {
namespace {

// The size the about box shows, as a dialog's icon at 14,14 has it.
constexpr int kAboutIconPixels = 32;

// Registers the PNG handler on first use, so callers need no set-up; wxImage owns the handler from
// then on.
wxBitmap IconBitmap(const IconImage& image) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    return wxBitmap::NewFromPNGData(image.png, image.length);
}

}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, WxText(kAboutCaption)) {
    const DialogTemplate& t = AboutDialogTemplate();
    for (const ControlTemplate& c : t.controls) {
        const wxRect rect = ControlRect(this, t, c);
        // With wxID_OK the dialog ends its modal loop by itself, so no handler is bound for the
        // button.
        const int id = c.kind == ControlKind::DefaultButton ? wxID_OK : wxID_ANY;
        switch (c.kind) {
            case ControlKind::Icon: {
                wxBitmap icon;
                for (const IconImage& image : AppIconImages())
                    if (image.size == kAboutIconPixels) icon = IconBitmap(image);
                // The controls are children of the dialog, which deletes them; nothing here may.
                new wxStaticBitmap(this, id, icon, rect.GetPosition());
                break;
            }
            case ControlKind::Label:
                new wxStaticText(this, id, WxText(kAboutVersionText), rect.GetPosition(),
                                 rect.GetSize(), wxST_NO_AUTORESIZE);
                break;
            case ControlKind::DefaultButton: {
                auto* ok =
                    new wxButton(this, id, WxText(c.text), rect.GetPosition(), rect.GetSize());
                ok->SetDefault();
                ok->SetFocus();
                break;
            }
            default:
                break;  // not in the about box
        }
    }
    SizeToTemplate(this, t);
    // Centring uses the dialog's size and so has to follow SizeToTemplate.
    CentreOnParent();
}

wxIconBundle ProgramIcons() {
    wxIconBundle icons;
    for (const IconImage& image : AppIconImages()) {
        wxIcon icon;
        icon.CopyFromBitmap(IconBitmap(image));
        if (icon.IsOk()) icons.AddIcon(icon);
    }
    return icons;
}

void UseProgramIconForAllWindows() {
    wxIconBundle icons = ProgramIcons();
    GList* list = nullptr;
    // The pixbufs belong to the icons in the bundle and the list only borrows them, so the bundle
    // must live until GTK has taken its references. g_list_free then frees the list nodes alone.
    for (size_t i = 0; i < icons.GetIconCount(); ++i)
        if (GdkPixbuf* pixbuf = icons.GetIconByIndex(i).GetPixbuf())
            list = g_list_append(list, pixbuf);
    gtk_window_set_default_icon_list(list);  // holds its own references
    g_list_free(list);
}

}  // namespace tarvik
