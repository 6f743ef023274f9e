/*
 * Checks how postings turn into a ranked list. The hit kind of a posting gives its points, and
 * neighbouring postings of the same document add up to one score. Results are sorted by score,
 * highest first, with equal scores in descending document order.
 */
#include "search/scoring.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

// Packs both numbers as the index does. kind must stay between 0 and 7, or it spills into the next
// document: P(1, 8) would equal P(2, 0).
Posting P(int document, int kind) {
    return document * kHitKindsPerDocument + kind;
}

TEST(Scoring, PointsPerHitKind) {
    // Kinds 0 to 6 add up to 1 + 2 + 3 + 4 + 5 + 16 + 7 = 38, far below the 1008 of kind 7.
    const int points[] = {1, 2, 3, 4, 5, 16, 7, 1008};
    for (int kind = 0; kind < 8; ++kind) EXPECT_EQ(PostingScore(P(7, kind)), points[kind]);
}

// Callers must keep postings grouped by document: in the order 4, 6, 4, document 4 is listed twice
// with 2 points each instead of once with 4.
TEST(Scoring, RankPostings) {
    struct Case {
        const char* what;
        PostingList postings;
        std::vector<ScoredDocument> expected;  // {score, document}
    } cases[] = {
        {"no hits", {}, {}},
        {"a document's postings add up", {P(3, 2), P(3, 5)}, {{19, 3}}},
        {"equal scores: the higher number first",
         {P(1, 2), P(3, 2), P(4, 2)},
         {{3, 4}, {3, 3}, {3, 1}}},
        {"higher score first, whatever the number",
         {P(1, 0), P(2, 3), P(2, 0), P(9, 1)},
         {{5, 2}, {2, 9}, {1, 1}}},
        {"a title hit outweighs every other kind together",
         {P(2, 7), P(5, 0), P(5, 1), P(5, 2), P(5, 3), P(5, 4), P(5, 5), P(5, 6)},
         {{1008, 2}, {38, 5}}},
        {"each run of a document counts on its own",
         {P(4, 1), P(6, 0), P(4, 1)},
         {{2, 4}, {2, 4}, {1, 6}}},
        {"document 0 is ranked like any other", {P(0, 4), P(1, 0)}, {{5, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        const std::vector<ScoredDocument> ranked = RankPostings(c.postings);
        ASSERT_EQ(ranked.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < ranked.size(); ++i) {
            EXPECT_EQ(ranked[i].score, c.expected[i].score) << c.what << " #" << i;
            EXPECT_EQ(ranked[i].document, c.expected[i].document) << c.what << " #" << i;
        }
    }
}

// Postings past the cut count for nothing, not even when they would lead.
TEST(Scoring, OnlyTheFirstPostingsAreRanked) {
    PostingList postings;
    for (size_t i = 0; i < kMaxRankedPostings; ++i) postings.push_back(P(1, 0));
    // If they counted, these two would add 1008 points to document 1 and a second entry to the
    // list.
    postings.push_back(P(1, 7));
    postings.push_back(P(2, 7));
    const std::vector<ScoredDocument> ranked = RankPostings(postings);
    ASSERT_EQ(ranked.size(), 1u);
    EXPECT_EQ(ranked[0].score, static_cast<int>(kMaxRankedPostings));
    EXPECT_EQ(ranked[0].document, 1);
}

}  // namespace
}  // namespace tarvik
