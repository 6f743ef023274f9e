// Every key a query can produce for the words of the pages is found by the
// term lookup on the files the builder wrote.
#include <gtest/gtest.h>

#include <set>

#include "index_builder.h"
#include "index_test_util.h"
#include "search/query_preparation.h"
#include "search/term_lookup.h"
#include "word_splitter.h"

namespace tarvik::index {
namespace {

using test::TempWork;
namespace fs = std::filesystem;

// Builds a real index from three small pages for each test and looks terms up in it. The pages go
// in as documents 1, 2 and 3 in the order of the array, and the expected sets below use these
// numbers. texts_ keeps the extracted text of each page, so that a test can split the same text
// the builder got.
class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* pages[] = {
            "<title>L&auml;rm, Grenzwerte</title><h1>L&auml;rmschutz</h1><p>Nach BGV A1 und &sect; "
            "5 "
            "ArbSchG gilt die L&auml;rm- und Vibrations-Arbeitsschutzverordnung. Stra&szlig;e, "
            "Philosophie, Schifffahrt, Quelle, Caf&eacute;, H&yuml;brid, z.B. 85 dB(A), 1,5 m.</p>",
            "<title>Gefahrstoffe - &Uuml;bersicht</title><p>Die VBG 100 und bgi 504 regeln "
            "Vorsorge. &Auml;rger mit &Ouml;l &uuml;ber der Strasse. Gefahrstoffverordnung.</p>",
            "<title>Ohne</title><p><b>Schutzbrille</b> tragen! Pr&auml;vention &amp; "
            "Gesundheitsschutz: &sect; 12a.</p>",
        };
        IndexBuilder builder;
        int n = 0;
        for (const char* html : pages) {
            const std::string path = "kap\\s" + std::to_string(++n) + ".htm";
            builder.AddPage(path, ExtractPageText(html), "");
            texts_.push_back(ExtractPageText(html).text);
        }
        fs::create_directories(work_.ProgramDir() + "index");
        fs::create_directories(work_.Daten("index"));
        std::string error;
        ASSERT_TRUE(builder.Write(IndexPaths::ForProgramDir(work_.ProgramDir()), error)) << error;
    }

    // The documents a query term finds, as the search would prepare it.
    std::set<int> Find(std::string query, int wholeWords) {
        // The query comes by value because this rewrites it in place: "BGV A1" turns into the
        // single term under which the index holds the code.
        NormalizeRegulationCodes(query);
        SearchState state;
        state.wholeWords = wholeWords;
        StopWords stopWords(work_.ProgramDir() + "SPERRWT.DAT");
        // files_ was constructed before SetUp wrote the index, so it is refreshed ahead of the
        // lookup.
        files_.Refresh();
        LookupContext context{dialogs_, state, stopWords, files_};
        PostingList list;
        // A term without a hit, such as "KWELLE", also has to end as Done with error code 0; only
        // its list stays empty.
        EXPECT_EQ(LookupTerm(context, query, list), LookupStatus::Done);
        EXPECT_EQ(state.errorCode, 0);
        std::set<int> documents;
        // A word in both the title and the text has a posting for each of the two classes; the set
        // counts its document once.
        for (Posting p : list) documents.insert(DocumentOf(p));
        return documents;
    }

    // work_ has to stay above files_: members are initialised in the order of their declaration,
    // and files_ takes its folder from work_.
    TempWork work_;
    test::SilentDialogs dialogs_;
    std::vector<std::string> texts_;
    IndexFiles files_{work_.ProgramDir()};
};

TEST_F(EndToEnd, EveryWordOfThePagesIsFoundAsAWholeWord) {
    // Each word as it stands in a page, typed as a query, finds its page.
    for (size_t d = 0; d < texts_.size(); ++d) {
        std::string text = texts_[d];
        // Codes are joined before the split; otherwise "BGV" and "A1" would be tried as two words.
        NormalizeRegulationCodes(text);
        SplitWords(text, [&](std::string_view word, uint8_t) {
            EXPECT_EQ(Find(std::string(word), 1).count(static_cast<int>(d + 1)), 1u) << word;
        });
    }
}

TEST_F(EndToEnd, QueriesAsTypedFindTheirPages) {
    struct Case {
        const char* query;
        int wholeWords;
        std::set<int> documents;
    } cases[] = {
        {"BGV A1", 1, {1}},
        {"bgv a1", 1, {1}},
        {"\xA7 5", 1, {1}},
        {"\xA7 12a", 1, {3}},
        {"VBG 100", 1, {2}},
        {"BGI 504", 1, {2}},
        {"Strasse", 1, {1, 2}},
        {"stra\xDF"
         "e",
         1,
         {1, 2}},
        {"Filosofie", 1, {1}},
        {"Schiffahrt", 1, {1}},
        {"KWELLE", 1, {}},
        {"Quelle", 1, {1}},
        {"cafe", 1, {}},
        {"caf\xE8", 1, {1}},  // é and è rank alike
        {"L\xC4RM", 1, {1}},
        {"Vibrations-Arbeitsschutzverordnung", 1, {1}},
        {"arbeitsschutzverordnung", 1, {1}},
        {"\xFC"
         "bersicht",
         1,
         {2}},
        {"aerger", 1, {}},
        {"\xE4rger", 1, {2}},
        // Parts of words: phon0 beginnings and fts suffixes.
        {"schutz", 2, {1, 3}},
        {"verordnung", 2, {1, 2}},
        {"l\xE4rm", 2, {1}},
        {"gefahr", 2, {2}},
        {"sch", 2, {1, 3}},
        {"BGV", 2, {1}},
        {"schutz", 1, {}},
    };
    // With 2 in wholeWords, "schutz" finds page 3 by the beginning of Schutzbrille and page 1 by
    // the end of Lärmschutz; with 1 it finds nothing, since no page has the word alone.
    for (const Case& c : cases) EXPECT_EQ(Find(c.query, c.wholeWords), c.documents) << c.query;
}

TEST_F(EndToEnd, SuggestionCountsAreTheWholeWordHits) {
    bool crlf;
    const auto lines = test::CrlfLines(work_.Read("daten/index/words.dat"), crlf);
    // Without this an empty file would pass, as the loop would have nothing to compare.
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        const size_t eq = line.text.find('=');
        const std::string word = line.text.substr(0, eq);
        EXPECT_EQ(std::to_string(Find(word, 1).size()), line.text.substr(eq + 1)) << word;
    }
}

}  // namespace
}  // namespace tarvik::index
