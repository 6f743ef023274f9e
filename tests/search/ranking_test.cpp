/*
 * Tests the way from an expanded query to a ranked result list, along with the area filter and the
 * synonym expansion that stand beside it. A search takes its query, area filter and word mode from
 * SearchState, reads the key index and the document files, and leaves its hits in state.results;
 * its return value is 0 or an error code. Tests therefore set the state first, call RunSearch and
 * then read the state. Several rewrite or remove index files between two searches of one engine,
 * which must notice the change.
 */
#include "search/ranking.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "recording_dialogs.h"
#include "search/query_preparation.h"

namespace tarvik {
namespace {

using testing::IndexFixture;

// A ";" closes a folder name, which must then be followed in the path by a backslash or the path's
// end; "*" accepts whatever follows. A last name with neither matches nothing, which is why
// "kapitel1" fails even on its own folder. A first name that fits only in part, as "kap" does,
// must not keep the next one from being tried.
TEST(SearchArea, Patterns) {
    struct Case {
        const char* filter;
        const char* path;
        bool match;
    } cases[] = {
        {"", "irgendwo\\seite.htm\r\n", true},
        {"kapitel1;", "kapitel1\\seite.htm\r\n", true},
        {"kapitel1;", "kapitel10\\seite.htm\r\n", false},
        {"kapitel1;", "kapitel1.htm\r\n", false},
        {"Kapitel1;", "kapitel1\\seite.htm\r\n", true},
        {"kapitel1*", "kapitel10\\seite.htm\r\n", true},
        {"kapitel1*", "kapitel1.htm\r\n", true},
        {"kapitel1", "kapitel1\\seite.htm\r\n", false},
        {"a;kapitel2;", "kapitel2\\x.htm\r\n", true},
        {"kap;kapitel2;", "kapitel2\\x.htm\r\n", true},
        {"xyz;kapitel2", "kapitel2\\x.htm\r\n", false},
        {"kapitel1;", "kapitel1", true},
        {"\xC4rger;", "\xE4rger\\x.htm\r\n", false},  // umlauts must agree exactly
        {"a\\b;", "A\\B\\c.htm\r\n", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchSearchArea(c.filter, c.path), c.match) << c.filter << " / " << c.path;
    }
}

class RankingTest : public ::testing::Test {
  protected:
    // The engine is built before the body writes the index, so it has to find the files when it
    // searches. Documents are numbered from 1 in the order listed here: kapitel10\c.htm is
    // document 3.
    RankingTest() : engine(dialogs, state, fx.ProgramDir()) {
        fx.Documents({{"kapitel1\\a.htm", "L\xE4rm, Grenzwerte"},
                      {"kapitel1\\b.htm", "Schutz - Geh\xF6r"},
                      {"kapitel10\\c.htm", "Ohne Abschnitt"},
                      {"kapitel2\\d.htm", "Vierte"},
                      {"kapitel2\\e.htm", "F\xFCnfte"},
                      {"kapitel2\\f.htm", "Sechste"},
                      {"kapitel2\\g.htm", "Siebte"},
                      {"kapitel2\\h.htm", "Achte"},
                      {"kapitel2\\i.htm", "Neunte"}});
        // Documents 1, 3, 4 exact class 0; 7 has kinds 2 and 5 (19), 9 kind 3 (4).
        fx.KeyIndex("phon0", {"LARM=8,18,20", "LARMPEGEL=3D", "LARMX=38", "PEGEL=49,38"});
        fx.KeyIndex("fts", {});
    }

    // Sets the expanded query directly, so no synonyms come into play.
    int Search(const std::string& query) {
        state.expandedQuery = query;
        return engine.RunSearch();
    }

    std::vector<int> Documents() const {
        std::vector<int> d;
        for (const SearchResult& r : state.results) d.push_back(r.documentNumber);
        return d;
    }

