#include "searchui/correction_offer_view.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/cp1252.h"
#include "resources/accessible_wx.h"

namespace tarvik {
namespace {

wxString Shown(const std::string& cp1252) {
    return wxString::FromUTF8(Cp1252ToUtf8(cp1252));
}

// A query shown in a label is text, never a mnemonic.
wxString Literal(const std::string& cp1252) {
    wxString s = Shown(cp1252);
    s.Replace("&", "&&");
    return s;
}

}  // namespace

CorrectionOfferWx::CorrectionOfferWx(wxWindow* owner, const CorrectionOffer& offer)
    : wxDialog(owner, wxID_ANY, Shown(offer.caption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* question = new wxStaticText(this, wxID_ANY, Literal(offer.question));
    column->Add(question, 0, wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* search = new wxButton(this, wxID_OK, Shown(offer.searchButton));
    search->SetDefault();
    search->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Choose(0); });
    auto* cancel = new wxButton(this, wxID_CANCEL, Shown(offer.cancelButton));
    buttons->Add(search, 0, wxRIGHT, 10);
    buttons->Add(cancel, 0);

    if (!offer.alternatives.empty()) {
        auto* label = new wxStaticText(this, wxID_ANY, Shown(offer.alternativesLabel));
        column->Add(label, 0, wxLEFT | wxRIGHT, 10);
        wxArrayString rows;
        for (const std::string& a : offer.alternatives) rows.Add(Shown(a));
        alternatives_ =
            new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, rows, wxLB_SINGLE);
        alternatives_->SetMinSize(wxSize(FromDIP(320), -1));
        alternatives_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
            const int row = alternatives_->GetSelection();
            if (row != wxNOT_FOUND) Choose(static_cast<size_t>(row) + 1);
        });
        column->Add(alternatives_, 1, wxEXPAND | wxALL, 10);
        // The tree view inside the list takes the focus and is what is read.
        GtkWidget* l = static_cast<GtkWidget*>(label->GetHandle());
        GtkWidget* list = GTK_WIDGET(alternatives_->m_treeview);
        if (l && list && GTK_IS_LABEL(l)) gtk_label_set_mnemonic_widget(GTK_LABEL(l), list);
        NameForScreenReaders(list, label->GetLabelText());
        // Left to the toolkit, the label's access key lands on the list's
        // frame, where the arrow keys scroll instead of choosing a row.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
            if (e.AltDown() && (e.GetKeyCode() == 'W' || e.GetKeyCode() == 'w')) {
                alternatives_->SetFocus();
                return;
            }
            e.Skip();
        });
    }
    column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(column);
    // Read as the question it answers, with its button's word.
    NameForScreenReaders(search, question->GetLabelText() + " " + search->GetLabelText());
    SetEscapeId(wxID_CANCEL);
    SetAffirmativeId(wxID_NONE);
    search->SetFocus();
    CentreOnParent();
}

void CorrectionOfferWx::Choose(size_t position) {
    answer_ = position;
    EndModal(wxID_OK);
}

OfferAnswer CorrectionOfferWx::Ask() {
    answer_.reset();
    ShowModal();
    return answer_;
}

}  // namespace tarvik
