// The search proper: evaluates the expanded query, scores and orders the
// documents, keeps those of the search area and reads their titles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ports/dialogs.h"
#include "search/correction.h"
#include "search/index_format.h"
#include "search/scoring.h"
#include "search/search_state.h"
#include "search/term_lookup.h"

namespace tarvik {

inline constexpr size_t kQueryBufferChars = 140;

// Whether a document's path line (as read, line end included) lies in the area filter.
bool MatchSearchArea(std::string_view areaFilter, std::string_view pathLine);

class SearchEngine {
  public:
    // programDir: "" for the working directory, else a folder ending in "/".
    // lockWaitMs: how long a search waits for a build to put its files in place.
    SearchEngine(Dialogs& dialogs, SearchState& state, std::string programDir = "",
                 int lockWaitMs = IndexFiles::kDefaultLockWaitMs);

    // Runs the search on state.expandedQuery; 0 or an error code. On an error
    // the result table keeps the previous search's hits.
    int RunSearch();

    // Whether the expanded query finds a document of the area filter, as
    // RunSearch would, without its messages and without touching the result
    // table or the error code.
    bool FindsHits(std::string_view expandedQuery);

    // The word list of the files the corrections come from, read again when
    // the word file changed.
    const WordList& Words();

    SearchState& State() { return state_; }
    // Looks at the files as a search does first (the set read again when one
    // changed); the fingerprint of the set held then.
    uint64_t RefreshFiles() {
        files_.Refresh();
        return files_.Fingerprint();
    }
    // Whether the last search failed because a build was putting its files in
    // place all the time it waited (its code is then that of the document
    // directory that could not be had).
    bool IndexBusy() const { return files_.Busy(); }
    // The files the last search held, with their sparse indexes.
    const IndexFiles& Files() const { return files_; }

  private:
    // Evaluates and ranks the expanded query; code is 0 or an error code.
    std::vector<ScoredDocument> Evaluate(std::string_view expandedQuery, Dialogs& dialogs,
                                         int& code);
    std::vector<SearchResult> ReadResults(const std::vector<ScoredDocument>& entries,
                                          const std::vector<uint32_t>& offsets,
                                          std::string_view records) const;

    Dialogs& dialogs_;
    SearchState& state_;
    std::string programDir_;
    StopWords stopWords_;
    IndexFiles files_;
    uint64_t filesGeneration_ = 0;  // of the files the stop words belong to
    WordList words_;
};

}  // namespace tarvik