    IndexFixture fx;
    testing::RecordingDialogs dialogs;
    SearchState state;
    // The engine works on the dialogs and the state above and must stay declared after them.
    SearchEngine engine;
};

TEST_F(RankingTest, ScoresAndTieOrder) {
    state.wholeWords = 1;
    ASSERT_EQ(Search("l\xE4rm"), 0);
    ASSERT_EQ(Documents(), (std::vector<int>{4, 3, 1}));  // 3 points each: highest number first
    // The title line is split at its first comma, and the blank after the comma stays with the
    // section. A line without a comma is all title.
    EXPECT_EQ(state.results[2].title, "L\xE4rm");
    EXPECT_EQ(state.results[2].section, " Grenzwerte");
    EXPECT_EQ(state.results[0].section, "");

    // Now keys that merely begin with the term count too, and the points of a document's kinds add
    // up.
    state.wholeWords = 2;
    // LARM: 1,3,4 kind 2 (3); 7 kind 1 from LARMX (2) + kind 5 from LARMPEGEL 0x3D (16) = 18.
    ASSERT_EQ(Search("larm"), 0);
    EXPECT_EQ(Documents(), (std::vector<int>{7, 4, 3, 1}));
    // Document 7 with kinds 2 and 5 (3 + 16) before document 9 with kind 3 (4).
    ASSERT_EQ(Search("pegel ODER larmpegel"), 0);
    EXPECT_EQ(Documents(), (std::vector<int>{7, 9}));
}

TEST_F(RankingTest, AreaFilterDropsAfterRanking) {
    // The word mode stays at its default, so document 7 is a hit as well and it is the filter that
    // drops it. A filter that leaves nothing still returns 0, with an empty list.
    state.areaFilter = "kapitel1;";
    ASSERT_EQ(Search("larm"), 0);
    EXPECT_EQ(Documents(), (std::vector<int>{1}));
    state.areaFilter = "kapitel1*";
    ASSERT_EQ(Search("larm"), 0);
    EXPECT_EQ(Documents(), (std::vector<int>{3, 1}));
    state.areaFilter = "kapitel1";
    ASSERT_EQ(Search("larm"), 0);
    EXPECT_TRUE(state.results.empty());
}

TEST_F(RankingTest, ErrorCodesKeepThePreviousResults) {
    // The files stay missing from step to step, so the codes also show the order of the checks: 13
    // comes although dateien.dat is still gone, and 12 comes before both. The failing searches use
    // another word, so that old results cannot be mistaken for new ones.
    ASSERT_EQ(Search("larm"), 0);
    const std::vector<int> before = Documents();
    fx.Remove("index/dateien.dat");
    EXPECT_EQ(Search("pegel"), 10);
    EXPECT_EQ(Documents(), before);
    fx.Remove("../daten/index/phon0.dat");
    EXPECT_EQ(Search("pegel"), 13);
    fx.Remove("index/phon0.idx");
    EXPECT_EQ(Search("pegel"), 12);
    EXPECT_EQ(Documents(), before);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RankingTest, MissingDirectoryGivesElevenUntilItAppears) {
    fx.Remove("index/dateien.idx");
    EXPECT_EQ(Search("larm"), 11);
    // Asked twice because the failed read must not be remembered as an empty directory. The same
    // engine then recovers as soon as the file exists.
    EXPECT_EQ(Search("larm"), 11);
    fx.Documents({{"a.htm", "Eins"}, {"b.htm", "Zwei"}});
    EXPECT_EQ(Search("l\xE4rm"), 0);
    // Documents beyond the directory read the record at offset 0.
    ASSERT_EQ(state.results.size(), 4u);
    EXPECT_EQ(state.results[0].title, "Eins");
    EXPECT_EQ(state.results[0].documentNumber, 7);
}

TEST_F(RankingTest, LaterSearchesSeeReplacedAndRewrittenIndexFiles) {
    state.wholeWords = 1;
    ASSERT_EQ(Search("pegel"), 0);
    // Document 9 leads with 4 points for kind 3, against 3 points for document 7's kind 2.
    EXPECT_EQ(Documents(), (std::vector<int>{9, 7}));
    // Put in place by renaming, as the index builder does.
    fx.Write("../daten/index/phon0.new", "LARM=8\r\nPEGEL=10\r\n");
    std::filesystem::rename(fx.ProgramDir() + "../daten/index/phon0.new",
                            fx.ProgramDir() + "../daten/index/phon0.dat");
    // No bucket holds a usable offset here, yet the word must still be found.
    fx.Write("index/phon0.idx", IndexFixture::Directory(std::vector<int32_t>(kBucketCount, -1)));
    ASSERT_EQ(Search("pegel"), 0);
    EXPECT_EQ(Documents(), (std::vector<int>{2}));
    // Rewritten in place: the same file, new content.
    fx.Write("../daten/index/phon0.dat", "LARM=8\r\nPEGEL=18\r\n");
    // Only 10 became 18, so the file is as long as before and its size does not give the change
    // away. 0x18 = 24 is document 3.
    ASSERT_EQ(Search("pegel"), 0);
    EXPECT_EQ(Documents(), (std::vector<int>{3}));
}

// A running reader keeps the document offsets it read: a directory
// rewritten in place must be read again, or hits get other pages' titles.
TEST_F(RankingTest, DocumentDirectoryRewrittenInPlaceIsReadAgain) {
    state.wholeWords = 1;
    ASSERT_EQ(Search("pegel"), 0);
    ASSERT_EQ(state.results.size(), 2u);
    EXPECT_EQ(state.results[0].title, "Neunte");
    // Every entry now names the first record: the same size, the same file.
    const std::string directory = fx.ProgramDir() + "index/dateien.idx";
    // Taken before the rewrite, to prove that the nine new entries fill exactly the old size;
    // otherwise the test could pass on a mere size check.
    const auto size = std::filesystem::file_size(directory);
    fx.Write("index/dateien.idx", IndexFixture::Directory(std::vector<int32_t>(9, 0)));
    ASSERT_EQ(std::filesystem::file_size(directory), size);
    ASSERT_EQ(Search("pegel"), 0);
    ASSERT_EQ(state.results.size(), 2u);
    // Documents 9 and 7 are still the hits, but both now read the record at offset 0, which is
    // document 1's.
    EXPECT_EQ(state.results[0].title, "L\xE4rm");
    EXPECT_EQ(state.results[1].title, "L\xE4rm");
}

TEST_F(RankingTest, TooManyDocumentsShownOnce) {
    // Too many documents is not an error code: the search returns 0 and reports through the
    // dialog, and the second search must not report again.
    std::vector<std::pair<std::string, std::string>> docs(30001, {"x.htm", "X"});
    fx.Documents(docs);
    EXPECT_EQ(Search("larm"), 0);
    EXPECT_EQ(Search("larm"), 0);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Fehler: Zu viele Dateien (Fehler 27)"});
}

TEST_F(RankingTest, TitleLineReadsAtMost139Bytes) {
    // The comma lies at position 150, behind the part that is read, so no section is found. The
    // last result is document 1, the lowest number among equal scores.
    fx.Documents({{"a.htm", std::string(150, 't') + ", Rest"}});
    ASSERT_EQ(Search("larm"), 0);
    ASSERT_FALSE(state.results.empty());
    EXPECT_EQ(state.results.back().title, std::string(139, 't'));
    EXPECT_EQ(state.results.back().section, "");
}

TEST_F(RankingTest, QueryBufferTakes140Characters) {
    // 136 blanks and four letters make 140. Uncut, "larmpegel" would find document 7 alone, so the
    // four hits prove the cut.
    std::string query(136, ' ');
    query += "larmpegel";  // cut at the 140th character: "larm"
    ASSERT_EQ(Search(query), 0);
    EXPECT_EQ(Documents(), (std::vector<int>{7, 4, 3, 1}));
}

TEST_F(RankingTest, GarbledDocumentFileNeverCrashes) {
    // The explicit length keeps the zero bytes, at which a plain C string would end. The hits are
    // documents 1, 3, 4 and 7: they get the offsets 0, -1 and 2, and document 7, beyond the
    // directory, 0 again. Each keeps its place in the results, with or without a title.
    fx.Write("index/dateien.dat", std::string("\0\0\xFF", 3));
    fx.Write("index/dateien.idx", IndexFixture::Directory({0, 1000000, -1, 2}));
    ASSERT_EQ(Search("larm"), 0);
    EXPECT_EQ(state.results.size(), 4u);
    for (const SearchResult& r : state.results) EXPECT_TRUE(r.title.empty() || r.title == "\xFF");
}

// Titles are read one way for a few hits and another for many: both ways
// against the same records, stored out of document order.
TEST(ResultTitles, FewAndManyHitsReadTheirOwnRecords) {
    IndexFixture fx;
    constexpr int kDocuments = 150;
    std::string dat;
    std::vector<int32_t> offsets(kDocuments);
    // Counting down puts document 150's record first in the file, so reading records in file order
    // without going by the offsets would give wrong titles.
    for (int d = kDocuments; d >= 1; --d) {
        offsets[d - 1] = static_cast<int32_t>(dat.size());
        const std::string area = d % 3 == 0 ? "drei" : "rest";
        dat += area + "\\s" + std::to_string(d) + ".htm\r\nTitel " + std::to_string(d) +
               ", Abschnitt " + std::to_string(d) + "\r\n";
    }
    fx.Write("index/dateien.dat", dat);
    fx.Write("index/dateien.idx", IndexFixture::Directory(offsets));
    std::string all = "ALLE=", few = "WENIG=";
    for (int d = 1; d <= kDocuments; ++d) {
        char hex[16];
        // Class 0 for each document: 150 * 8 = 1200 is written as 4B0. The comma after the last
        // number stays in the line and must do no harm.
        std::snprintf(hex, sizeof hex, "%X,", d * 8);
        all += hex;
        if (d <= 10) few += hex;
    }
    fx.KeyIndex("phon0", {all, few});
    fx.KeyIndex("fts", {});
    testing::RecordingDialogs dialogs;
    SearchState state;
    state.wholeWords = 1;
    SearchEngine engine(dialogs, state, fx.ProgramDir());
    // An ASSERT inside the lambda ends only that call, so the remaining checks still run. The
    // query and area in the message tell which one failed.
    auto check = [&](const std::string& query, const std::string& area, size_t count) {
        state.expandedQuery = query;
        state.areaFilter = area;
        ASSERT_EQ(engine.RunSearch(), 0);
        ASSERT_EQ(state.results.size(), count) << query << " " << area;
        // One above the highest number, so that the first result passes the descending check too.
        int previous = kDocuments + 1;
        for (const SearchResult& r : state.results) {
            const std::string d = std::to_string(r.documentNumber);
            EXPECT_LT(r.documentNumber, previous);  // equal scores: highest number first
            previous = r.documentNumber;
            EXPECT_EQ(r.title, "Titel " + d);
            EXPECT_EQ(r.section, " Abschnitt " + d);
            if (!area.empty()) {
                EXPECT_EQ(r.documentNumber % 3, 0);
            }
        }
    };
    check("wenig", "", 10);
    check("alle", "", kDocuments);
    check("alle", "drei;", kDocuments / 3);
    // Of documents 1 to 10, the numbers 3, 6 and 9 lie in the folder "drei".
    check("wenig", "drei;", 3);
}

TEST(ResultTitles, OnlyThe5999FirstPostingsAreRanked) {
    IndexFixture fx;
    std::vector<std::pair<std::string, std::string>> docs(6001, {"x.htm", "X"});
    fx.Documents(docs);
    std::string line = "VIEL=";
    for (int d = 1; d <= 6001; ++d) {
        char hex[16];
        // Class 5 is worth 16 points and would put document 6000 at the top if its posting were
        // ranked. Its posting is number 6000 in the line, one behind the last that counts.
        std::snprintf(hex, sizeof hex, "%X", d * 8 + (d == 6000 ? 5 : 0));
        line += std::string(d > 1 ? "," : "") + hex;
    }
    fx.KeyIndex("phon0", {line});
    fx.KeyIndex("fts", {});
    testing::RecordingDialogs dialogs;
    SearchState state;
    state.wholeWords = 1;
    SearchEngine engine(dialogs, state, fx.ProgramDir());
    state.expandedQuery = "viel";
    ASSERT_EQ(engine.RunSearch(), 0);
    ASSERT_EQ(state.results.size(), 5999u);
    // Document 6000's title hit lies behind the cut.
    EXPECT_EQ(state.results.front().documentNumber, 5999);
    EXPECT_EQ(state.results.back().documentNumber, 1);
}

// A folder where an index file belongs cannot be opened, as a missing file.
TEST(ResultTitles, FolderInPlaceOfAnIndexFile) {
    // The codes are the same as for missing files, one for each of the four files.
    struct Case {
        const char* file;
        int code;
    } cases[] = {{"index/dateien.dat", 10},
                 {"index/dateien.idx", 11},
                 {"index/phon0.idx", 12},
                 {"../daten/index/phon0.dat", 13}};
    for (const Case& c : cases) {
        // A new fixture for each case, since the case destroys one of its files.
        IndexFixture fx;
        fx.Documents({{"a.htm", "Eins"}});
        fx.KeyIndex("phon0", {"LARM=8"});
        fx.KeyIndex("fts", {});
        // The name must be free before a folder can take it.
        fx.Remove(c.file);
        std::filesystem::create_directory(fx.ProgramDir() + c.file);
        testing::RecordingDialogs dialogs;
        SearchState state;
        SearchEngine engine(dialogs, state, fx.ProgramDir());
        state.expandedQuery = "larm";
        EXPECT_EQ(engine.RunSearch(), c.code) << c.file;
    }
}

TEST(Synonyms, ExpandWholeWordsByRank) {
    IndexFixture fx;
    const std::string file = fx.ProgramDir() + "synonym.dat";
    EXPECT_EQ(ExpandSynonyms("l\xE4rm UND Schutz", file), "l\xE4rm UND Schutz");  // no file
    fx.Write("synonym.dat",
             "L\xE4rm=Krach=Ger\xE4usch\r\n"
             "Krach=Streit\r\n"
             "Schall=laute Ger\xE4usche\r\n"
             "a=b=c=d=e=f=g=h=i=j=k=l\r\n"
             "Zuletzt=Ende");  // a last line without line end is not used
    // A word found anywhere in a line is replaced by the whole line, in the file's order and
    // spelling, so KRACH yields a group that begins with Lärm. The first line that has the word
    // wins: "Streit" from the second is not used. Inserted words are not expanded again. A hyphen
    // ends a word, but a word inside a longer one stays. Case is ignored, whereas "Larm" without
    // its umlaut does not match.
    struct Case {
        const char* query;
        const char* expanded;
    } cases[] = {
        {"l\xE4rm UND Schutz", "(L\xE4rm ODER Krach ODER Ger\xE4usch) UND Schutz"},
        {"KRACH UND Schutz", "(L\xE4rm ODER Krach ODER Ger\xE4usch) UND Schutz"},
        {"L\xE4rmschutz", "L\xE4rmschutz"},
        {"L\xE4rm-Schutz", "(L\xE4rm ODER Krach ODER Ger\xE4usch)-Schutz"},
        {"Schall", "(Schall ODER laute Ger\xE4usche)"},
        {"k", "k"},  // the eleventh field does not count
        {"a", "(a ODER b ODER c ODER d ODER e ODER f ODER g ODER h ODER i ODER j)"},
        {"zuletzt", "zuletzt"},
        {"\xA7 5 Larm", "\xA7 5 Larm"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandSynonyms(c.query, file), c.expanded) << c.query;

    // One "a" becomes ten letters, nine times " ODER " and two brackets, 66 characters, or 67 with
    // its blank. Thirty of them would make 2010, so the result has to be cut, and exactly at the
    // limit.
    std::string many;
    for (int i = 0; i < 30; ++i) many += "a ";
    EXPECT_EQ(ExpandSynonyms(many, file).size(), kMaxExpandedQuery);
}

TEST(Synonyms, OverlongLineEndsTheSearch) {
    IndexFixture fx;
    // Reading stops at the long line, so the entry for Leiter after it is not reached and the word
    // comes back unchanged. With 178 characters and the CR, 179 in all, the line is passed over
    // and the entry is found.
    fx.Write("synonym.dat", std::string(200, 'x') + "\r\nLeiter=Chef\r\n");
    EXPECT_EQ(ExpandSynonyms("Leiter", fx.ProgramDir() + "synonym.dat"), "Leiter");
    fx.Write("synonym.dat", std::string(178, 'x') + "\r\nLeiter=Chef\r\n");  // fits with its CR
    EXPECT_EQ(ExpandSynonyms("Leiter", fx.ProgramDir() + "synonym.dat"), "(Leiter ODER Chef)");
}

}  // namespace
}  // namespace tarvik
