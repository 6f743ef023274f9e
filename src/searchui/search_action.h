// The search as the search dialog starts it: the query text from the field,
// synonym expansion, the area filter of the chosen area, the search itself
// under the wait cursor, and its messages. The command-line search runs the
// same function, so both report alike.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ports/dialogs.h"
#include "search/ranking.h"
#include "search/search_state.h"

namespace tarvik {

enum class SearchOutcome {
    Failed,    // an error code was reported; the dialog closes
    NotFound,  // the not-found message was shown; the dialog stays
    Busy,      // the index is being rebuilt, as a note said; the dialog stays
    Found,     // the hits were handed to the result window; the dialog closes
};

struct SearchActionInput {
    std::string fieldText;  // Windows-1252, as typed
    // The position chosen in "Suchen in:" (-1 for none) when search areas are
    // configured; nothing without them.
    std::optional<int> areaPosition;
    std::string synonymFile = kSynonymFile;
};

struct SearchActionHooks {
    // The filter of the area at a list position greater than 0.
    std::function<std::string(int position)> areaFilterOf;
    std::function<void()> closeResultWindow;
    std::function<void()> showSearchResults;
    // After the not-found message: offers the corrections (best first) and
    // gives the one the reader chose to search, or nothing.
    std::function<std::optional<std::string>(const std::vector<std::string>& corrections)>
        offerCorrections;
};

struct SearchActionResult {
    SearchOutcome outcome;
    int code;  // of the search: 0 or an error code
    // For a search without hits: the corrected queries that find some, best first.
    std::vector<std::string> corrections;
};

// Carries out the search action on engine.State(): query text, expanded query
// and area filter are set, the result table replaced.
SearchActionResult RunSearchAction(const SearchActionInput& input, SearchEngine& engine,
                                   Dialogs& dialogs, const SearchActionHooks& hooks);

// The query as it would be written with umlauts: "ae", "oe", "ue" become
// "ä", "ö", "ü" (not the "ue" of "au", "eu", "qu"); nothing when that would
// look up no other key. "ss" needs no such spelling: its key is that of "ß".
std::optional<std::string> UmlautSpelling(const std::string& query);

// The corrections of a query text that found nothing, best first: each one
// finds hits when searched as the search action searches it (synonyms, the
// area filter of the state). The search state is left as it was.
std::vector<std::string> CorrectionsOf(const std::string& queryText, SearchEngine& engine,
                                       const std::string& synonymFile);

// The texts of the search's messages.
std::string SearchErrorText(int code);
// Caption "Hinweis": a build held the index all the time the search waited.
inline constexpr const char* kIndexBusyText =
    "Der Suchindex wird gerade neu erstellt. Bitte starten Sie die Suche in einigen "
    "Sekunden noch einmal.";
std::string NotFoundText(const std::string& queryText, bool areasConfigured);

}  // namespace tarvik
