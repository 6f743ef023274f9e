/*
 * Takes one search from the typed text to its outcome and shows the messages on the way. The
 * engine's SearchState is shared ground: RunSearchAction fills in the query, its expansion and the
 * area filter, and RunSearch() leaves the hits in state.results. With no hits, a spelling with
 * umlauts is tried silently, then corrections are looked up and offered, and a chosen one goes
 * through the whole action again. The hooks tie this to the windows; an empty hook skips its step.
 */
#include "searchui/search_action.h"

#include "search/correction.h"
#include "search/query_preparation.h"
#include "search/search_key.h"

namespace tarvik {

namespace {

// Changes ASCII letters only; a Windows-1252 umlaut byte passes through unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// The umlaut of a vowel in the case of the vowel (Windows-1252).
char UmlautOf(char vowel) {
    switch (vowel) {
        case 'a':
            return '\xE4';
        case 'o':
            return '\xF6';
        case 'u':
            return '\xFC';
        case 'A':
            return '\xC4';
        case 'O':
            return '\xD6';
        case 'U':
            return '\xDC';
        default:
            return 0;
    }
}

}  // namespace

std::optional<std::string> UmlautSpelling(const std::string& query) {
    std::string spelled;
    spelled.reserve(query.size());
    for (size_t i = 0; i < query.size(); ++i) {
        const char c = query[i];
        const char umlaut = UmlautOf(c);
        const bool followedByE = i + 1 < query.size() && Lower(query[i + 1]) == 'e';
        // Looks at the output, not the query: in "aeue" the first pair is already "ä", so no 'e'
        // stands before the "ue" and it becomes "ü".
        const char before = spelled.empty() ? ' ' : Lower(spelled.back());
        // "Dauer", "Feuer", "Quelle" keep their "ue".
        const bool diphthong = Lower(c) == 'u' && (before == 'a' || before == 'e' || before == 'q');
        // In "Muenchen" the 'u' has 'm' before and 'e' after it, so "ü" is written and the 'e'
        // skipped: "München".
        if (umlaut && followedByE && !diphthong) {
            spelled += umlaut;
            ++i;
        } else {
            spelled += c;
        }
    }
    // Equal keys would look up the same entries again, so a second search is spared. This also
    // covers a query in which nothing was replaced.
    if (SearchKeyOf(spelled) == SearchKeyOf(query)) return std::nullopt;
    return spelled;
}

std::vector<std::string> CorrectionsOf(const std::string& queryText, SearchEngine& engine,
                                       const std::string& synonymFile) {
    auto findsHits = [&](const std::string& query) {
        // Same cut and expansion as in RunSearchAction, so that a correction passing here is
        // tested in the form in which it would be searched.
        return engine.FindsHits(ExpandSynonyms(query.substr(0, kMaxTypedQuery), synonymFile));
    };
    return CorrectQuery(queryText, engine.Words(), findsHits);
}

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
        // Cleared first, because the state outlives a search: without a chosen area, or at
        // position 0 or -1, an earlier filter would otherwise still apply.
        state.areaFilter.clear();
        if (input.areaPosition && *input.areaPosition > 0 && hooks.areaFilterOf) {
            state.areaFilter = hooks.areaFilterOf(*input.areaPosition).substr(0, kMaxAreaFilter);
        }
        if (hooks.closeResultWindow) hooks.closeResultWindow();
        code = engine.RunSearch();
        // Typed without umlauts: tried once more as written with them. The
        // spelling that found the hits stays the query, so that the result
        // window names it and the pages highlight it.
        if (code == kSearchOk && state.results.empty()) {
            if (auto spelled = UmlautSpelling(state.queryText)) {
                // The whole state is kept, since the second search overwrites its results. If that
                // search fails or finds nothing, the typed query returns for the message and the
                // corrections; its error code is not reported.
                const SearchState typed = state;
                state.queryText = *spelled;
                state.expandedQuery = ExpandSynonyms(state.queryText, input.synonymFile);
                if (engine.RunSearch() != kSearchOk || state.results.empty()) state = typed;
            }
        }
    }

    // Not a file that is missing: worth trying again with the query as typed.
    if (code != kSearchOk && engine.IndexBusy()) {
        // Tested before the general error below, which would otherwise report the same code as a
        // failure.
        dialogs.ShowMessage(
            {kIndexBusyText, "Hinweis", Buttons::Ok, Icon::Information, Owner::Active});
        return {SearchOutcome::Busy, code, {}};
    }
    if (code != kSearchOk) {
        ShowError(dialogs, SearchErrorText(code));
        return {SearchOutcome::Failed, code, {}};
    }
    if (state.results.empty()) {
        std::vector<std::string> corrections;
        {
            WaitCursor wait(dialogs);
            corrections = CorrectionsOf(state.queryText, engine, input.synonymFile);
        }
        dialogs.ShowMessage({NotFoundText(state.queryText, input.areaPosition.has_value()),
                             "Hinweis", Buttons::Ok, Icon::Information, Owner::Active});
        if (!corrections.empty() && hooks.offerCorrections) {
            if (const std::optional<std::string> chosen = hooks.offerCorrections(corrections)) {
                // The copy keeps area and synonym file. Without the offer hook the inner call
                // cannot recurse again, so the depth ends at two, and its result replaces this
                // one.
                SearchActionInput again = input;
                again.fieldText = *chosen;
                SearchActionHooks once = hooks;
                once.offerCorrections = nullptr;  // a chosen correction is offered no others
                return RunSearchAction(again, engine, dialogs, once);
            }
        }
        return {SearchOutcome::NotFound, code, std::move(corrections)};
    }
    if (hooks.showSearchResults) hooks.showSearchResults();
    return {SearchOutcome::Found, code, {}};
}

}  // namespace tarvik
