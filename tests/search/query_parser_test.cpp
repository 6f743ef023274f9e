/*
 * Tests query evaluation from the set operations up to whole queries. A posting packs document and
 * class into one number, document * 8 + class, so 0x1A = 26 is document 3, class 2. The merge
 * tests work on such lists directly, changing the left one in place. The parser tests write a
 * small key index, run a query through Evaluate and mostly compare document numbers only, which
 * Documents extracts.
 */
#include "search/query_parser.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "recording_dialogs.h"
#include "search/query_preparation.h"

namespace tarvik {
namespace {

using testing::IndexFixture;

// AND matches by document, not by value. Documents 2 and 5 occur on both sides and keep the
// postings of both, left ones first, which is why 0x11 follows 0x13; documents 3 and 6 occur on
// one side and drop out.
TEST(SetOperations, MergeAndKeepsBothSidesPerDocument) {
    PostingList left{0x12, 0x13, 0x1A, 0x2A};
    MergeAnd(left, {0x11, 0x2F, 0x32});
    EXPECT_EQ(left, (PostingList{0x12, 0x13, 0x11, 0x2A, 0x2F}));
    PostingList empty;
    MergeAnd(empty, {0x11});
    EXPECT_TRUE(empty.empty());
    PostingList some{0x11};
    MergeAnd(some, {});
    EXPECT_TRUE(some.empty());
}

// 0x12 stands on both sides and comes out once, while 0x11 and 0x12 both stay although they are
// the same document.
TEST(SetOperations, MergeOrUnionByWholeValues) {
    PostingList left{0x12, 0x1A};
    MergeOr(left, {0x11, 0x12, 0x22, 0x2A});
    EXPECT_EQ(left, (PostingList{0x11, 0x12, 0x1A, 0x22, 0x2A}));
    PostingList empty;
    MergeOr(empty, {0x11, 0x19});
    EXPECT_EQ(empty, (PostingList{0x11, 0x19}));
    // An AND result is not ordered within a document.
    PostingList andResult{0x1A, 0x1A};
    MergeOr(andResult, {0x12, 0x22, 0x2A});
    EXPECT_EQ(andResult, (PostingList{0x12, 0x1A, 0x1A, 0x22, 0x2A}));
}

// 0x1B does not remove 0x1A, although both are document 3. A value that is removed goes with all
// its repeats.
TEST(SetOperations, MergeNotRemovesWholeValuesOnly) {
    PostingList left{0x12, 0x1A, 0x22};
    MergeNot(left, {0x12, 0x1B, 0x2A});
    EXPECT_EQ(left, (PostingList{0x1A, 0x22}));
    PostingList dup{0x12, 0x12, 0x13};
    MergeNot(dup, {0x12});
    EXPECT_EQ(dup, (PostingList{0x13}));
    PostingList keep{0x12};
    MergeNot(keep, {});
    EXPECT_EQ(keep, PostingList{0x12});
}

// Both lists name the same 20000 documents, so uncut results would hold 40000 postings. AND stops
// at an odd count, in the middle of a document; OR stops after 11970 documents with two postings
// each, 23940.
TEST(SetOperations, Caps) {
    PostingList a, b;
    for (int d = 1; d <= 20000; ++d) a.push_back(d * 8 + 2), b.push_back(d * 8 + 3);
    PostingList both = a;
    MergeAnd(both, b);
    EXPECT_EQ(both.size(), 23999u);
    PostingList any = a;
    MergeOr(any, b);
    ASSERT_EQ(any.size(), 23940u);
    EXPECT_EQ(any.back(), 11970 * 8 + 3);
}

class ParserTest : public ::testing::Test {
  protected:
    ParserTest() : stopWords(fx.ProgramDir() + "SPERRWT.DAT"), files(fx.ProgramDir()) {
        // d * 8 + class, in hexadecimal.
        fx.KeyIndex("phon0", {"5=38", "KRACH=18,20", "LARM=8,10,18", "NICHT=8",
                              "SCHUTZ=10,19,20,28", "UND=10"});
        fx.KeyIndex("fts", {});
        state.wholeWords = 1;
    }

    // Normalising changes the text in place, so it works on a copy and must come before the parser
    // is built on it.
    PostingList Evaluate(const std::string& query) {
        files.Refresh();
        LookupContext ctx{dialogs, state, stopWords, files};
        std::string buffer = query;
        NormalizeRegulationCodes(buffer);
        QueryParser parser(ctx, buffer);
        return parser.EvaluateQuery();
    }

