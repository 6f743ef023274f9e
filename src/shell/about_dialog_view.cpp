#include "shell/about_dialog_view.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "shell/dialogs_wx.h"
#include "shell/shell_texts.h"

namespace tarvik {

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, WxText(kAboutCaption)) {
    auto du = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto ds = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_HELP_BOOK, wxART_MESSAGE_BOX),
                       du(kAboutIconX, kAboutIconY));
    new wxStaticText(this, wxID_ANY, WxText(kAboutVersionText), du(kAboutTextX, kAboutTextY),
                     ds(kAboutTextWidth, kAboutTextHeight), wxST_NO_AUTORESIZE);
    auto* ok = new wxButton(this, wxID_OK, WxText(kOkLabel), du(kAboutButtonX, kAboutButtonY),
                            ds(kAboutButtonWidth, kAboutButtonHeight));
    ok->SetDefault();
    ok->SetFocus();
    SetClientSize(ds(kAboutWidth, kAboutHeight));
    CentreOnParent();
}

}  // namespace tarvik
