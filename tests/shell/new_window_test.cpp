/*
 * Checks how a request for a new window becomes a decision and then a started program or an opened
 * address. DecideNewWindow turns the request, the work's root, the program's path and optional
 * leading arguments into a kind with the arguments for a second instance. NewWindows carries the
 * decision out through a launcher and remembers recent actions and pages, so its answers depend on
 * earlier calls and on its clock. The fake launcher records what reaches it, and the tests compare
 * those records with what Handle returns. The event hand-over and the print preview are checked
 * separately at the end.
 */
#include "shell/new_window.h"

#include <gtest/gtest.h>

#include "fakes/fake_dialogs.h"
#include "fakes/fake_launcher.h"

namespace tarvik {
namespace {

using Kind = NewWindowDecision::Kind;
constexpr const char* kExe = "/w/programm/tarvik";

// The page must lie under the root followed by "daten/", slash included: with root /w/,
// /w/daten/kapitel1/a.htm gives kapitel1/a.htm, while /w/datenbank/a.htm gives nothing. Percent
// escapes and the fragment are handed on as they stand, and an empty root matches no page.
TEST(NewWindow, DecisionByRequestAndUrl) {
    const struct {
        const char* url;
        bool user;
        const char* root;
        Kind kind;
        const char* argument;
    } cases[] = {
        {"file:///w/daten/kapitel1/a.htm", true, "/w/", Kind::SecondInstance, "\"kapitel1/a.htm\""},
        {"file:///w/daten/k/a%20b.htm#teil2", true, "/w/", Kind::SecondInstance,
         "\"k/a%20b.htm#teil2\""},
        // Only what the person asked for.
        {"file:///w/daten/kapitel1/a.htm", false, "/w/", Kind::Nothing, ""},
        {"http://example.org/daten/x.htm", false, "/w/", Kind::Nothing, ""},
        // Web pages go to the desktop's browser.
        {"http://example.org/x", true, "/w/", Kind::DesktopBrowser, ""},
        {"HTTPS://example.org/daten/x", true, "/w/", Kind::DesktopBrowser, ""},
        // Local files outside the work, other schemes: nothing.
        {"file:///tmp/daten/a.htm", true, "/w/", Kind::Nothing, ""},
        {"file:///w/datenbank/a.htm", true, "/w/", Kind::Nothing, ""},
        {"ftp://example.org/daten/a.htm", true, "/w/", Kind::Nothing, ""},
        {"javascript:alert('/daten/')", true, "/w/", Kind::Nothing, ""},
        {"about:blank", true, "/w/", Kind::Nothing, ""},
        {"file:///w/daten/a.htm", true, "", Kind::Nothing, ""},
        // Folders above the work named "daten" do not count.
        {"file:///srv/daten/werk/daten/k/a.htm", true, "/srv/daten/werk/", Kind::SecondInstance,
         "\"k/a.htm\""},
    };
    for (const auto& c : cases) {
        NewWindowDecision d = DecideNewWindow({c.url, c.user}, c.root, kExe);
        EXPECT_EQ(d.kind, c.kind) << c.url;
        // A list holding one empty string is not an empty list, so the table's "" cannot be
        // compared directly for the other kinds.
        if (c.kind == Kind::SecondInstance)
            EXPECT_EQ(d.arguments, std::vector<std::string>{c.argument}) << c.url;
        else
            EXPECT_TRUE(d.arguments.empty()) << c.url;
    }
}

TEST(NewWindow, TheCommandLineHoldsAtMost510Characters) {
    const std::string exe(259, 'e');
    const std::string page(600, 'p');
    NewWindowDecision d = DecideNewWindow({"file:///w/daten/" + page, true}, "/w/", exe);
    ASSERT_EQ(d.kind, Kind::SecondInstance);
    ASSERT_EQ(d.arguments.size(), 1u);
    // The 3 is the pair of quotes around the program and the space after it. With a limit of 510
    // this leaves 510 - 259 - 3 = 248 characters for the page's argument.
    EXPECT_EQ(exe.size() + 3 + d.arguments[0].size(), kInstanceCommandLineMax);
    // The opening quote takes one of those 248, so 247 characters of the page remain and the
    // closing quote is cut off with the rest.
    EXPECT_EQ(d.arguments[0], "\"" + page.substr(0, kInstanceCommandLineMax - exe.size() - 4));
    // One that fits keeps its closing quote.
    const std::string fits(kInstanceCommandLineMax - 8 - 5, 'p');
    // With a limit of 510 the page has 497 characters: 4 for the program, 3 for its quotes and
    // space, and 499 for the quoted page make 506.
    d = DecideNewWindow({"file:///w/daten/" + fits, true}, "/w/", "/a/b");
    EXPECT_EQ(d.arguments, std::vector<std::string>{"\"" + fits + "\""});
    // The options that open the same work go first and count.
    d = DecideNewWindow({"file:///w/daten/" + page, true}, "/w/", "/a/b",
                        {"--program-dir", "/w/programm"});
    ASSERT_EQ(d.arguments.size(), 3u);
    EXPECT_EQ(d.arguments[0], "--program-dir");
    // 6 is /a/b in quotes, 14 and 12 are the two unquoted options with a space each, and 1 is the
    // space before the page. At 510 the page's argument gets 510 - 33 = 477 characters, its
    // opening quote included.
    EXPECT_EQ(6 + 14 + 12 + 1 + d.arguments[2].size(), kInstanceCommandLineMax);
}

TEST(NewWindow, HandleStartsTheProgramOrTheBrowser) {
    testing::FakeLauncher launcher;
    std::string root = "/w/";
    NewWindows windows(launcher, root, kExe);
    EXPECT_TRUE(windows.Handle({"file:///w/daten/k/a.htm", true}));
    EXPECT_TRUE(windows.Handle({"https://example.org/", true}));
    EXPECT_FALSE(windows.Handle({"file:///w/daten/k/a.htm", false}));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0], (testing::FakeLauncher::Started{kExe, {"\"k/a.htm\""}}));
    NewWindows withOptions(launcher, root, "/bin/tarvik", {"--program-dir", "/w/programm"});
    EXPECT_TRUE(withOptions.Handle({"file:///w/daten/k/a.htm", true}));
    EXPECT_EQ(launcher.started.back(),
              (testing::FakeLauncher::Started{"/bin/tarvik",
                                              {"--program-dir", "/w/programm", "\"k/a.htm\""}}));
    EXPECT_EQ(launcher.opened, std::vector<std::string>{"https://example.org/"});
}

