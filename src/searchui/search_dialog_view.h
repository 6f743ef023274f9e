// The modal "Suchen" dialog on wxWidgets.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <string>
#include <vector>

#include "searchui/search_dialog.h"

class wxTextCtrl;
class wxCheckBox;
class wxChoice;
class wxDataViewListCtrl;

namespace tarvik {

// The window side of the search dialog: the logic given to the constructor drives these controls
// through the SearchDialogView overrides and never touches a wxWidgets type.
class SearchDialogWx : public wxDialog, public SearchDialogView {
  public:
    // No member keeps the template, whereas the logic is held for the dialog's whole life.
    SearchDialogWx(wxWindow* owner, const DialogTemplate& dialogTemplate, SearchDialog& logic);
    ~SearchDialogWx() override;

    // Initialises the logic and shows the dialog modally unless it closed already.
    void Run();

    std::string FieldText() override;
    void SetFieldText(const std::string& text) override;
    void SetSuggestions(const std::vector<std::string>& lines) override;
    void SelectSuggestion(size_t index) override;
    // The optional keeps "nothing selected" apart from a selected line that happens to be empty.
    std::optional<std::string> SelectedSuggestion() override;
    void SetWholeWords(bool checked) override;
    void FocusField() override;
    void StartTimer(int periodMs) override;
    void SetControlText(int id, const std::string& text) override;
    void SetAreas(const std::vector<std::string>& names, int selection) override;
    int SelectedArea() override;
    void EndDialog() override;
    OfferAnswer OfferCorrections(const CorrectionOffer& offer) override;
    void ShowAllWorksChoice(bool checked) override;
    bool AllWorksChosen() override;

  private:
    void Build(const DialogTemplate& dialogTemplate);

    // A reference, not a copy: the logic must outlive this window.
    SearchDialog& logic_;
    wxTimer timer_;
    // The control pointers start null, so they can be used only once the controls have been
    // created.
    wxTextCtrl* field_ = nullptr;
    wxDataViewListCtrl* suggestions_ = nullptr;
    wxCheckBox* wholeWords_ = nullptr;
    wxCheckBox* allWorks_ = nullptr;
    wxChoice* areas_ = nullptr;
    std::vector<std::string> lines_;  // Windows-1252, tabs kept
    bool running_ = false;
};

}  // namespace tarvik
