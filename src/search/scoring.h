// How the hits of a search are scored and ordered, from the posting list the
// query leaves alone: no files, no state.
#pragma once

#include <cstddef>
#include <vector>

#include "search/search_state.h"

namespace tarvik {

inline constexpr size_t kMaxRankedPostings = 5999;

// The score of each posting of a document: hit kind + 1, plus 1000 for kind 7, 10 for kind 5.
int PostingScore(Posting posting);

struct ScoredDocument {
    int score = 0;
    int document = 0;
    bool operator==(const ScoredDocument&) const = default;
};

// One entry for each run of postings of one document among the first
// kMaxRankedPostings, scored by the sum of its postings; the highest score
// first, equal scores by the higher document number first.
std::vector<ScoredDocument> RankPostings(const PostingList& postings);

}  // namespace tarvik
