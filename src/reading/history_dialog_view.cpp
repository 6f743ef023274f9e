#include <wx/button.h>
#include <wx/listbox.h>

#include "platform/cp1252.h"
#include "reading/reading_dialogs_view.h"
#include "resources/accessible_wx.h"
#include "resources/dialog_layout_wx.h"

namespace tarvik {

wxString DialogText(const std::string& cp1252) {
    return wxString::FromUTF8(Cp1252ToUtf8(cp1252));
}

bool IsInList(wxWindow* list, wxWindow* focus) {
    for (wxWindow* w = focus; w; w = w->GetParent())
        if (w == list) return true;
    return false;
}

HistoryDialogView::HistoryDialogView(wxWindow* parent, HistoryDialog& logic)
    : wxDialog(parent, wxID_ANY, DialogText(kHistoryDialogCaption)), logic_(logic) {
    const DialogTemplate& t = HistoryDialogTemplate();
    SizeToTemplate(this, t);
    list_ = new wxListBox(this, kDialogListId);
    // The list has no label of its own: it reads as the dialog it fills.
    list_->SetName(DialogText(kHistoryDialogCaption));
    NameForScreenReaders(list_, DialogText(kHistoryDialogCaption));
    for (const std::string& line : logic_.Lines()) list_->Append(DialogText(line));
    auto* jump = new wxButton(this, wxID_OK, DialogText(kHistoryJumpLabel));
    auto* close = new wxButton(this, wxID_CANCEL, DialogText(kDialogCloseLabel));
    PlaceControl(this, list_, t, *FindControl(t, kDialogListId));
    PlaceControl(this, jump, t, *FindControl(t, kOkButtonId));
    PlaceControl(this, close, t, *FindControl(t, kCloseButtonTemplateId));
    jump->SetDefault();
    SetEscapeId(wxID_CANCEL);
    jump->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Jump(); });
    list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Jump(); });
    // Enter in the list is the default button's, as the toolkit's list would
    // otherwise take it as a double click.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        const int key = e.GetKeyCode();
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !e.HasAnyModifiers() &&
            IsInList(list_, wxWindow::FindFocus())) {
            Jump();
            return;
        }
        e.Skip();
    });
    list_->SetFocus();
    CentreOnParent();
}

void HistoryDialogView::Jump() {
    const int selection = list_->GetSelection();
    std::optional<size_t> line;
    if (selection != wxNOT_FOUND) line = static_cast<size_t>(selection);
    EndModal(wxID_OK);  // the page loads after the dialog has gone
    logic_.Jump(line);
}

}  // namespace tarvik
