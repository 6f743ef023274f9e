// The dialogs "Bisherige Themen" and "Lesezeichen" on wxWidgets: a list box
// and two buttons placed as in their templates; the logic decides.
#pragma once

#include <wx/dialog.h>

#include "reading/reading_dialogs.h"

class wxListBox;

namespace tarvik {

// Shared by both views: a core text as a wx string, whether the focus is in
// the list.
wxString DialogText(const std::string& cp1252);
bool IsInList(wxWindow* list, wxWindow* focus);

class HistoryDialogView : public wxDialog {
  public:
    HistoryDialogView(wxWindow* parent, HistoryDialog& logic);

  private:
    void Jump();
    HistoryDialog& logic_;
    wxListBox* list_ = nullptr;
};

class BookmarkDialogView : public wxDialog {
  public:
    BookmarkDialogView(wxWindow* parent, BookmarkDialog& logic);

  private:
    void Delete();
    BookmarkDialog& logic_;
    wxListBox* list_ = nullptr;
};

}  // namespace tarvik
