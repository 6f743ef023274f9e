#include <wx/button.h>
#include <wx/listbox.h>

#include "reading/reading_dialogs_view.h"
#include "resources/accessible_wx.h"
#include "resources/dialog_layout_wx.h"

namespace tarvik {

BookmarkDialogView::BookmarkDialogView(wxWindow* parent, BookmarkDialog& logic)
    : wxDialog(parent, wxID_ANY, DialogText(kBookmarkDialogCaption)), logic_(logic) {
    const DialogTemplate& t = BookmarkDialogTemplate();
    SizeToTemplate(this, t);
    list_ = new wxListBox(this, kDialogListId);
    // The list has no label of its own: it reads as the dialog it fills.
    list_->SetName(DialogText(kBookmarkDialogCaption));
    NameForScreenReaders(list_, DialogText(kBookmarkDialogCaption));
    for (const std::string& line : logic_.Lines()) list_->Append(DialogText(line));
    auto* remove = new wxButton(this, wxID_OK, DialogText(kBookmarkDeleteLabel));
    auto* close = new wxButton(this, wxID_CANCEL, DialogText(kDialogCloseLabel));
    PlaceControl(this, list_, t, *FindControl(t, kDialogListId));
    PlaceControl(this, remove, t, *FindControl(t, kOkButtonId));
    PlaceControl(this, close, t, *FindControl(t, kCloseButtonTemplateId));
    remove->SetDefault();
    SetEscapeId(wxID_CANCEL);
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Delete(); });
    // Enter in the list is the default button's, as the toolkit's list would
    // otherwise take it as a double click; Delete there deletes as well.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        const int key = e.GetKeyCode();
        const bool deletes = key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_DELETE ||
                             key == WXK_NUMPAD_DELETE;
        if (deletes && !e.HasAnyModifiers() && IsInList(list_, wxWindow::FindFocus())) {
            Delete();
            return;
        }
        e.Skip();
    });
    list_->SetFocus();
    CentreOnParent();
}

void BookmarkDialogView::Delete() {
    const int selection = list_->GetSelection();
    if (selection == wxNOT_FOUND) return;
    if (!logic_.Delete(static_cast<size_t>(selection))) return;
    // The lines anew: another instance may have changed the stored bookmarks.
    wxArrayString lines;
    for (const std::string& line : logic_.Lines()) lines.Add(DialogText(line));
    list_->Set(lines);
    // Nothing is selected afterwards, so a second Enter deletes no further bookmark.
    list_->SetSelection(wxNOT_FOUND);
}

}  // namespace tarvik
