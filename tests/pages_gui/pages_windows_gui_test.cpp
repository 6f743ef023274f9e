// New windows and second instances, pages opened into the frameset, and the
// session ending whatever is open.
#include "pages_fixture.h"

namespace tarvik {
namespace {

// A click whose handler asks for four windows opens one second instance.
TEST_F(Pages, OneClickOpensAtMostOneNewWindow) {
    dir.Write("Werk/daten/kap4.htm", R"html(<!DOCTYPE html>
<html><head><title>Kapitel 4</title>
<style>a { display: block; margin: 10px; padding: 10px; width: 300px; }</style></head>
<body><a id="vier" href="#" onclick="window.open('kap2.htm'); window.open('kap1.htm');
window.open('kap2.htm'); window.open('kap2.htm#x'); return false;">Vier Fenster</a></body></html>)html");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    const size_t before = loads.size();
    theApp->View()->Content().NavigateContent(root + "daten/kap4.htm");
    ASSERT_TRUE(WaitForLoad("/daten/kap4.htm", before));
    Click("#vier");
    ASSERT_TRUE(WaitFor([&] { return windows.size() >= 4; }));
    for (int i = 0; i < 20; ++i) Pump();
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].args, std::vector<std::string>{"\"kap2.htm\""});
    // The next click is the next action; its first page is still starting.
    Click("#vier");
    ASSERT_TRUE(WaitFor([&] { return windows.size() >= 8; }));
    for (int i = 0; i < 20; ++i) Pump();
    EXPECT_EQ(launcher.started.size(), 1u);
}

// "Seite öffnen…" of a page of the work keeps the frameset; after a page from
// elsewhere replaced it, a page for the content frame brings the frameset back.
TEST_F(Pages, OpenedPagesOfTheWorkGoIntoTheContentFrame) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    const std::string outside = dir.Write(
        "fremd/ruhig.htm", "<html><head><title>Ruhig</title></head><body>ruhig</body></html>");
    auto top = [&] { return TheBrowser().RunScript("", "document.title").value_or(""); };
    AnswerFile::Seen seen;
    size_t before = loads.size();
    wxTEST_DIALOG(ChooseMenuItem(cmd::kOpen), AnswerFile(root + "daten/kap2.htm", &seen));
    auto load = WaitForLoad("/daten/kap2.htm", before);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->frameName, "content");
    EXPECT_EQ(top(), "\"Werk\"");
    before = loads.size();
    wxTEST_DIALOG(ChooseMenuItem(cmd::kOpen), AnswerFile(outside, &seen));
    load = WaitForLoad("/fremd/ruhig.htm", before);
    ASSERT_TRUE(load);
    EXPECT_TRUE(load->isTop);
    // A page for the content frame, as a hit or a bookmark sends it.
    before = loads.size();
    theApp->View()->Content().NavigateContent(root + "daten/kap2.htm");
    load = WaitForLoad("/daten/kap2.htm", before);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->frameName, "content");
    EXPECT_TRUE(WaitFor([&] { return top() == "\"Werk\""; }));
    EXPECT_EQ(ContentTitle(), "\"Kapitel 2\"");
}

