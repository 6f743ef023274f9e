// The tarvik-index command as a publisher runs it.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <optional>
#include <set>

#include "index_builder.h"
#include "index_test_util.h"
#include "tarvik_version.h"

namespace tarvik::index {
namespace {

using test::TempWork;
namespace fs = std::filesystem;

// What one run of the tool left behind: its exit code, or -1 when it did not exit normally, and
// the whole text of its two output streams.
struct RunResult {
    int status;
    std::string out, err;
};

// Runs the tool through the shell and waits for it. The arguments are pasted in unquoted, so the
// shell splits them at blanks and a pattern with * needs its own quotes. The two output files lie
// beside programm and daten, not inside them, so they never become input of the index; each run
// overwrites those of the last.
RunResult RunTool(const TempWork& work, const std::string& arguments) {
    const std::string out = work.Root() + "/stdout", err = work.Root() + "/stderr";
    const std::string command =
        std::string(TARVIK_INDEX_EXE) + " " + arguments + " >" + out + " 2>" + err + " </dev/null";
    const int raw = std::system(command.c_str());
    // system() gives a wait status, not an exit code, hence the macros. A shell that cannot find
    // the program exits with 127, which no case here expects.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, TempWork::ReadFile(out),
            TempWork::ReadFile(err)};
}

// Paths from the content root, as TempWork::Read takes them. The tests that save the files'
// contents in a vector compare them by position, so this order must hold within a test.
const char* const kIndexFiles[] = {"daten/index/phon0.dat",      "daten/index/fts.dat",
                                   "daten/index/words.dat",      "programm/index/phon0.idx",
                                   "programm/index/fts.idx",     "programm/index/words.idx",
                                   "programm/index/dateien.idx", "programm/index/dateien.dat"};

// Searches the whole work for any name containing .tmp, folders included. IndexTemps below is
// narrower: two folders, and names with .tmp- in them.
std::vector<std::string> LeftoverTemps(const TempWork& work) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(work.Root())) {
        if (e.path().filename().string().find(".tmp") != std::string::npos)
            found.push_back(e.path().string());
    }
    return found;
}

