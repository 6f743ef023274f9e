#include "searchui/search_action.h"

#include "search/query_preparation.h"

namespace tarvik {

std::string SearchErrorText(int code) {
    return "Fehler " + std::to_string(code) + " aufgetreten";
}

std::string NotFoundText(const std::string& queryText, bool areasConfigured) {
    return areasConfigured ? "Der Suchausdruck '" + queryText +
                                 "' wurde im ausgew\xE4hlten Suchbereich nicht gefunden"
                           : "Der Suchausdruck '" + queryText + "' wurde nicht gefunden";
}

SearchActionResult RunSearchAction(const SearchActionInput& input, SearchEngine& engine,
                                   Dialogs& dialogs, const SearchActionHooks& hooks) {
    SearchState& state = engine.State();
    state.queryText = input.fieldText.substr(0, kMaxTypedQuery);
    state.expandedQuery = ExpandSynonyms(state.queryText, input.synonymFile);

    int code = 0;
    {
        WaitCursor wait(dialogs);
        state.areaFilter.clear();
        if (input.areaPosition && *input.areaPosition > 0 && hooks.areaFilterOf) {
            state.areaFilter = hooks.areaFilterOf(*input.areaPosition).substr(0, kMaxAreaFilter);
        }
        if (hooks.closeResultWindow) hooks.closeResultWindow();
        code = engine.RunSearch();
    }

    if (code != kSearchOk) {
        ShowError(dialogs, SearchErrorText(code));
        return {SearchOutcome::Failed, code};
    }
    if (state.results.empty()) {
        dialogs.ShowMessage({NotFoundText(state.queryText, input.areaPosition.has_value()),
                             "Hinweis", Buttons::Ok, Icon::Information, Owner::Active});
        return {SearchOutcome::NotFound, code};
    }
    if (hooks.showSearchResults) hooks.showSearchResults();
    return {SearchOutcome::Found, code};
}

}  // namespace tarvik
