// The modal search dialog (its two templates are resources): the suggestion list refreshed
// two timer ticks after the last change of the field, the whole-words box,
// the search areas and the search action.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "resources/dialog_templates.h"
#include "searchui/correction_offer.h"
#include "work/settings.h"

namespace tarvik {

class SearchUi;

// Tab stops of the suggestion list, in horizontal dialog units.
inline constexpr std::array<int, 2> kSuggestionTabStops = {130, 180};
inline constexpr int kRefreshTimerMs = 100;

inline constexpr size_t kAreaSlotCount = kSearchAreaSlots;
inline constexpr size_t kAreaNameCapacity = kSearchAreaNameMax + 1;
inline constexpr const char* kAreaSection = kSearchAreaSection;
// The user INI file name that selects the informal wording.
inline constexpr const char* kInformalIniName = "quorvel.ini";

// The dialog's values that outlive it.
struct SearchDialogState {
    std::array<std::string, kAreaSlotCount> areaSlots;  // re-read at every opening
    int selectedAreaPosition = 0;
    bool autoStart = false;
    std::string typedPrefix;
    int changeCounter = 0;  // 0 idle, 1 changed, 2 one tick since
    bool allWorks = false;  // "In allen Werken suchen" chosen at the last search

    bool AreasConfigured() const { return !areaSlots[0].empty(); }
};

// The window system's side of the dialog: the wx view, or a fake. Texts are
// Windows-1252.
class SearchDialogView {
  public:
    virtual ~SearchDialogView() = default;
    virtual std::string FieldText() = 0;
    // Sets the field without reporting a change (the logic counts it itself).
    virtual void SetFieldText(const std::string& text) = 0;
    virtual void SetSuggestions(const std::vector<std::string>& lines) = 0;
    // Selects a line when there is one at that index.
    virtual void SelectSuggestion(size_t index) = 0;
    virtual std::optional<std::string> SelectedSuggestion() = 0;
    virtual void SetWholeWords(bool checked) = 0;
    virtual void FocusField() = 0;
    virtual void StartTimer(int periodMs) = 0;
    virtual void SetControlText(int id, const std::string& text) = 0;
    virtual void SetAreas(const std::vector<std::string>& names, int selection) = 0;
    virtual int SelectedArea() = 0;  // -1 when none
    // Closes the dialog (ends the modal loop; the timer stops with it).
    virtual void EndDialog() = 0;
    // Shows the offer of corrections modally, owned by the dialog.
    virtual OfferAnswer OfferCorrections(const CorrectionOffer& offer) = 0;
    // The choice "In allen Werken suchen", shown only while the library holds
    // more than one work; a view without it never has it chosen.
    virtual void ShowAllWorksChoice(bool /*checked*/) {}
    virtual bool AllWorksChosen() { return false; }
};

// Runs a dialog modally: builds the view from the template, calls
// logic.Initialize(view), and shows it unless the logic has closed it already.
class SearchDialogRunner {
  public:
    virtual ~SearchDialogRunner() = default;
    virtual void RunModal(const DialogTemplate& dialogTemplate, class SearchDialog& logic) = 0;
};

// The logic of one opening of the dialog.
class SearchDialog {
  public:
    explicit SearchDialog(SearchUi& ui) : ui_(ui) {}

    void Initialize(SearchDialogView& view);
    void OnFieldChanged();
    void OnTimer();
    void OnSuggestionDoubleClicked();
    void OnWholeWordsClicked(bool checked);
    void OnSearch();
    void OnCancel();
    bool Closed() const { return closed_; }

  private:
    void Close();

    SearchUi& ui_;
    SearchDialogView* view_ = nullptr;
    bool closed_ = false;
};

// Whether the user INI file calls for the informal wording.
bool UsesInformalWording(const std::string& userIniPath);

}  // namespace tarvik
