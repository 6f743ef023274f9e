/*
 * Runs RunSearchTool inside the test process and checks its exit status, output and error text,
 * partly byte for byte and partly by substring. Each test gets its own small index of two
 * documents and passes arguments and standard input through Tool, which collects what was written.
 * Index text goes in as Windows-1252, while queries and expected output are UTF-8. Several tests
 * delete index files between runs and nothing puts them back, so the order of the runs within a
 * test matters.
 */
#include "search_tool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../search/fixture.h"
#include "tarvik_version.h"

namespace tarvik {
namespace {

using testing::IndexFixture;

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

ToolRun Tool(const std::vector<std::string>& args, const std::string& input = "") {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    // Without the rewind the tool would start reading at the end of the input just written and see
    // an empty batch.
    std::rewind(in);
    ToolRun r;
    r.status = RunSearchTool(args, in, out, err);
    // Reads a stream from its start and closes it. RunSearchTool must therefore leave the streams
    // open when it returns.
    auto slurp = [](std::FILE* f) {
        std::string s;
        std::rewind(f);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
        return s;
    };
    std::fclose(in);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

class SearchToolTest : public ::testing::Test {
  protected:
    SearchToolTest() {
        char cwd[4096];
        oldCwd_ = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
        // The titles cover two ways of splitting a heading for output: the one with a comma is
        // printed as "Lärm", a tab and " Grenzwerte" with its space kept, the one with " - " as
        // "Gehörschutz", a tab and "Auswahl" without the spaces.
        fx.Documents({{"kapitel1\\laerm.htm", "L\xE4rm, Grenzwerte"},
                      {"kapitel2\\schutz.htm", "Geh\xF6rschutz - Auswahl"}});
        fx.KeyIndex("phon0", {"BGV_A1=8", "GEHORSCHUTZ=15", "LARM=8,D", "UND=8"});
        fx.KeyIndex("fts", {"LARM=8", "SCHUTZ=10"});
        fx.KeyIndex("words", {"Geh\xF6rschutz=1", "L\xE4rm=1"}, true);
        // "und" is a key in phon0 as well, so the refusal of this word in the batch test comes
        // from this list and not from a lack of entries.
        fx.Write("SPERRWT.DAT", "und\r\n");
        fx.Write("synonym.dat", "L\xE4rm=Krach\r\n");
    }
    // The body runs before the members are destroyed, so the process has gone back to its old
    // folder by the time fx goes away. The "!" uses the result of chdir, because a cast to void
    // alone does not silence the unused-result warning in GCC.
    ~SearchToolTest() override { (void)!::chdir(oldCwd_.c_str()); }
    IndexFixture fx;
    std::string oldCwd_;
};

TEST_F(SearchToolTest, BatchOutputIsExact) {
    // Mixes CRLF and LF endings and contains a blank line. The CR must not reach the echoed query,
    // and the blank line is a query of its own that gets its own block.
    const ToolRun r = Tool({"--program-dir", fx.ProgramDir(), "--batch", "-"},
                           "l\xC3\xA4rm\r\nund schutz\nBGV A1\n\nnichts\n");
    // Queries that find nothing, or contain a refused word, do not count as failures, so the
    // status stays 0.
    EXPECT_EQ(r.status, 0);
    // Each query prints a block: "?" with the query as typed, one line per hit with rank, document
    // number and the two title parts, "!" for messages, and "=" with the result code and the
    // number of hits. "= 0 2" thus means code 0 and two hits.
    EXPECT_EQ(r.out,
              "? l\xC3\xA4rm\n"
              "1\t1\tL\xC3\xA4rm\t Grenzwerte\n"
              "= 0 1\n"
              "? und schutz\n"
              "! Fehler: Bei der Suche nach dem Begriff \"und\" k\xC3\xB6nnen nicht alle "
              "Fundstellen angezeigt werden, bzw. es kann nach diesem Begriff nicht gesucht "
              "werden.\n"
              "! Hinweis: Der Suchausdruck 'und schutz' wurde nicht gefunden\n"
              "= 0 0\n"
              "? BGV A1\n"
              "1\t1\tL\xC3\xA4rm\t Grenzwerte\n"
              "= 0 1\n"
              "? \n"
              "1\t1\tL\xC3\xA4rm\t Grenzwerte\n"     // kinds 0, 1, 5: 19 points
              "2\t2\tGeh\xC3\xB6rschutz\tAuswahl\n"  // kinds 0, 5: 17 points
              "= 0 2\n"
              "? nichts\n"
              "! Hinweis: Der Suchausdruck 'nichts' wurde nicht gefunden\n"
              "= 0 0\n")
        << r.out;
}

TEST_F(SearchToolTest, ErrorsKeepThePreviousHitsAndAreasChangeTheWording) {
    ToolRun r = Tool({"--program-dir", fx.ProgramDir(), "--area", "", "xyz"});
    EXPECT_EQ(r.out,
              "? xyz\n! Hinweis: Der Suchausdruck 'xyz' wurde im ausgew\xC3\xA4hlten "
              "Suchbereich nicht gefunden\n= 0 0\n");
    fx.Remove("index/dateien.dat");
    // Both queries must report code 10, also "xyz", which has no hits even with a complete index.
    r = Tool({"--program-dir", fx.ProgramDir(), "--batch", "-"}, "L\xC3\xA4rm\nxyz\n");
    EXPECT_EQ(r.out,
              "? L\xC3\xA4rm\n! Fehler: Fehler 10 aufgetreten\n= 10 0\n"
              "? xyz\n! Fehler: Fehler 10 aufgetreten\n= 10 0\n");
    fx.Remove("index/dateien.idx");
    // Two separate arguments form one query, echoed once as "? a b". The code is now 11 although
    // dateien.dat is gone too, so dateien.idx is needed first.
    r = Tool({"--program-dir", fx.ProgramDir(), "--whole-words", "a", "b"});
    EXPECT_EQ(r.out, "? a b\n! Fehler: Fehler 11 aufgetreten\n= 11 0\n");
}

TEST_F(SearchToolTest, QueriesWithoutHitsGetTheCorrectionsThatFindSome) {
    // The first query has two misspelt words, and the "~" line replaces both while keeping ODER
    // and the parentheses. "Gehoerschutz" finds its document directly, so no correction follows
    // it.
    ToolRun r = Tool({"--program-dir", fx.ProgramDir(), "--batch", "-"},
                     "Geh\xC3\xB6rschuz ODER (Lerm)\nGehoerschutz\nLrm\n");
    EXPECT_EQ(r.out,
              "? Geh\xC3\xB6rschuz ODER (Lerm)\n"
              "! Hinweis: Der Suchausdruck 'Geh\xC3\xB6rschuz ODER (Lerm)' wurde nicht gefunden\n"
              "= 0 0\n"
              "~ Geh\xC3\xB6rschutz ODER (L\xC3\xA4rm)\n"
              "? Gehoerschutz\n"
              "1\t2\tGeh\xC3\xB6rschutz\tAuswahl\n"
              "= 0 1\n"
              "? Lrm\n"
              "! Hinweis: Der Suchausdruck 'Lrm' wurde nicht gefunden\n"
              "= 0 0\n"
              "~ L\xC3\xA4rm\n")
        << r.out;
    // Only what finds hits in the area is offered.
    r = Tool({"--program-dir", fx.ProgramDir(), "--area", "kapitel2;", "Lerm"});
    // No "~" line here: the correction would be "Lärm", whose document lies in kapitel1, outside
    // the chosen area.
    EXPECT_EQ(r.out,
              "? Lerm\n! Hinweis: Der Suchausdruck 'Lerm' wurde im ausgew\xC3\xA4hlten "
              "Suchbereich nicht gefunden\n= 0 0\n");
    r = Tool({"--program-dir", fx.ProgramDir(), "--correct", "Lerm"});
    EXPECT_EQ(r.out, "L\xC3\xA4rm\t0.50\t1\n");
    EXPECT_EQ(r.status, 0);
    // Paths given to Remove start at the program folder, and the data folder lies beside it.
    // Without words.dat, --correct fails with status 1 and names the file on stderr.
    fx.Remove("../daten/index/words.dat");
    r = Tool({"--program-dir", fx.ProgramDir(), "--correct", "Lerm"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("words.dat"), std::string::npos) << r.err;
}

TEST_F(SearchToolTest, SuggestPrintsTheList) {
    ToolRun r = Tool({"--program-dir", fx.ProgramDir(), "--suggest", "l"});
    EXPECT_EQ(r.out, "L\xC3\xA4rm\t1\n");
    r = Tool({"--program-dir", fx.ProgramDir(), "--area", "x;", "--suggest", "g"});
    // The list runs on past the typed letter: "Lärm" appears for "g" too. With an area given, the
    // lines carry no count.
    EXPECT_EQ(r.out, "Geh\xC3\xB6rschutz\nL\xC3\xA4rm\n");
    fx.Remove("index/words.idx");
    r = Tool({"--program-dir", fx.ProgramDir(), "--suggest", ""});
    // Unlike --correct, --suggest reports the lost file on standard output and still ends with 0.
    EXPECT_EQ(r.out, "! Fehler: Indexdatei INDEX\\WORDS.IDX nicht gefunden\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(SearchToolTest, UsageErrorsAndFailuresToRead) {
    // Status 2 stands for a wrong command line, 1 for a folder or batch file that cannot be used.
    // The text in inErr need only occur somewhere in stderr. /dev/zero never ends and holds no
    // line break, so that case finishes only because reading stops at the line limit.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string inErr;
    } cases[] = {
        {{}, 2, "tarvik-search: no query given\nTry 'tarvik-search --help'"},
        {{"--bogus", "x"}, 2, "unknown or ambiguous option --bogus"},
        {{"-w", "x"}, 2, "unknown option -w"},
        {{"--batch"}, 2, "option --batch needs a value"},
        {{"--whole-words=ja", "x"}, 2, "option --whole-words takes no value"},
        {{"--suggest", "a", "b"}, 2, "give either queries, --batch, --suggest or --correct"},
        {{"--correct", "a", "--suggest", "b"}, 2, "give either queries"},
        {{"--program-dir", "/nonexistent/folder", "x"},
         1,
         "cannot enter the program folder /nonexistent/folder: No such file"},
        {{"--batch", "/nonexistent/file"}, 1, "cannot open the batch file /nonexistent/file"},
        {{"--batch", "/dev/zero"},
         1,
         "tarvik-search: line 1 of the batch file /dev/zero is longer than 65536 bytes; nothing "
         "was searched\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    // A batch is read whole before the first search, and never beyond its limits.
    const std::string longLine(65537, 'x');
    // The long line is one byte over the limit. The first line alone would have a hit, so the
    // empty output shows that no search ran before the whole batch was checked.
    const ToolRun tooLong = Tool({"--batch", "-"}, "L\xC3\xA4rm\r\n" + longLine + "\nund\n");
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_EQ(tooLong.err,
              "tarvik-search: line 2 of the batch file on standard input is longer than 65536 "
              "bytes; nothing was searched\n");
    EXPECT_EQ(tooLong.out, "");
    // Each line has 1000 characters, far below the line limit, so only the total can be refused.
    // The loop stops at 67042 lines of 1001 bytes, 67109042 bytes in all, just above 64 MiB
    // (67108864).
    std::string many;
    while (many.size() <= (size_t{64} << 20)) many += std::string(1000, 'x') + "\n";
    const ToolRun tooMuch = Tool({"--batch", "-"}, many);
    EXPECT_EQ(tooMuch.status, 1);
    EXPECT_EQ(tooMuch.err,
              "tarvik-search: the batch file on standard input is larger than 64 MiB; nothing was "
              "searched\n");
    EXPECT_EQ(tooMuch.out, "");

    ToolRun r = Tool({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage:\n  tarvik-search [OPTION]... QUERY...\n"), std::string::npos);
    r = Tool({"--version"});
    EXPECT_EQ(r.status, 0);
    // TARVIK_VERSION is joined to its neighbours at compile time, so it must be a string literal.
    EXPECT_EQ(r.out, "tarvik-search " TARVIK_VERSION "\n");
}

TEST_F(SearchToolTest, OptionsMayFollowTheQueryAndDashWordsFollowTwoDashes) {
    ToolRun r = Tool({"l\xC3\xA4rm", "--program-dir", fx.ProgramDir(), "--whole-words"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "? l\xC3\xA4rm\n1\t1\tL\xC3\xA4rm\t Grenzwerte\n= 0 1\n");
    // Before "--" the word "-w" would be an unknown option and end with status 2; after it, it is
    // part of the query.
    r = Tool({"--program-dir", fx.ProgramDir(), "--", "-w", "l\xC3\xA4rm"});
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 matches at the very start only, so this checks the first line and
    // leaves the rest open.
    EXPECT_EQ(r.out.rfind("? -w l\xC3\xA4rm\n", 0), 0u) << r.out;
}

// A failed search still prints its lines; stderr names what could not be
// opened, and the status is 1 when any search of the run failed.
TEST_F(SearchToolTest, FailedSearchesNameTheFileAndExitWithOne) {
    struct Case {
        const char* removed;
        int code;
        const char* named;
    } cases[] = {// Each file is needed before the one removed before it.
                 {"index/dateien.dat", 10, "/programm/index/dateien.dat: No such file"},
                 {"../daten/index/fts.dat", 13, "/daten/index/fts.dat: No such file"},
                 {"index/phon0.idx", 12, "/programm/index/phon0.idx: No such file"},
                 {"index/dateien.idx", 11, "/programm/index/dateien.idx: No such file"}};
    for (const Case& c : cases) {
        // Removals add up over the loop, so the rows cannot be reordered: with dateien.idx gone
        // first, each later row would report 11 as well.
        fx.Remove(c.removed);
        const ToolRun r = Tool({"--program-dir", fx.ProgramDir(), "--batch", "-"}, "schutz\n");
        EXPECT_EQ(r.status, 1) << c.removed;
        EXPECT_NE(r.out.find("! Fehler: Fehler " + std::to_string(c.code) + " aufgetreten\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.err.find("tarvik-search: the search for 'schutz' ended with code " +
                             std::to_string(c.code) + ": cannot open "),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        // The message must show the resolved path: fts.dat is reached through "../daten" but has
        // to be named without the detour.
        EXPECT_EQ(r.err.find("/programm/../"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace tarvik
