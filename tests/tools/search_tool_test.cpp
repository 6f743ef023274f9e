#include "search_tool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../search/fixture.h"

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
    std::rewind(in);
    ToolRun r;
    r.status = RunSearchTool(args, in, out, err);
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
        fx.Documents({{"kapitel1\\laerm.htm", "L\xE4rm, Grenzwerte"},
                      {"kapitel2\\schutz.htm", "Geh\xF6rschutz - Auswahl"}});
        fx.KeyIndex("phon0", {"BGV_A1=8", "GEHORSCHUTZ=15", "LARM=8,D", "UND=8"});
        fx.KeyIndex("fts", {"LARM=8", "SCHUTZ=10"});
        fx.KeyIndex("words", {"Geh\xF6rschutz=1", "L\xE4rm=1"}, true);
        fx.Write("SPERRWT.DAT", "und\r\n");
        fx.Write("synonym.dat", "L\xE4rm=Krach\r\n");
    }
    ~SearchToolTest() override { (void)!::chdir(oldCwd_.c_str()); }
    IndexFixture fx;
    std::string oldCwd_;
};

TEST_F(SearchToolTest, BatchOutputIsExact) {
    const ToolRun r = Tool({"--program-dir", fx.ProgramDir(), "--batch", "-"},
                           "l\xC3\xA4rm\r\nund schutz\nBGV A1\n\nnichts\n");
    EXPECT_EQ(r.status, 0);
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
    r = Tool({"--program-dir", fx.ProgramDir(), "--batch", "-"}, "L\xC3\xA4rm\nxyz\n");
    EXPECT_EQ(r.out,
              "? L\xC3\xA4rm\n! Fehler: Fehler 10 aufgetreten\n= 10 0\n"
              "? xyz\n! Fehler: Fehler 10 aufgetreten\n= 10 0\n");
    fx.Remove("index/dateien.idx");
    r = Tool({"--program-dir", fx.ProgramDir(), "--whole-words", "a", "b"});
    EXPECT_EQ(r.out, "? a b\n! Fehler: Fehler 11 aufgetreten\n= 11 0\n");
}

TEST_F(SearchToolTest, SuggestPrintsTheList) {
    ToolRun r = Tool({"--program-dir", fx.ProgramDir(), "--suggest", "l"});
    EXPECT_EQ(r.out, "L\xC3\xA4rm\t1\n");
    r = Tool({"--program-dir", fx.ProgramDir(), "--area", "x;", "--suggest", "g"});
    EXPECT_EQ(r.out, "Geh\xC3\xB6rschutz\nL\xC3\xA4rm\n");
    fx.Remove("index/words.idx");
    r = Tool({"--program-dir", fx.ProgramDir(), "--suggest", ""});
    EXPECT_EQ(r.out, "! Fehler: Indexdatei INDEX\\WORDS.IDX nicht gefunden\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(SearchToolTest, UsageErrors) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"--bogus", "x"},
                                                 {"--batch"},
                                                 {"--suggest", "a", "b"},
                                                 {"--program-dir", "/nonexistent/folder", "x"},
                                                 {"--batch", "/nonexistent/file"}}) {
        const ToolRun r = Tool(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Usage"), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_EQ(Tool({"--help"}).status, 0);
}

}  // namespace
}  // namespace tarvik
