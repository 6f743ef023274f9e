// The tarvik-index command as a publisher runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "index_builder.h"
#include "index_test_util.h"

namespace tarvik::index {
namespace {

using test::TempWork;
namespace fs = std::filesystem;

struct RunResult {
    int status;
    std::string out, err;
};

RunResult RunTool(const TempWork& work, const std::string& arguments) {
    const std::string out = work.Root() + "/stdout", err = work.Root() + "/stderr";
    const std::string command =
        std::string(TARVIK_INDEX_EXE) + " " + arguments + " >" + out + " 2>" + err + " </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, TempWork::ReadFile(out),
            TempWork::ReadFile(err)};
}

const char* const kIndexFiles[] = {"daten/index/phon0.dat",      "daten/index/fts.dat",
                                   "daten/index/words.dat",      "programm/index/phon0.idx",
                                   "programm/index/fts.idx",     "programm/index/words.idx",
                                   "programm/index/dateien.idx", "programm/index/dateien.dat"};

std::vector<std::string> LeftoverTemps(const TempWork& work) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(work.Root())) {
        if (e.path().filename().string().find(".tmp") != std::string::npos)
            found.push_back(e.path().string());
    }
    return found;
}

TEST(IndexTool, UsageAndHelp) {
    TempWork work;
    RunResult r = RunTool(work, "--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: tarvik-index [--stopwords FILE]"), std::string::npos);
    r = RunTool(work, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("PROGRAM_DIR is missing"), std::string::npos);
    r = RunTool(work, "--frobnicate " + work.ProgramDir());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown option --frobnicate"), std::string::npos);
    r = RunTool(work, work.Root() + "/fehlt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(work.Root() + "/fehlt"), std::string::npos);
    r = RunTool(work, "--stopwords " + work.Root() + "/keine.dat " + work.ProgramDir());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(work.Root() + "/keine.dat"), std::string::npos);
}

TEST(IndexTool, IndexesThePagesItShouldAndNothingElse) {
    TempWork work;
    work.Page("index_tvk.html", "<title>Rahmen</title>");
    work.Page("index.htm", "<title>Start</title>");
    work.Page("index/alt.htm", "<title>Alt</title>");
    work.Page("kap2/b.HTM", "<title>B</title>");
    work.Page("kap1/a.html", "<title>A</title><p>der L&auml;rm</p>");
    work.Page("kap1/entwurf/x.htm", "<title>Entwurf</title>");
    work.Page("kap1/bild.png", "kein Text");
    work.Page("kap10/index.htm", "<title>Kapitelstart</title>");
    TempWork::Write(work.Root() + "/stop.dat", "der\r\n");
    const RunResult r =
        RunTool(work, "--quiet --stopwords " + work.Root() +
                          "/stop.dat --exclude 'kap1/entwurf/*' " + work.ProgramDir());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // no terminal: no progress bar
    EXPECT_EQ(work.Read("programm/index/dateien.dat"),
              "kap1\\a.html\r\nA\r\nkap10\\index.htm\r\nKapitelstart\r\nkap2\\b.HTM\r\nB\r\n");
    EXPECT_EQ(work.Read("daten/index/phon0.dat"), "A=D\r\nB=1D\r\nKAPITELSTART=15\r\nLARM=8\r\n");
    EXPECT_TRUE(LeftoverTemps(work).empty());
}

TEST(IndexTool, AFailedRunLeavesTheOldIndex) {
    TempWork work;
    work.Page("kap1/a.htm", "<title>A</title><p>L&auml;rm</p>");
    ASSERT_EQ(RunTool(work, work.ProgramDir()).status, 0);
    std::vector<std::string> before;
    for (const char* f : kIndexFiles) before.push_back(work.Read(f));

    work.Page("kap1/b.htm", "<title>B</title><p>Schutz</p>");
    fs::create_symlink(work.Daten("kap1/fehlt.htm.ziel"), work.Daten("kap1/kaputt.htm"));
    RunResult r = RunTool(work, work.ProgramDir());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(work.Daten("kap1/kaputt.htm")), std::string::npos) << r.err;
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(work.Read(kIndexFiles[k]), before[k]) << kIndexFiles[k];
    EXPECT_TRUE(LeftoverTemps(work).empty());

    // A data folder that cannot take the new file fails after others were written.
    fs::remove(work.Daten("kap1/kaputt.htm"));
    fs::remove(work.Daten("index/fts.dat"));
    fs::create_directory(work.Daten("index/fts.dat"));
    r = RunTool(work, work.ProgramDir());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("fts.dat"), std::string::npos) << r.err;
    for (size_t k = 0; k < before.size(); ++k) {
        if (std::string(kIndexFiles[k]) != "daten/index/fts.dat") {
            EXPECT_EQ(work.Read(kIndexFiles[k]), before[k]) << kIndexFiles[k];
        }
    }
    EXPECT_TRUE(LeftoverTemps(work).empty());
}

TEST(IndexTool, RefusesMoreThanTheReadersHold) {
    TempWork work;
    for (size_t k = 0; k <= kMaxPages; ++k) {
        TempWork::Write(work.Daten("viele/" + std::to_string(k) + ".htm"), "");
    }
    const RunResult r = RunTool(work, work.ProgramDir());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("too many pages: 30000"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(work.ProgramDir() + "index/dateien.idx"));
}

}  // namespace
}  // namespace tarvik::index
