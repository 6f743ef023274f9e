// The modeless result window on wxWidgets: the hit list as a data view with a
// virtual model (cells asked for on demand), the two buttons and the
// "Suchbegriff:" line.
#pragma once

#include <gtk/gtk.h>
#include <wx/dataview.h>
#include <wx/dialog.h>

#include <optional>

#include "ports/dialogs.h"
#include "searchui/result_window.h"

class wxButton;
class wxStaticText;

namespace tarvik {

class HitListModel;

class ResultWindowView : public wxDialog {
  public:
    ResultWindowView(wxWindow* owner, ResultWindow& logic, Dialogs& dialogs);
    ~ResultWindowView() override;

    // Cuts the tie to the logic before the logic goes away; nothing is forwarded after.
    void Detach();
    wxDataViewCtrl* HitList() const { return list_; }

  private:
    void ApplyLayout();
    void OnSize(wxSizeEvent& event);
    void OnHeaderClick(wxDataViewEvent& event);
    void OnSelectionChanged(wxDataViewEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void ShowSortArrow(int sortedColumn);
    // Button events of the toolkit's tree view.
    static gboolean TreePressed(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean TreeReleased(GtkWidget*, GdkEventButton* event, gpointer self);
    void OnListPress(const GdkEventButton* event);
    void OnListRelease(const GdkEventButton* event);
    std::optional<size_t> RowAt(const GdkEventButton* event) const;

    ResultWindow* logic_;
    wxDataViewCtrl* list_ = nullptr;
    wxObjectDataPtr<HitListModel> model_;
    wxButton* close_ = nullptr;
    wxButton* newSearch_ = nullptr;
    wxStaticText* term_ = nullptr;
    bool resetting_ = false;
    // The row pressed while it was selected already, until the release.
    std::optional<size_t> clickOnSelected_;
};

}  // namespace tarvik
