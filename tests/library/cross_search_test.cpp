/*
 * Checks that a query put to several works gives for each one what a search of that work alone
 * would give, and that a work which cannot be searched leaves the others unharmed. The tests write
 * two small works to disk, hand them to CrossSearch, call Run and then read State, Answer and
 * Hits. Indexes are read from the folders during the calls, so some tests break a file after the
 * search object exists and expect the next call to notice. The last test drives the same search
 * through the command line tool and compares its printed text.
 */
#include "library/cross_search.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "../search/fixture.h"
#include "fakes/fake_dialogs.h"
#include "search/ranking.h"
#include "search_options.h"
#include "search_tool.h"
#include "searchui/search_action.h"

namespace tarvik {
namespace {

using testing::IndexFixture;

// Two small works: the second has a synonym and a stop word of its own.
struct TwoWorks {
    // The words are spread so that a mix-up of the works shows: Gehörschutz is only in a, Krach
    // only in b, Lärm and und are in both. Index text is Latin-1 here, while the tool at the end
    // takes and prints UTF-8.
    TwoWorks() {
        a.Write("tarvik.ini", "[Werk]\nKennung=eins\nTitel=Eins\n");
        a.Documents({{"a\\laerm.htm", "L\xE4rm, Grenzwerte"},
                     {"a\\schutz.htm", "Geh\xF6rschutz"},
                     {"a\\mehr.htm", "Mehr L\xE4rm"}});
        a.KeyIndex("phon0", {"GEHORSCHUTZ=15", "LARM=E,8,1A", "UND=8"});
        a.KeyIndex("fts", {"LARM=8", "SCHUTZ=10"});
        a.KeyIndex("words", {"Geh\xF6rschutz=1", "L\xE4rm=2", "und=1"}, true);
        b.Write("tarvik.ini", "[Werk]\nKennung=zwei\nTitel=Zwei\n");
        b.Documents({{"b\\krach.htm", "Krach"}, {"b\\laerm.htm", "L\xE4rm und Krach"}});
        b.KeyIndex("phon0", {"KRACH=8,10", "LARM=F", "UND=8"});
        b.KeyIndex("fts", {"KRACH=8"});
        b.KeyIndex("words", {"Krach=2", "l\xE4rm=1", "und=2"}, true);
        b.Write("synonym.dat", "L\xE4rm=Krach\r\n");
        b.Write("SPERRWT.DAT", "und\r\n");
    }
    std::vector<LibraryWork> Works() const {
        return {LibraryWorkOf(a.ProgramDir()), LibraryWorkOf(b.ProgramDir())};
    }
    IndexFixture a, b;
};

// The search of one work alone, as the dialog runs it.
std::vector<SearchResult> SingleSearch(const std::string& programDir, const std::string& query) {
    // The engine is built from dialogs and state, so both are declared before it. The hits are
    // read from state once the action has returned.
    testing::FakeDialogs dialogs;
    SearchState state;
    SearchEngine engine(dialogs, state, programDir);
    SearchActionInput input;
    input.fieldText = query;
    input.synonymFile = programDir + kSynonymFile;
    RunSearchAction(input, engine, dialogs, {});
    return state.results;
}

// Title and section are joined into one string per hit, so comparing two of these lists checks
// both texts and the rank order at once.
std::vector<std::string> Titles(const std::vector<SearchResult>& results) {
    std::vector<std::string> titles;
    for (const SearchResult& r : results) titles.push_back(r.title + "|" + r.section);
    return titles;
}

TEST(CrossSearch, EachWorkAnswersAsItWouldAloneInItsOwnRankOrder) {
    TwoWorks works;
    CrossSearch search(works.Works());
    ASSERT_EQ(search.WorkCount(), 2u);
    EXPECT_EQ(search.Work(0).id, "eins");
    // One search object serves all eight runs, so hits left over from an earlier query or lost
    // between threads would show as a difference from the single search.
    for (const unsigned threads : {1u, 2u}) {
        // The last query joins a word that only the first work has with one that only the second
        // has, so each side of ODER has to find its pages alone.
        for (const char* query : {"L\xE4rm", "Laerm", "und", "Krach ODER Geh\xF6rschutz"}) {
            search.Run(query, 2, threads);
            size_t total = 0;
            for (size_t k = 0; k < 2; ++k) {
                EXPECT_TRUE(search.Answer(k).Answered()) << query;
                EXPECT_EQ(Titles(search.State(k).results),
                          Titles(SingleSearch(search.Work(k).programDir, query)))
                    << query << " in " << search.Work(k).id << ", threads " << threads;
                total += search.State(k).results.size();
            }
            EXPECT_EQ(search.HitCount(), total);
        }
    }
    // The synonym of the second work finds its "Krach" pages, the first has none.
    search.Run("L\xE4rm", 2);
    EXPECT_EQ(search.State(0).results.size(), 2u);
    EXPECT_EQ(search.State(1).results.size(), 2u);
    EXPECT_EQ(search.State(0).expandedQuery, "L\xE4rm");
    EXPECT_EQ(search.State(1).expandedQuery, "(L\xE4rm ODER Krach)");
    // The joint list goes work by work, not by a common rank: with two hits each, entries 0 and 1
    // belong to work 0, and entry 2 starts again at hit 0 of work 1.
    const std::vector<CrossHit> hits = search.Hits();
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[1].work, 0u);
    EXPECT_EQ(hits[1].hit, 1u);
    EXPECT_EQ(hits[2].work, 1u);
    EXPECT_EQ(hits[2].hit, 0u);
    // The stop word is the second work's own: only it tells of it.
    search.Run("und", 2);
    EXPECT_TRUE(search.Answer(0).messages.empty());
    EXPECT_FALSE(search.Answer(1).messages.empty());
}

TEST(CrossSearch, AWorkWithADamagedOrMissingIndexIsNamedAndSkipped) {
    TwoWorks works;
    CrossSearch search(works.Works());
    // Cut short: the directory points past the end of its data.
    works.b.Write("../daten/index/phon0.dat", "KRACH=8\r\n");
    search.Run("L\xE4rm", 2);
    EXPECT_TRUE(search.Answer(0).Answered());
    EXPECT_EQ(search.State(0).results.size(), 2u);
    EXPECT_TRUE(search.Answer(1).damaged);
    EXPECT_NE(search.Answer(1).problem.find("index/phon0.idx"), std::string::npos);
    EXPECT_TRUE(search.State(1).results.empty());
    EXPECT_EQ(search.HitCount(), 2u);

    // A document pointing into the middle of a line.
    TwoWorks again;
    // The second document is said to start at byte 3, inside the first line. The message counts
    // documents from 1, hence Dokument 2.
    again.b.Write("index/dateien.idx", IndexFixture::Directory({0, 3}));
    CrossSearch other(again.Works());
    other.Run("Krach", 2);
    EXPECT_TRUE(other.Answer(1).damaged);
    EXPECT_NE(other.Answer(1).problem.find("Dokument 2"), std::string::npos);

    // The same search object runs again after the file is gone. It has to report the missing
    // directory now, not the damage found by the run before.
    again.b.Remove("index/dateien.idx");
    other.Run("Krach", 2);
    EXPECT_EQ(other.Answer(1).code, kNoDocumentDirectory);
    EXPECT_EQ(other.Answer(1).problem,
              "Fehler 11 aufgetreten: index/dateien.idx fehlt oder ist nicht lesbar");
    EXPECT_TRUE(other.State(1).results.empty());
    EXPECT_TRUE(other.Answer(0).Answered());
}

TEST(CrossSearch, SuggestionsOfAllWorksWithTheirCountsSummed) {
    // Each case pairs the lists of the works with the merged list. Lärm with 3 and 4 gives 7; in
    // the second case 1 + 2 + 1 gives 4, so like spellings within one list are summed too.
    const std::vector<std::pair<std::vector<std::vector<std::string>>, std::vector<std::string>>>
        cases = {
            {{{"Krach\t2", "L\xE4rm\t3"}, {"L\xE4rm\t4", "Luft\t1"}},
             {"Krach\t2", "L\xE4rm\t7", "Luft\t1"}},
            // Spellings ranked alike are one word, the first list's spelling kept.
            {{{"l\xE4rm\t1"}, {"L\xE4rm\t2", "L\xC4RM\t1"}}, {"l\xE4rm\t4"}},
            // A text that is no count stays as the first list has it.
            {{{"Wort\tviel"}, {"Wort\t2"}}, {"Wort\tviel"}},
            {{{}, {"A\t1"}}, {"A\t1"}},
        };
    for (const auto& [lists, merged] : cases) EXPECT_EQ(MergeSuggestions(lists), merged);

    // Never more lines than the list shows.
    std::vector<std::string> many;
    // Counting from 1000 keeps the numbers at four digits, so text order is number order. The 150
    // different words are cut to 102, and W1000, present in both lists, gets 1 + 1 = 2.
    for (int i = 0; i < 150; ++i) many.push_back("W" + std::to_string(1000 + i) + "\t1");
    EXPECT_EQ(MergeSuggestions({many, many}).size(), 102u);
    EXPECT_EQ(MergeSuggestions({many, many})[0], "W1000\t2");

    TwoWorks works;
    CrossSearch search(works.Works());
    // The list runs on from the typed text rather than keeping to words that begin with it: und
    // follows L and stays, while Gehörschutz and Krach sort before it and drop out. Lärm sums 2 +
    // 1, und 1 + 2.
    EXPECT_EQ(search.Suggestions("L"), (std::vector<std::string>{"L\xE4rm\t3", "und\t3"}));
    works.b.Remove("index/words.idx");  // left out, the other still suggests
    EXPECT_EQ(search.Suggestions("L"), (std::vector<std::string>{"L\xE4rm\t2", "und\t1"}));
}

// Runs the tool in this process with temporary files for its two output streams. Returns the exit
// status and the standard output; the error text goes to err unless that is null.
std::pair<int, std::string> Tool(const std::vector<std::string>& args, std::string* err = nullptr) {
    std::FILE* out = std::tmpfile();
    std::FILE* errFile = std::tmpfile();
    const int status = RunSearchTool(args, stdin, out, errFile);
    // The tool leaves the file position at the end of its output, so rewind comes before reading.
    // Closing here also ends the file's use, and each one can be read only once.
    auto slurp = [](std::FILE* f) {
        std::string s;
        std::rewind(f);
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
        std::fclose(f);
        return s;
    };
    std::string errText = slurp(errFile);
    if (err) *err = errText;
    return {status, slurp(out)};
}

TEST(CrossSearchTool, EachLineOfAWorkBeginsWithItsId) {
    TwoWorks works;
    const std::string a = works.a.ProgramDir(), b = works.b.ProgramDir();
    // A hit line holds id, rank, document number, title and section. In the work eins the second
    // hit is document 3. The closing line gives the error code and the number of hits, so "= 0 2"
    // means no error and two hits.
    auto [status, out] = Tool({"--program-dir", a, "--program-dir", b, "l\xC3\xA4rm"});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out,
              "? l\xC3\xA4rm\n"
              "eins\t1\t1\tL\xC3\xA4rm\t Grenzwerte\n"
              "eins\t2\t3\tMehr L\xC3\xA4rm\t\n"
              "eins\t= 0 2\n"
              "zwei\t1\t1\tKrach\t\n"
              "zwei\t2\t2\tL\xC3\xA4rm und Krach\t\n"
              "zwei\t= 0 2\n");

