#include "search/correction.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "search/search_key.h"

namespace tarvik {
namespace {

TEST(CorrectionDistance, CommonGermanMistakesCostLess) {
    struct Case {
        const char* typed;
        const char* word;
        int cost;
    };
    const Case cases[] = {
        {"GEFARDUNG", "GEFARDUNG", 0},
        {"GEFARDUNG", "GEFAHRDUNG", 2},                          // missing h
        {"GEFAHRSTOFVERORDNUNG", "GEFAHRSTOFFVERORDNUNG", 2},    // single for double
        {"SICHERHEITBEAUFTRAGTE", "SICHERHEITSBEAUFTRAGTE", 2},  // Fugen-s
        {"KAZE", "KATZE", 2},                                    // tz
        {"BAKEN", "BACKEN", 2},                                  // ck
        {"STADT", "STATT", 2},                                   // dt/tt
        {"FREIHEIT", "FRIEHEIT", 2},                             // ie/ei
        {"LARN", "LARM", 3},                                     // n beside m
        {"LARX", "LARM", 4},                                     // any other letter
        {"LRAM", "LARM", 3},                                     // swapped neighbours
        {"LARMX", "LARM", 4},                                    // extra letter
        {"ARBEIT", "ARBEITEN", 6},                               // e and n at a joint
        {"XYZARBEIT", "ARBEIT", 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CorrectionDistance(c.typed, c.word), c.cost) << c.typed << " / " << c.word;
    }
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

std::vector<std::string> WordsOf(const std::vector<WordCandidate>& candidates) {
    std::vector<std::string> words;
    for (const WordCandidate& c : candidates) words.push_back(c.word);
    return words;
}

TEST(WordList, RanksByCostThenDocumentsAndFindsInflectedForms) {
    WordList list;
    list.Read(Lines({"Brandschutzhelfer=4", "Gef\xE4hrdung=12", "Gef\xE4hrdungsbeurteilung=9",
                     "Herm=9", "Larm=1", "L\xE4rm=40", "Laerm=2",
                     "Stra\xDF"
                     "e=3",
                     "Strasse=5", "Sicherheitsbeauftragte=2", "Term=3"}) +
              "Zuletzt=7");      // a last line without its end is not read
    EXPECT_EQ(list.Size(), 9u);  // Lärm and Larm, Straße and Strasse share their keys

    EXPECT_EQ(WordsOf(list.Candidates("Gef\xE4rdungsbeurteilung", 6)),
              std::vector<std::string>{"Gef\xE4hrdungsbeurteilung"});
    // Lärm (40 documents) speaks for the key LARM; Herm and Term cost one
    // replacement of a first letter each, and Herm is in more documents;
    // Laerm one more letter.
    const auto larm = list.Candidates("Lerm", 6);
    ASSERT_EQ(WordsOf(larm), (std::vector<std::string>{"L\xE4rm", "Herm", "Term", "Laerm"}));
    EXPECT_EQ(larm[0].documents, 40);
    EXPECT_EQ(larm[0].cost, 2);
    EXPECT_EQ(larm[1].cost, 3);
    EXPECT_EQ(larm[3].cost, 4);
    EXPECT_EQ(WordsOf(list.Candidates("Stra\xDFn", 6)), std::vector<std::string>{"Strasse"});
    // Inflected forms find their base by its stem.
    EXPECT_EQ(WordsOf(list.Candidates("Brandschutzhelfern", 6)),
              std::vector<std::string>{"Brandschutzhelfer"});
    EXPECT_EQ(WordsOf(list.Candidates("Sicherheitsbeauftragter", 6)),
              std::vector<std::string>{"Sicherheitsbeauftragte"});
    // Three mistakes in a long word; nothing for short or far terms.
    EXPECT_EQ(WordsOf(list.Candidates("Gefadrungsbeurtxilung", 6)),
              std::vector<std::string>{"Gef\xE4hrdungsbeurteilung"});
    EXPECT_TRUE(list.Candidates("Lx", 6).empty());
    EXPECT_TRUE(list.Candidates("Zuletzt", 6).empty());
    EXPECT_TRUE(list.Candidates("Qwertzuiop", 6).empty());
}

// The walk along the sorted keys prunes what cannot come within the budget:
// it must find every word a comparison with each word finds.
TEST(WordList, TheWalkFindsWhatComparingEveryWordFinds) {
    std::vector<std::string> words;
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    // No letters the search key rewrites (ss, fff, ph, qu, ou): each word
    // keeps its own key.
    const char* letters = "aeinrctlhmdgkubfz";
    std::set<std::string> keys;
    while (words.size() < 3000) {
        std::string w;
        const size_t length = 4 + next() % 9;
        for (size_t i = 0; i < length; ++i) w += letters[(next() >> 8) % 17];
        if (w.find("fff") != std::string::npos || !keys.insert(CorrectionForm(w)).second) continue;
        words.push_back(w + "=1");
    }
    WordList list;
    list.Read(Lines(words));
    for (int q = 0; q < 60; ++q) {
        std::string typed = words[(next() >> 4) % words.size()];
        typed = typed.substr(0, typed.find('='));
        typed[(next() >> 4) % typed.size()] = 'x';
        if (q % 3 == 0) typed.insert((next() >> 4) % typed.size(), "q");
        const std::string key = CorrectionForm(typed);
        // Every budget runs when more words are asked for than there are.
        const auto found = list.Candidates(typed, 100000);
        std::set<std::string> foundKeys;
        for (const WordCandidate& c : found) foundKeys.insert(CorrectionForm(c.word));
        const int budget = key.size() <= 3 ? 4 : key.size() <= 4 ? 6 : key.size() < 12 ? 8 : 12;
        for (const std::string& k : keys) {
            const int d = CorrectionDistance(key, k);
            if (d > 0 && d <= budget) {
                EXPECT_TRUE(foundKeys.count(k)) << typed << " misses " << k;
            }
        }
        for (const WordCandidate& c : found) {
            EXPECT_LE(c.cost, CorrectionDistance(key, CorrectionForm(c.word))) << c.word;
        }
    }
}

TEST(CorrectQuery, ReplacesOnlyTheUnfoundTermsAndKeepsTheOperators) {
    WordList list;
    list.Read(Lines({"Gef\xE4hrdung=12", "Herm=9", "L\xE4rm=40", "Schutz=5", "Term=3"}));
    std::set<std::string> findable = {"L\xE4rm",
                                      "Schutz",
                                      "Gef\xE4hrdung",
                                      "\"L\xE4rm\"",
                                      "\"Term\"",
                                      "(L\xE4rm ODER Gef\xE4hrdung) UND Schutz",
                                      "Term ODER Gef\xE4hrdung UND Schutz"};
    std::vector<std::string> asked;
    auto findsHits = [&](const std::string& q) {
        asked.push_back(q);
        return findable.count(q) > 0;
    };
    // Lärm is offered before Term (closer), and only what finds hits.
    EXPECT_EQ(CorrectQuery("\"Lerm\"", list, findsHits),
              (std::vector<std::string>{"\"L\xE4rm\"", "\"Term\""}));
    EXPECT_EQ(CorrectQuery("(Lerm ODER Gefardung) UND Schutz", list, findsHits),
              std::vector<std::string>{"(L\xE4rm ODER Gef\xE4hrdung) UND Schutz"});
    // Lärm with Gefährdung does not find hits; Term with it does.
    EXPECT_EQ(CorrectQuery("Lerm ODER Gefardung UND Schutz", list, findsHits),
              std::vector<std::string>{"Term ODER Gef\xE4hrdung UND Schutz"});
    // Terms that find hits, operators, codes and short words are never replaced.
    asked.clear();
    EXPECT_TRUE(CorrectQuery("L\xE4rm UND Schutz", list, findsHits).empty());
    EXPECT_EQ(asked, (std::vector<std::string>{"L\xE4rm", "Schutz"}));
    EXPECT_TRUE(CorrectQuery("BGV A1 Lx", list, findsHits).empty());
}

TEST(CorrectQuery, BesideOtherTermsACommonWordBeatsARareOneACheapEditCloser) {
    // Staul is a neighbouring key away from Stauo, Staub a plain edit.
    WordList list;
    list.Read(Lines({"Staub=6783", "Staul=11", "Verordnung=50"}));
    const std::set<std::string> findable = {"Verordnung",
                                            "Staub",
                                            "Staul",
                                            "Verordnung Staub",
                                            "Verordnung Staul",
                                            "Staub UND Verordnung",
                                            "Staul UND Verordnung"};
    auto findsHits = [&](const std::string& q) { return findable.count(q) > 0; };
    const struct {
        const char* typed;
        std::vector<std::string> offers;
    } cases[] = {
        {"Stauo", {"Staul", "Staub"}},
        {"Verordnung Stauo", {"Verordnung Staub", "Verordnung Staul"}},
        {"Stauo UND Verordnung", {"Staub UND Verordnung", "Staul UND Verordnung"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CorrectQuery(c.typed, list, findsHits), c.offers) << c.typed;
    }
}

}  // namespace
}  // namespace tarvik
