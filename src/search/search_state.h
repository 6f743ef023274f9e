// The search state of a run and the shared types of the search engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/index_format.h"
#include "work/settings.h"

namespace tarvik {

// document number * 8 + hit kind.
using Posting = int32_t;
// Postings in order; the ending 0 of the stored form is implied.
using PostingList = std::vector<Posting>;

inline int DocumentOf(Posting p) {
    return p / kHitKindsPerDocument;
}
inline int HitKindOf(Posting p) {
    return p % kHitKindsPerDocument;
}

struct SearchResult {
    std::string title;    // Windows-1252
    std::string section;  // Windows-1252, empty when the title line has no separator
    int documentNumber = 0;
};

inline constexpr size_t kMaxQueryText = 255;
inline constexpr size_t kMaxTypedQuery = 79;
inline constexpr size_t kMaxAreaFilter = kSearchAreaFilterMax;

// Process-wide for a run, never saved.
struct SearchState {
    std::string queryText;              // as last entered
    std::string expandedQuery;          // after synonym expansion
    int wholeWords = 2;                 // 1 whole words only, 2 also parts of words
    std::string areaFilter;             // empty: no restriction
    int errorCode = 0;                  // of the running search
    std::vector<SearchResult> results;  // in rank order; the count is its size
    size_t currentHit = 0;
};

}  // namespace tarvik