    // Sorting has to precede std::unique, which drops only neighbouring repeats.
    std::vector<int> Documents(const std::string& query) {
        std::vector<int> docs;
        for (Posting p : Evaluate(query)) {
            if (docs.empty() || docs.back() != DocumentOf(p)) docs.push_back(DocumentOf(p));
        }
        std::sort(docs.begin(), docs.end());
        docs.erase(std::unique(docs.begin(), docs.end()), docs.end());
        return docs;
    }

    // Members are built in this order, and the last two take their paths from fx, so fx must stay
    // in front of them.
    IndexFixture fx;
    testing::RecordingDialogs dialogs;
    SearchState state;
    StopWords stopWords;
    IndexFiles files;
};

TEST_F(ParserTest, LeftToRightWithGroupsAndQuirks) {
    using V = std::vector<int>;
    // Operators have no precedence. "Lärm ODER Krach UND Schutz" first joins {1,2,3} and {3,4},
    // then keeps what is also in {2,3,4,5}: {2,3,4}. Were UND to bind tighter, document 1 would be
    // in the result.
    struct Case {
        const char* query;
        V docs;
    } cases[] = {
        {"L\xE4rm Schutz", {2, 3}},
        {"L\xE4rm UND Schutz", {2, 3}},
        {"L\xE4rm ODER Krach UND Schutz", {2, 3, 4}},
        {"L\xE4rm UND Krach ODER Schutz", {2, 3, 4, 5}},
        {"L\xE4rm UND (Krach ODER Schutz)", {2, 3}},
        {"L\xE4rm UND(Krach ODER Schutz)", {2, 3}},
        {"(L\xE4rm ODER Krach) UND Schutz", {2, 3, 4}},
        {"(L\xE4rm ODER Krach ) UND Schutz", {1, 2, 3, 4}},  // the ")" after a blank ends all
        {"L\xE4rm) Krach", {1, 2, 3}},
        {"(L\xE4rm ODER Krach", {1, 2, 3, 4}},
        {"l\xE4rm oder krach", {1, 2, 3, 4}},
        {"L\xE4rm UND", {2}},    // "UND" at the end is a term
        {"NICHT L\xE4rm", {1}},  // an operand comes first: the term NICHT
        {"\"L\xE4rm Schutz\"", {2, 3}},
        {"L\xE4rm*", {1, 2, 3}},
        {"*L\xE4rm", {1, 2, 3}},
        {"\xA7"
         "5",
         {7}},
        {"L\xE4rm NICHT Schutz", {1, 3}},  // document 3 has SCHUTZ in class 1 only
        {"((L\xE4rm)) Krach", {3}},
        {"(Krach) ODER UND", {2, 3, 4}},
        {"Krach \"\" ODER", {}},  // "ODER" without a blank after it is a term
        {"Krach \"\" ODER L\xE4rm", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Documents(c.query), c.docs) << c.query;
    }
    // A whole-word match of class 0 or 1 comes out two classes higher: 0x10 becomes 0x12 for both
    // words, LARM's 0x18 becomes 0x1A and SCHUTZ's 0x19 becomes 0x1B.
    EXPECT_EQ(Evaluate("L\xE4rm Schutz"), (PostingList{0x12, 0x12, 0x1A, 0x1B}));
}

TEST_F(ParserTest, EmptyTermsTakeEveryKeyUnlessWholeWords) {
    using V = std::vector<int>;
    // With parts of words allowed, the empty term is the start of any key and so yields each
    // document in the index; 6 is absent because no key names it.
    struct Case {
        const char* query;
        V partsOfWords;
    } cases[] = {
        {"L\xE4rm UND ", {1, 2, 3}},
        {"", {1, 2, 3, 4, 5, 7}},
        {"   ", {1, 2, 3, 4, 5, 7}},
        {"\" L\xE4rm", {1, 2, 3}},  // a blank after the quotation mark: an empty term
    };
    for (const Case& c : cases) {
        state.wholeWords = 2;
        EXPECT_EQ(Documents(c.query), c.partsOfWords) << c.query;
        state.wholeWords = 1;  // no key equals the empty key
        EXPECT_EQ(Documents(c.query), V{}) << c.query;
    }
}

}  // namespace
}  // namespace tarvik
