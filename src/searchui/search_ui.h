// The search as the program offers it: the search state of the run, the
// dialog, the hits and the result window, and the page commands that reach them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ports/dialogs.h"
#include "search/ranking.h"
#include "search/search_state.h"
#include "searchui/result_window.h"
#include "searchui/search_dialog.h"

namespace tarvik {

struct SearchUiPaths {
    std::string programIniPath;
    std::string userIniPath;
    std::string programDir;  // "" for the working directory, else ending in "/"
};

class SearchUi {
  public:
    // indexLockWaitMs: how long a search waits for a build to put its files in place.
    SearchUi(Dialogs& dialogs, SearchDialogRunner& dialogRunner, ResultWindowPort& resultPort,
             SearchUiPaths paths, std::function<void(const std::string&)> navigateContent,
             std::function<std::string()> contentRoot,
             int indexLockWaitMs = IndexFiles::kDefaultLockWaitMs);

    // Reads the search areas and runs the dialog modally.
    void OpenSearchDialog();
    // The query text becomes text and the dialog starts the search at once.
    void StartSearchWithText(const std::string& text);

    SearchState& State() { return state_; }
    SearchDialogState& DialogState() { return dialogState_; }
    SearchEngine& Engine() { return engine_; }
    HitNavigator& Hits() { return hits_; }
    Dialogs& DialogsPort() { return dialogs_; }
    const SearchUiPaths& Paths() const { return paths_; }

    // The search across the works of the library, offered in the dialog while
    // set (the library holds more than one work): the typed text (Windows-1252)
    // and the whole-words setting.
    using SearchAllWorks = std::function<void(const std::string& fieldText, int wholeWords)>;
    void SetSearchAllWorks(SearchAllWorks search) { searchAllWorks_ = std::move(search); }
    const SearchAllWorks& AllWorks() const { return searchAllWorks_; }
    // The suggestion list of every work, counts summed, while that choice is made.
    using SuggestAllWorks = std::function<std::vector<std::string>(const std::string& prefix)>;
    void SetSuggestAllWorks(SuggestAllWorks suggest) { suggestAllWorks_ = std::move(suggest); }
    const SuggestAllWorks& AllWorksSuggestions() const { return suggestAllWorks_; }

  private:
    Dialogs& dialogs_;
    SearchDialogRunner& dialogRunner_;
    SearchUiPaths paths_;
    SearchState state_;
    SearchDialogState dialogState_;
    SearchEngine engine_;
    HitNavigator hits_;
    SearchAllWorks searchAllWorks_;
    SuggestAllWorks suggestAllWorks_;
};

}  // namespace tarvik