// A click whose handler asks four times opens one window; the same page asked
// for again while its window starts is not opened twice.
TEST(NewWindow, OneActionOpensOneWindowAndAStartingPageIsNotOpenedTwice) {
    testing::FakeLauncher launcher;
    std::string root = "/w/";
    NewWindows windows(launcher, root, kExe);
    auto now = std::chrono::steady_clock::time_point{};
    // The clock reads the variable by reference, so changing it later moves the time without
    // waiting.
    windows.SetClock([&now] { return now; });
    // Handle returns true for requests it swallows too, so true means "dealt with" and not
    // "opened"; the launcher's records tell the two apart.
    for (const char* page : {"a", "b", "a", "c"})
        EXPECT_TRUE(
            windows.Handle({"file:///w/daten/k/" + std::string(page) + ".htm", true, "doc1:2"}));
    EXPECT_TRUE(windows.Handle({"https://example.org/", true, "doc1:2"}));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].args, std::vector<std::string>{"\"k/a.htm\""});
    EXPECT_TRUE(launcher.opened.empty());
    // The next click: another page opens, the starting one does not.
    EXPECT_TRUE(windows.Handle({"file:///w/daten/k/a.htm", true, "doc1:4"}));
    EXPECT_TRUE(windows.Handle({"file:///w/daten/k/b.htm", true, "doc1:5"}));
    // The context menu's item is an action each time.
    EXPECT_TRUE(windows.Handle({"file:///w/daten/k/b.htm", true}));
    // Without an action name each of these is an action of its own, yet the second names the same
    // address within the starting time, so one opening is recorded.
    EXPECT_TRUE(windows.Handle({"https://example.org/", true}));
    EXPECT_TRUE(windows.Handle({"https://example.org/", true}));
    ASSERT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(launcher.started[1].args, std::vector<std::string>{"\"k/b.htm\""});
    EXPECT_EQ(launcher.opened.size(), 1u);
    // Once it has had its time to start, the page opens again.
    now += kWindowStartingTime;
    // The clock has moved by exactly kWindowStartingTime, so the limit itself already frees the
    // page.
    EXPECT_TRUE(windows.Handle({"file:///w/daten/k/a.htm", true, "doc2:1"}));
    EXPECT_EQ(launcher.started.size(), 3u);
    // Nothing the person did not ask for counts as an action.
    EXPECT_FALSE(windows.Handle({"file:///w/daten/k/d.htm", false, "doc2:9"}));
    // The refused request carried the same action name. Had it used the action up, this start
    // would be missing from the count.
    EXPECT_TRUE(windows.Handle({"file:///w/daten/k/d.htm", true, "doc2:9"}));
    EXPECT_EQ(launcher.started.size(), 4u);
}

TEST(NewWindow, EventsHandOnToTheHandler) {
    NavigationEvents events;
    // With no handler set, the request counts as not handled.
    EXPECT_FALSE(events.NewWindow({"file:///w/daten/a.htm", true}));
    int calls = 0;
    events.SetNewWindowHandler([&](const NewWindowRequest& r) {
        ++calls;
        return r.userRequested;
    });
    EXPECT_TRUE(events.NewWindow({"x", true}));
    EXPECT_FALSE(events.NewWindow({"x", false}));
    EXPECT_EQ(calls, 2);
}

TEST(PrintPreview, GoesToTheDesktopsViewerOrTheReaderIsTold) {
    testing::FakeLauncher launcher;
    testing::FakeDialogs dialogs;
    ShowPrintPreview("/tmp/tarvik-vorschau-1.pdf", launcher, dialogs);
    EXPECT_EQ(launcher.documents, std::vector<std::string>{"/tmp/tarvik-vorschau-1.pdf"});
    EXPECT_TRUE(dialogs.messages.empty());
    // From here the fake reports that nothing could be opened, which is what brings up the
    // message.
    launcher.result = false;
    ShowPrintPreview("/tmp/tarvik-vorschau-2.pdf", launcher, dialogs);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The text is compared byte by byte. \x84 and \x93 are the German quotation marks in
    // Windows-1252; a hex escape takes in all hex digits that follow, so a letter from a to f
    // directly after one would change the byte.
    EXPECT_EQ(dialogs.messages[0].text,
              "Keine Anwendung zum Anzeigen der Druckvorschau gefunden. Installieren Sie ein "
              "Programm zum Anzeigen von PDF-Dateien, oder drucken Sie die Seite mit \x84In Datei "
              "drucken\x93 in eine PDF-Datei.");
    EXPECT_EQ(dialogs.messages[0].caption, "Fehler");
    EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);
}

}  // namespace
}  // namespace tarvik
