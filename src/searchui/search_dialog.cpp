/*
 * Holds the logic of one opening of the search dialog, apart from the window toolkit, which it
 * reaches through SearchDialogView. Initialize() must come first, as the other handlers do nothing
 * useful without a view. Typing only records a prefix and sets a counter; the timer later turns
 * these into a suggestion list. OnSearch() hands the field to RunSearchAction or to the search
 * over several works, and the outcome decides whether the dialog closes. Values needed at the next
 * opening live in SearchUi's dialog and search states, not here.
 */
#include "searchui/search_dialog.h"

#include "platform/profile.h"
#include "search/suggestions.h"
#include "searchui/search_action.h"
#include "searchui/search_ui.h"

namespace tarvik {
namespace {

constexpr const char* kInformalPromptText =
    "&Gebe einen Begriff oder einen Teil des zu suchenden Begriffs ein:";
constexpr const char* kInformalOperatorHintText =
    "Du kannst mehrere Begriffe mit ODER bzw. UND verkn\xFCpfen.";
// The \x escape ends at the 'h' because that is no hex digit; before a letter from a to f the
// literal would have to be split.
constexpr const char* kInformalDoubleClickHintText =
    "Mit Doppelklick kannst du einen Begriff aus der Liste ausw\xE4hlen.";

}  // namespace

bool UsesInformalWording(const std::string& userIniPath) {
    // Both separators count, so "C:\Daten\Quorvel.INI" is compared as "Quorvel.INI", ignoring
    // case. Without a separator the whole path is the name.
    const size_t slash = userIniPath.find_last_of("/\\");
    const std::string name =
        slash == std::string::npos ? userIniPath : userIniPath.substr(slash + 1);
    return EqualNoCase(name, kInformalIniName);
}

void SearchDialog::Initialize(SearchDialogView& view) {
    view_ = &view;
    SearchDialogState& dialog = ui_.DialogState();
    view.SetFieldText(ui_.State().queryText);
    // Called by hand because SetFieldText reports no change. It needs view_ set, and makes the
    // timer fetch suggestions for the restored query.
    OnFieldChanged();
    view.SetWholeWords(ui_.State().wholeWords == 1);
    view.FocusField();
    view.StartTimer(kRefreshTimerMs);
    if (UsesInformalWording(ui_.Paths().userIniPath)) {
        view.SetControlText(kPromptId, kInformalPromptText);
        view.SetControlText(kOperatorHintId, kInformalOperatorHintText);
        view.SetControlText(kDoubleClickHintId, kInformalDoubleClickHintText);
    }
    if (dialog.AreasConfigured()) {
        std::vector<std::string> names;
        for (const std::string& slot : dialog.areaSlots) {
            if (!slot.empty()) names.push_back(slot);
        }
        view.SetAreas(names, dialog.selectedAreaPosition);
    }
    if (ui_.AllWorks()) view_->ShowAllWorksChoice(dialog.allWorks);
    // Last, because OnSearch reads back the field, the area and the choice of works set above. The
    // flag is cleared beforehand so that the next opening does not search by itself. The dialog
    // may already be closed on return.
    if (dialog.autoStart) {
        dialog.autoStart = false;
        OnSearch();
    }
}

void SearchDialog::OnFieldChanged() {
    if (!view_) return;
    SearchDialogState& dialog = ui_.DialogState();
    dialog.typedPrefix = view_->FieldText().substr(0, kMaxTypedPrefix);
    // Typing again restarts the wait: a counter of 2 falls back to 1.
    dialog.changeCounter = 1;
}

void SearchDialog::OnTimer() {
    if (!view_ || closed_) return;
    SearchDialogState& dialog = ui_.DialogState();
    if (dialog.changeCounter == 0) return;
    // The first tick moves 1 to 2, the second resets to 0 and refreshes. With ticks of 100 ms the
    // list follows roughly 100 to 200 ms after the last change, not every keystroke.
    if (dialog.changeCounter == 1) {
        dialog.changeCounter = 2;
        return;
    }
    dialog.changeCounter = 0;
    // An empty prefix or a leading space leaves the old list standing.
    if (dialog.typedPrefix.empty() || dialog.typedPrefix.front() == ' ') return;
    std::optional<std::vector<std::string>> lines;
    if (ui_.AllWorks() && ui_.AllWorksSuggestions() && view_->AllWorksChosen()) {
        lines = ui_.AllWorksSuggestions()(dialog.typedPrefix);
    } else {
        lines = RefreshSuggestions(ui_.DialogsPort(), dialog.typedPrefix, ui_.State().areaFilter,
                                   ui_.Paths().programDir);
    }
    // No value means the list is kept, whereas an empty vector clears it.
    if (lines) view_->SetSuggestions(*lines);
    view_->SelectSuggestion(0);
}

void SearchDialog::OnSuggestionDoubleClicked() {
    if (!view_) return;
    std::optional<std::string> line = view_->SelectedSuggestion();
    if (!line) return;
    // Only the first column is the word; without a tab, find() gives npos and the whole line is
    // taken. The search itself is not started.
    std::string word = line->substr(0, line->find('\t'));
    ui_.State().queryText = word;
    view_->SetFieldText(word);
    OnFieldChanged();
}

void SearchDialog::OnWholeWordsClicked(bool checked) {
    ui_.State().wholeWords = checked ? 1 : 2;
}

void SearchDialog::OnSearch() {
    if (!view_ || closed_) return;
    SearchDialogState& dialog = ui_.DialogState();
    if (ui_.AllWorks()) dialog.allWorks = view_->AllWorksChosen();
    if (ui_.AllWorks() && dialog.allWorks) {
        // Each work searches with its own synonyms and shows the hits in one window.
        const std::string text = view_->FieldText().substr(0, kMaxTypedQuery);
        ui_.State().queryText = text;
        // The function and its arguments are copied before Close(), so the call no longer depends
        // on the view.
        const SearchUi::SearchAllWorks search = ui_.AllWorks();
        const int wholeWords = ui_.State().wholeWords;
        Close();
        search(text, wholeWords);
        return;
    }
    SearchActionInput input;
    input.fieldText = view_->FieldText();
    input.synonymFile = ui_.Paths().programDir + kSynonymFile;
    if (dialog.AreasConfigured()) {
        dialog.selectedAreaPosition = view_->SelectedArea();
        input.areaPosition = dialog.selectedAreaPosition;
    }
    const std::string iniPath = ui_.Paths().programIniPath;
    SearchActionHooks hooks;
    // The lambdas hold references to locals, which is enough because the hooks are used only
    // during RunSearchAction below. Position 3 reads the key "verz3".
    hooks.areaFilterOf = [&iniPath](int position) {
        return GetProfileString(kAreaSection, "verz" + std::to_string(position), "", iniPath,
                                kMaxAreaFilter + 1);
    };
    HitNavigator& hits = ui_.Hits();
    hooks.closeResultWindow = [&hits] { hits.CloseResultWindow(); };
    hooks.showSearchResults = [&hits] { hits.ShowSearchResults(); };
    // The chosen correction is searched and stands in the field, as if typed.
    hooks.offerCorrections =
        [this](const std::vector<std::string>& corrections) -> std::optional<std::string> {
        const OfferAnswer chosen = view_->OfferCorrections(MakeCorrectionOffer(corrections));
        // No answer, or an index beyond the list, counts as declined.
        if (!chosen || *chosen >= corrections.size()) return std::nullopt;
        view_->SetFieldText(corrections[*chosen]);
        OnFieldChanged();
        return corrections[*chosen];
    };
    const SearchOutcome outcome =
        RunSearchAction(input, ui_.Engine(), ui_.DialogsPort(), hooks).outcome;
    // Found and Failed close the dialog. After a chosen correction this is the outcome of the
    // second search.
    if (outcome != SearchOutcome::NotFound && outcome != SearchOutcome::Busy) Close();
}

void SearchDialog::OnCancel() {
    Close();
}

void SearchDialog::Close() {
    // Lets EndDialog() run once only, whichever of search, cancel or close box comes first.
    if (closed_ || !view_) return;
    closed_ = true;
    view_->EndDialog();
}

}  // namespace tarvik
