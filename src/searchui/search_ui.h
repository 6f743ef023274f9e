// The search as the program offers it: the search state of the run, the
// dialog, the hits and the result window, and the page commands that reach them.
#pragma once

#include <functional>
#include <string>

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

  private:
    Dialogs& dialogs_;
    SearchDialogRunner& dialogRunner_;
    SearchUiPaths paths_;
    SearchState state_;
    SearchDialogState dialogState_;
    SearchEngine engine_;
    HitNavigator hits_;
};

}  // namespace tarvik