    // The library file: its works, then those given besides it.
    TwoWorks more;
    testing::TempDir dir;
    const std::string library = dir.Path() + "bibliothek";
    ASSERT_TRUE(AddWorkToLibrary(library, LibraryWorkOf(b)).Ok());
    works.b.Remove("index/dateien.idx");
    std::string err;
    // The work from the library file comes before the one given by folder. Standard output carries
    // only the short error, while the error stream adds the folder and the file that failed.
    std::tie(status, out) = Tool({"--library", library, "--program-dir", a, "Krach"}, &err);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out,
              "? Krach\n"
              "zwei\t! Fehler: Fehler 11 aufgetreten\n"
              "zwei\t= 11 0\n"
              "eins\t! Hinweis: Der Suchausdruck 'Krach' wurde nicht gefunden\n"
              "eins\t= 0 0\n");
    EXPECT_NE(err.find("zwei (" + b + ") was skipped: Fehler 11 aufgetreten: index/dateien.idx"),
              std::string::npos);

    // The document directory of zwei is still missing, yet Lärm reaches 3: suggestions come from
    // the word index, which is intact.
    std::tie(status, out) = Tool({"--program-dir", a, "--program-dir", b, "--suggest", "L"});
    EXPECT_EQ(out, "L\xC3\xA4rm\t3\nund\t3\n");
    // The library holds a single work here, and --area is refused all the same, with status 2 and
    // no search.
    std::tie(status, out) = Tool({"--library", library, "--area", "x", "Krach"}, &err);
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("--area applies to the search of one work"), std::string::npos);
}

}  // namespace
}  // namespace tarvik