// Every case runs on the same work, in order, so the runs that succeed leave an index behind for
// the later ones.
TEST(IndexTool, OptionsAndTheirErrors) {
    TempWork work;
    work.Page("kap1/a.htm", "<title>A</title>");
    struct Case {
        std::string arguments;
        int status;
        // Pieces of text that must occur somewhere in stdout and stderr. An empty piece matches
        // any output, so it checks nothing.
        std::string inOut, inErr;
    };
    const std::string dir = work.ProgramDir();
    const Case cases[] = {
        {"--help", 0, "Usage: tarvik-index [OPTION]... PROGRAM_DIR", ""},
        {"-h", 0, "--exclude PATTERN", ""},
        {"--version", 0, "tarvik-index " TARVIK_VERSION "\n", ""},
        {"", 2, "", "tarvik-index: PROGRAM_DIR is missing\nTry 'tarvik-index --help'"},
        {"--frobnicate " + dir, 2, "", "unknown or ambiguous option --frobnicate"},
        {"-z " + dir, 2, "", "unknown option -z"},
        {"--quiet=ja " + dir, 2, "", "option --quiet takes no value"},
        {dir + " --stopwords", 2, "", "option --stopwords needs a value"},
        {dir + " -s", 2, "", "option -s needs a value"},
        {"--nix=1 " + dir, 2, "", "unknown or ambiguous option --nix=1"},
        {dir + " " + dir, 2, "", "only one PROGRAM_DIR may be given"},
        {"--quiet -- " + dir, 0, "", ""},
        {work.Root() + "/fehlt", 1, "", "program folder " + work.Root() + "/fehlt: not a folder"},
        {"--stopwords " + work.Root() + "/keine.dat " + dir, 1, "",
         "stop-word list " + work.Root() + "/keine.dat: No such file"},
        {"--stopwords /dev/zero " + dir, 1, "",
         "tarvik-index: cannot read the stop-word list /dev/zero: it gives more than the 64 MiB a "
         "file that is read whole may hold\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunTool(work, c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
        EXPECT_NE(r.out.find(c.inOut), std::string::npos) << c.arguments << "\n" << r.out;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.arguments << "\n" << r.err;
        // Errors belong on stderr alone: a run that fails must not have written anything to
        // stdout.
        if (c.status != 0) {
            EXPECT_EQ(r.out, "") << c.arguments;
        }
    }
}

// Four pages, of which two count: the start page at the top of daten and the page under entwurf
// are left out. The quotes around the pattern keep the shell from expanding it before the tool
// sees it.
TEST(IndexTool, SaysWhatItDidAndWhatItLeftOut) {
    TempWork work;
    work.Page("index.htm", "<title>Start</title>");
    work.Page("kap1/a.htm", "<title>A</title><p>L&auml;rm und Schutz</p>");
    work.Page("kap1/b.htm", "<title>B</title><p>Schutz</p>");
    work.Page("entwurf/c.htm", "<title>C</title>");
    RunResult r = RunTool(work, "--exclude 'entwurf/*' " + work.ProgramDir());
    ASSERT_EQ(r.status, 0) << r.err;
    // Words: the keys A, B, LARM, SCHUTZ, UND.
    EXPECT_TRUE(r.out.rfind("tarvik-index: 2 pages, 5 words, ", 0) == 0) << r.out;
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_EQ(r.err, "");

    // The two options do not cancel each other: --quiet empties stdout while --verbose still lists
    // on stderr what was left out.
    r = RunTool(work, "--verbose --quiet --exclude 'entwurf/*' " + work.ProgramDir());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("left out " + work.Daten("index.htm") + ": a start page\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("left out " + work.Daten("entwurf") + "/: excluded by entwurf/*"),
              std::string::npos)
        << r.err;
    // This folder is there because the first run wrote its data files into it, so the line depends
    // on the order of the two runs.
    EXPECT_NE(r.err.find("left out " + work.Daten("index") + "/: the index folder"),
              std::string::npos)
        << r.err;
}

// Three wrong folders, each refused with exit code 1 and a message that names the folder
// concerned. TempWork has already made programm and daten, so the first run fails for want of
// pages and not for want of a folder.
TEST(IndexTool, RefusesAWorkItWouldSpoil) {
    TempWork work;
    // No page at all.
    RunResult r = RunTool(work, work.ProgramDir());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no pages to index under " + work.Root() + "/daten"), std::string::npos)
        << r.err;
    // The pages folder given for the program folder.
    work.Page("kap1/a.htm", "<title>A</title>");
    // Seen from daten, ../daten is daten itself, so looking for the pages folder alone would not
    // reveal the mistake.
    r = RunTool(work, work.Root() + "/daten");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(work.Root() + "/daten is the pages folder daten itself"),
              std::string::npos)
        << r.err;
    // An index written for this call would have landed among the pages.
    EXPECT_FALSE(fs::exists(work.Daten("index")));
    // A program folder without ../daten: the folder is named.
    fs::create_directories(work.Root() + "/anders/programm");
    r = RunTool(work, work.Root() + "/anders/programm");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the program folder " + work.Root() + "/anders/programm has no pages"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(LeftoverTemps(work).empty());
}

// The warnings must come in spite of --quiet, and they do not make the run fail.
TEST(IndexTool, WarnsAboutListsWrittenInUtf8) {
    TempWork work;
    work.Page("kap1/a.htm", "<title>A</title>");
    TempWork::Write(work.ProgramDir() + "synonym.dat", "L\xC3\xA4rm=Krach\r\n");
    // The literal is cut after \xFC because a hex escape takes in every hex digit that follows: b
    // and e would be read as part of it. The same holds for \xBC below, while \xA4 above is
    // followed by r, which is no hex digit.
    TempWork::Write(work.ProgramDir() + "SPERRWT.DAT",
                    "\xFC"
                    "ber\r\nder\r\n");  // Windows-1252
    TempWork::Write(work.Root() + "/stop.dat",
                    "\xC3\xBC"
                    "ber\r\n");
    const RunResult r =
        RunTool(work, "--quiet --stopwords " + work.Root() + "/stop.dat " + work.ProgramDir());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("warning: " + work.ProgramDir() + "synonym.dat is UTF-8"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("warning: " + work.Root() + "/stop.dat is UTF-8"), std::string::npos)
        << r.err;
    // A lone FC byte followed by ASCII letters is not valid UTF-8, so this list must not be taken
    // for one.
    EXPECT_EQ(r.err.find("SPERRWT.DAT"), std::string::npos) << r.err;
}

// Three of the eight files are indexed. The name index.htm keeps a page out at the top of daten
// but not in kap10, and the ending counts in either case, as b.HTM shows.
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
    // kap1 stands before kap10, although the backslash (5C) sorts after the digit 0 (30).
    // Comparing the written paths byte by byte would swap the two; with a slash (2F) the order
    // comes out as here.
    EXPECT_EQ(work.Read("programm/index/dateien.dat"),
              "kap1\\a.html\r\nA\r\nkap10\\index.htm\r\nKapitelstart\r\nkap2\\b.HTM\r\nB\r\n");
    // The word der is missing because of the stop-word list, and L&auml;rm has become the key
    // LARM.
    EXPECT_EQ(work.Read("daten/index/phon0.dat"), "A=D\r\nB=1D\r\nKAPITELSTART=15\r\nLARM=8\r\n");
    EXPECT_TRUE(LeftoverTemps(work).empty());
}

// Two failures, one while reading a page and one while writing the index. Both must leave the
// files of the first run byte for byte as they were.
TEST(IndexTool, AFailedRunLeavesTheOldIndex) {
    TempWork work;
    work.Page("kap1/a.htm", "<title>A</title><p>L&auml;rm</p>");
    ASSERT_EQ(RunTool(work, work.ProgramDir()).status, 0);
    std::vector<std::string> before;
    for (const char* f : kIndexFiles) before.push_back(work.Read(f));

    // With one more page a new index would differ from the old one, so equal files below prove
    // that nothing new was put in place.
    work.Page("kap1/b.htm", "<title>B</title><p>Schutz</p>");
    // A link to nothing: its name makes it a page, but it cannot be opened, not even by the
    // administrator.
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
    // A folder under the file's name cannot be replaced by a file, whatever rights the user has,
    // so this failure does not depend on who runs the tests.
    fs::create_directory(work.Daten("index/fts.dat"));
    r = RunTool(work, work.ProgramDir());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("fts.dat"), std::string::npos) << r.err;
    for (size_t k = 0; k < before.size(); ++k) {
        // The test itself has replaced this file with a folder, so there is no old content to
        // compare.
        if (std::string(kIndexFiles[k]) != "daten/index/fts.dat") {
            EXPECT_EQ(work.Read(kIndexFiles[k]), before[k]) << kIndexFiles[k];
        }
    }
    EXPECT_TRUE(LeftoverTemps(work).empty());
}

// The temporary files in the two index folders.
std::set<std::string> IndexTemps(const TempWork& work) {
    std::set<std::string> found;
    for (const std::string folder : {"/programm/index", "/daten/index"}) {
        // With an error code, a folder that does not exist yet gives an empty loop instead of an
        // exception.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(work.Root() + folder, ec)) {
            if (e.path().filename().string().find(".tmp-") != std::string::npos)
                found.insert(e.path().string());
        }
    }
    return found;
}

// A run of the tool caught while it has its temporary files; nothing when it
// finished first every time.
std::optional<pid_t> CatchWhileWriting(const TempWork& work) {
    // Each attempt starts the tool and polls the index folders without a pause until new files
    // appear or the run ends. The process returned is stopped, not ended: the caller must continue
    // or kill it and then wait for it.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const pid_t child = fork();
        if (child == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execl(TARVIK_INDEX_EXE, TARVIK_INDEX_EXE, "--quiet", work.ProgramDir().c_str(),
                  static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit leaves out the exit handlers and the buffered
            // output that the child copied from the test program.
            _exit(127);
        }
        // Another stopped build may already have files here, as when the second run is caught, so
        // it is growth beyond this set that gives the new run away.
        const std::set<std::string> before = IndexTemps(work);
        for (;;) {
            const std::set<std::string> now = IndexTemps(work);
            if (now.size() > before.size()) {
                kill(child, SIGSTOP);
                return child;
            }
            // WNOHANG returns 0 while the child runs and its pid once it has ended. The call also
            // reaps it, so a run that was missed leaves no zombie.
            if (waitpid(child, nullptr, WNOHANG) == child) break;
        }
    }
    return std::nullopt;
}

TEST(IndexTool, TheNextBuildRemovesWhatKilledBuildsLeftButNotALiveBuildsFiles) {
    TempWork work;
    // Enough pages to keep a run busy while its temporary files are looked for.
    for (int k = 0; k < 400; ++k)
        work.Page("kap/s" + std::to_string(k) + ".htm", "<title>Seite " + std::to_string(k) +
                                                            "</title><p>Wort" + std::to_string(k) +
                                                            " L&auml;rm Schutz</p>");
    ASSERT_EQ(RunTool(work, "--quiet " + work.ProgramDir()).status, 0);
    std::vector<std::string> built;
    for (const char* f : kIndexFiles) built.push_back(work.Read(f));

    // A build that runs (stopped here) keeps its files, and with it alive no
    // other build can tell a killed one's files from its own.
    const std::optional<pid_t> live = CatchWhileWriting(work);
    ASSERT_TRUE(live) << "every run ended before its files could be seen";
    const std::set<std::string> liveFiles = IndexTemps(work);
    const std::optional<pid_t> killed = CatchWhileWriting(work);
    ASSERT_TRUE(killed);
    // SIGKILL also ends a stopped process and gives it no chance to clean up. The wait below reaps
    // it, since until then its pid would still exist, and the status proves that the signal ended
    // it.
    kill(*killed, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(*killed, &status, 0), *killed);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const std::set<std::string> withKilled = IndexTemps(work);
    ASSERT_GT(withKilled.size(), liveFiles.size());
    // This build must finish while the live one stands still. Afterwards the set is unchanged: it
    // has removed its own files and touched neither the live build's nor the killed one's.
    EXPECT_EQ(RunTool(work, "--quiet " + work.ProgramDir()).status, 0);
    EXPECT_EQ(IndexTemps(work), withKilled);
    kill(*live, SIGCONT);
    ASSERT_EQ(waitpid(*live, &status, 0), *live);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::set<std::string> leftovers;
    // Both ranges must be sorted, which std::set ensures. What remains is the killed build's
    // files.
    std::set_difference(withKilled.begin(), withKilled.end(), liveFiles.begin(), liveFiles.end(),
                        std::inserter(leftovers, leftovers.end()));
    // The continued build has cleared away its own files at its end, and no others.
    EXPECT_EQ(IndexTemps(work), leftovers);

    // Alone, the next build removes them, and builds what it always built.
    EXPECT_EQ(RunTool(work, "--quiet " + work.ProgramDir()).status, 0);
    EXPECT_TRUE(IndexTemps(work).empty());
    for (size_t k = 0; k < built.size(); ++k)
        EXPECT_EQ(work.Read(kIndexFiles[k]), built[k]) << kIndexFiles[k];
}

TEST(IndexTool, MemoryThatRunsOutEndsTheRunWithAMessageNotAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    TempWork work;
    work.Page("kap1/a.htm", "<title>A</title><p>L&auml;rm</p>");
    const std::string err = work.Root() + "/stderr";
    // ulimit -v counts in KiB, so the limit is 102,400,000 bytes of address space. exec puts the
    // tool in the shell's place, so the status is the tool's own: an abort would show as a signal
    // and fail the WIFEXITED check, where a shell in between would turn it into an ordinary exit
    // code.
    const std::string command = "ulimit -v 100000; exec " + std::string(TARVIK_INDEX_EXE) + " -q " +
                                work.ProgramDir() + " 2>" + err;
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << raw;
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    const std::string said = TempWork::ReadFile(err);
    // Which message comes depends on what meets the limit first, so either will do.
    EXPECT_TRUE(said == "tarvik-index: out of memory; stopped\n" ||
                said.find("(memory or the number of processes is exhausted)\n") !=
                    std::string::npos)
        << said;
    EXPECT_FALSE(fs::exists(work.Root() + "/programm/index/dateien.idx"));
}

TEST(IndexTool, RefusesMoreThanTheReadersHold) {
    TempWork work;
    // k runs up to and including kMaxPages, which makes one page more than that. The pages are
    // empty, since their number alone matters.
    for (size_t k = 0; k <= kMaxPages; ++k) {
        TempWork::Write(work.Daten("viele/" + std::to_string(k) + ".htm"), "");
    }
    const RunResult r = RunTool(work, work.ProgramDir());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("too many pages: 30000"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(work.ProgramDir() + "index/dateien.idx"));
}

TEST(IndexTool, PagesItCannotIndexAreWarnedAboutAlwaysAndCounted) {
    TempWork work;
    work.Page("kap1/a.htm", "<title>A</title>");
    work.Page("kap1/\xE4rger.htm", "<title>Latin-1</title>");  // not UTF-8
    const std::string warning = "tarvik-index: warning: left out " +
                                work.Daten("kap1/\xE4rger.htm") + ": its name is not UTF-8\n";
    // The warning must survive --quiet, and a page left out this way does not make the run fail.
    for (const char* options : {"--quiet ", "--verbose --quiet ", ""}) {
        const RunResult r = RunTool(work, options + work.ProgramDir());
        ASSERT_EQ(r.status, 0) << options << r.err;
        if (std::string(options).find("verbose") == std::string::npos) {
            EXPECT_EQ(r.err, warning) << options;
        } else {
            EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
            // The first and the last occurrence are the same, so the verbose list does not repeat
            // the warning.
            EXPECT_EQ(r.err.find(warning), r.err.rfind(warning)) << "once: " << r.err;
        }
        if (*options == '\0') {
            EXPECT_EQ(r.out.rfind("tarvik-index: 1 pages, 1 words, 1 page not indexed, ", 0), 0u)
                << r.out;
        }
    }
    EXPECT_EQ(work.Read("programm/index/dateien.dat"), "kap1\\a.htm\r\nA\r\n");
}

// Runs the tool as a user for whom file modes bind: as is, or, for the
// administrator, in a child that has given up its rights. -1 when that failed.
RunResult RunToolUnprivileged(const TempWork& work, const std::string& arguments) {
    constexpr uid_t kNobody = 65534;
    // File modes do not hold back the administrator, so the tool must run as someone else. lchown
    // changes a link itself and not its target; the root needs a call of its own because the
    // iterator does not visit the folder it starts from.
    if (geteuid() == 0) {
        // The work becomes the unprivileged user's, so that it may write the index.
        for (const auto& e : fs::recursive_directory_iterator(work.Root()))
            if (lchown(e.path().c_str(), kNobody, kNobody) != 0) return {-1, "", ""};
        if (chown(work.Root().c_str(), kNobody, kNobody) != 0) return {-1, "", ""};
    }
    const std::string out = work.Root() + "/stdout", err = work.Root() + "/stderr";
    const pid_t child = fork();
    if (child == 0) {
        // The order matters: after setuid the process may no longer change its groups. The exit
        // codes 98 and 99 tell the parent that the tool was never started.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(99);
        const std::string command = std::string(TARVIK_INDEX_EXE) + " " + arguments + " >" + out +
                                    " 2>" + err + " </dev/null";
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(98);
    }
    int raw = 0;
    // Codes from 98 up count as a failure to run the tool, which takes in the shell's own 126 and
    // 127 as well.
    if (child < 0 || waitpid(child, &raw, 0) != child || !WIFEXITED(raw) || WEXITSTATUS(raw) >= 98)
        return {-1, "", ""};
    return {WEXITSTATUS(raw), TempWork::ReadFile(out), TempWork::ReadFile(err)};
}

TEST(IndexTool, AFolderItCannotReadFailsTheRunAndKeepsTheOldIndex) {
    TempWork work;
    work.Page("kap1/a.htm", "<title>A</title><p>Gefahrstoffe</p>");
    work.Page("geheim/b.htm", "<title>B</title><p>Gefahrstoffe</p>");
    ASSERT_EQ(RunTool(work, "--quiet " + work.ProgramDir()).status, 0);
    std::vector<std::string> before;
    for (const char* f : kIndexFiles) before.push_back(work.Read(f));
    // The builder's folders must be reachable for the unprivileged user.
    fs::permissions(work.Root(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    fs::permissions(work.Daten("geheim"), fs::perms::none);

    RunResult r = RunToolUnprivileged(work, "--quiet " + work.ProgramDir());
    // Given back before any check can leave the test, because walking the work and removing it at
    // the end need to enter the folder.
    fs::permissions(work.Daten("geheim"), fs::perms::owner_all);
    if (r.status == -1) GTEST_SKIP() << "cannot run the tool as a user whom file modes bind";
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot read the folder " + work.Daten("geheim") + ": Permission denied"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the old index is left as it was"), std::string::npos) << r.err;
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(work.Read(kIndexFiles[k]), before[k]) << kIndexFiles[k];
    EXPECT_TRUE(LeftoverTemps(work).empty());

    // Left out on purpose, the folder is not read at all.
    fs::permissions(work.Daten("geheim"), fs::perms::none);
    // The same locked folder, now excluded: the run succeeds with the one page that is left.
    r = RunToolUnprivileged(work, "--exclude 'geheim/*' " + work.ProgramDir());
    fs::permissions(work.Daten("geheim"), fs::perms::owner_all);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("tarvik-index: 1 pages, ", 0), 0u) << r.out;
}

}  // namespace
}  // namespace tarvik::index
