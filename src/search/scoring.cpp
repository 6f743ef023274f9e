/*
 * Turns a posting list into documents ordered by score. RankPostings sums PostingScore over each
 * run of one document, so the list must be grouped by document, while order inside a run does not
 * matter and duplicates count again.
 */
#include "search/scoring.h"

#include <algorithm>

namespace tarvik {

int PostingScore(Posting posting) {
    const int kind = HitKindOf(posting);
    int score = kind + 1;
    if (kind == kHitPhon0EqualHeading) score += 1000;
    if (kind == kHitPhon0LongerHeading) score += 10;
    return score;
}

std::vector<ScoredDocument> RankPostings(const PostingList& postings) {
    const size_t count = std::min(postings.size(), kMaxRankedPostings);
    std::vector<ScoredDocument> ranked;
    // {41, 43, 50} gives document 5 the score 2 + 4 = 6 and document 6 the score 3.
    for (size_t i = 0; i < count;) {
        const int d = DocumentOf(postings[i]);
        int score = 0;
        for (; i < count && DocumentOf(postings[i]) == d; ++i) score += PostingScore(postings[i]);
        ranked.push_back({score, d});
    }
    std::sort(ranked.begin(), ranked.end(), [](const ScoredDocument& a, const ScoredDocument& b) {
        return a.score != b.score ? a.score > b.score : a.document > b.document;
    });
    return ranked;
}

}  // namespace tarvik