// The pid of a running process whose arguments are exactly args.
std::optional<pid_t> ProcessWithArguments(const std::vector<std::string>& args) {
    DIR* proc = opendir("/proc");
    if (!proc) return std::nullopt;
    std::optional<pid_t> found;
    while (dirent* e = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(atoi(e->d_name));
        if (pid <= 0) continue;
        std::ifstream in("/proc/" + std::string(e->d_name) + "/cmdline", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::string> parts;
        for (size_t start = 0; start < all.size();) {
            size_t end = all.find('\0', start);
            if (end == std::string::npos) end = all.size();
            parts.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        if (parts == args) found = pid;
    }
    closedir(proc);
    return found;
}

TEST_F(Pages, ASecondInstanceOfTheDemoWorkShowsThePage) {
    const std::string program = std::string(TARVIK_DEMO_WORK) + "/programm/tarvik";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "the demo work is not assembled";
    ProgramOptions options = Options(program, "\"kapitel6/hilfe.htm\"");
    options.launcher = nullptr;  // the system's: a real second program
    ASSERT_TRUE(StartWith(options));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/hilfe.htm"));
    Click("#neuesfenster");
    const std::vector<std::string> args = {program, "\"kapitel1/unterweisung.htm\""};
    std::optional<pid_t> pid;
    ASSERT_TRUE(WaitFor([&] { return (pid = ProcessWithArguments(args)).has_value(); }));
    // The page it shows comes from its command line, which the demo's start
    // page loads (checked by the shell's own tests); here it must start and live.
    for (int i = 0; i < 50; ++i) Pump();
    EXPECT_EQ(kill(*pid, 0), 0);
    kill(*pid, SIGTERM);
}

// The number of windows on the screen that the process pid shows.
int ShownWindowsOf(pid_t pid) {
    const std::string command =
        "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return 0;
    int lines = 0;
    for (int c; (c = fgetc(out)) != EOF;) lines += c == '\n';
    pclose(out);
    return lines;
}

// A logout sends SIGTERM (a terminal SIGHUP, Ctrl+C SIGINT) and kills what is
// left soon after: the program ends through its exit steps, also while the
// message box about a missing start page waits for an answer.
TEST_F(Pages, TheSessionEndingEndsTheProgramWhateverBoxIsOpen) {
    const std::string program = std::string(TARVIK_DEMO_WORK) + "/programm/tarvik";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "the demo work is not assembled";
    std::filesystem::remove(root + "daten/index_tvk.html");
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        const std::string config = dir.Path() + "config" + std::to_string(sig);
        const std::string userIni = config + "/Velmora/tarvik.ini";
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("XDG_CONFIG_HOME=", 0) != 0) env.push_back(*e);
        env.push_back("XDG_CONFIG_HOME=" + config);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = {program, "--program-dir", root + "programm"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()),
                  0);
        // The main window and the message box.
        const bool boxShown = WaitFor([&] { return ShownWindowsOf(pid) >= 2; });
        EXPECT_TRUE(boxShown) << sig;
        EXPECT_FALSE(std::filesystem::exists(userIni));  // written at exit only
        kill(pid, sig);
        const auto sent = std::chrono::steady_clock::now();
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() - sent < std::chrono::seconds(5))
            Pump();
        if (ended != pid) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "still running 5 s after signal " << sig;
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sig << ": " << status;
        // The exit steps ran: the bookmarks are written.
        EXPECT_NE(testing::TempDir::Read(userIni).find("[Lesezeichen]"), std::string::npos) << sig;
    }
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// One click is one action of the reader's, whichever frames ask: the top
// document and three frames of the work, each with its own page, ask for a
// window each; one opens.
TEST_F(Pages, OneClickInAPageWithFramesOpensOneWindow) {
    for (const char* page : {"a", "b", "c"})
        dir.Write(std::string("Werk/daten/rahmen_") + page + ".htm",
                  "<html><head><title>" + std::string(page) + "</title></head></html>");
    dir.Write("Werk/daten/kap5.htm", R"html(<!DOCTYPE html>
<html><head><title>Kapitel 5</title>
<style>a { display: block; margin: 10px; padding: 10px; width: 300px; }</style></head>
<body><a id="alle" href="#" onclick="window.open('kap2.htm');
for (var i = 0; i < frames.length; i++) frames[i].open('kap' + (i + 3) + '.htm'); return false;">Alle</a>
<iframe src="rahmen_a.htm"></iframe><iframe src="rahmen_b.htm"></iframe>
<iframe src="rahmen_c.htm"></iframe></body></html>)html");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    const size_t before = loads.size();
    theApp->View()->Content().NavigateContent(root + "daten/kap5.htm");
    ASSERT_TRUE(WaitForLoad("/daten/kap5.htm", before));
    Click("#alle");
    ASSERT_TRUE(WaitFor([&] { return windows.size() >= 4; }));
    for (int i = 0; i < 20; ++i) Pump();
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].args, std::vector<std::string>{"\"kap2.htm\""});
}

// A page that asks again and again starts nothing by itself, and one start
// for each click of the reader's: the companion program by a command every
// 5 ms, a file for the desktop by going to a PDF every 100 ms.
TEST_F(Pages, ARunawayPageStartsOneProgramPerClickAndNothingWithout) {
    struct Case {
        const char* name;
        const char* body;
        std::function<size_t(testing::FakeLauncher&)> starts;
    } cases[] = {
        {"command", R"html(<script>var n = 0;
function los() { var t = setInterval(function () { location.hash = '_lindora_exe' + n++;
  if (n > 200) clearInterval(t); }, 5); }
los();</script><a id="los" href="#" onclick="los(); return false;">Los</a>)html",
         [](testing::FakeLauncher& l) { return l.started.size(); }},
        {"pdf", R"html(<script>setInterval(function () { location.href = 'film.pdf'; }, 100);
</script><a id="los" href="#" onclick="return false;">Los</a>)html",
         [](testing::FakeLauncher& l) { return l.opened.size(); }},
    };
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    for (const Case& c : cases) {
        launcher.started.clear();
        launcher.opened.clear();
        dir.Write(std::string("Werk/daten/renner_") + c.name + ".htm",
                  std::string("<!DOCTYPE html><html><head><title>Renner</title><style>a { "
                              "display: block; margin: 10px; padding: 10px; width: 300px; "
                              "}</style></head><body>") +
                      c.body + "</body></html>");
        dir.Write("Werk/daten/film.pdf", "%PDF-1.4 nothing");
        const size_t before = loads.size();
        theApp->View()->Content().NavigateContent(root + "daten/renner_" + c.name + ".htm");
        ASSERT_TRUE(WaitForLoad(std::string("/daten/renner_") + c.name + ".htm", before));
        WaitFor([&] { return c.starts(launcher) > 0; }, std::chrono::milliseconds(1000));
        EXPECT_EQ(c.starts(launcher), 0u) << c.name;
        Click("#los");
        ASSERT_TRUE(WaitFor([&] { return c.starts(launcher) > 0; })) << c.name;
        WaitFor([&] { return c.starts(launcher) > 1; }, std::chrono::milliseconds(1000));
        EXPECT_EQ(c.starts(launcher), 1u) << c.name;
    }
}

}  // namespace
}  // namespace tarvik
