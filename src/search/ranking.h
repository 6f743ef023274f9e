// The search proper: evaluates the expanded query, scores and orders the
// documents, keeps those of the search area and reads their titles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ports/dialogs.h"
#include "search/index_format.h"
#include "search/search_state.h"
#include "search/term_lookup.h"

namespace tarvik {

inline constexpr size_t kQueryBufferChars = 140;
inline constexpr size_t kMaxRankedPostings = 5999;

// Whether a document's path line (as read, line end included) lies in the area filter.
bool MatchSearchArea(std::string_view areaFilter, std::string_view pathLine);

// The score of each posting of a document: hit kind + 1, plus 1000 for kind 7, 10 for kind 5.
int PostingScore(Posting posting);

class SearchEngine {
  public:
    // programDir: "" for the working directory, else a folder ending in "/".
    SearchEngine(Dialogs& dialogs, SearchState& state, std::string programDir = "");

    // Runs the search on state.expandedQuery; 0 or an error code. On an error
    // the result table keeps the previous search's hits.
    int RunSearch();

    // Loads the document directory once; false when it cannot be opened.
    bool LoadDocumentOffsets();
    bool DocumentOffsetsLoaded() const { return offsetsLoaded_; }

    SearchState& State() { return state_; }

  private:
    struct ScoreEntry {
        int score;
        int document;
    };
    // Up to this many records are read with pread rather than a mapping.
    static constexpr size_t kDirectReadRecords = 64;
    static constexpr size_t kRecordChunk = 512;

    template <typename Reader>
    std::vector<SearchResult> ReadResults(Reader reader,
                                          const std::vector<ScoreEntry>& entries) const;

    Dialogs& dialogs_;
    SearchState& state_;
    std::string programDir_;
    StopWords stopWords_;
    ReadBuffer lineBuffer_;
    IndexFiles files_;
    bool offsetsLoaded_ = false;
    std::vector<uint32_t> documentOffsets_;
};

}  // namespace tarvik
