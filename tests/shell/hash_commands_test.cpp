/*
 * Checks how a navigation URL becomes a program command and how that command is then served. The
 * first group of tests calls DecideHashCommand directly with a URL, its origin and the content
 * root, and compares the decision's command, cancel flag and decoded arguments. The second group
 * sends URLs through NavigationEvents, which answers at once whether the navigation is cancelled
 * and hands the service to a deferral hook. A fixture stores those deferred calls in a queue, so
 * each test chooses when services run and can observe what happens before, during and after one.
 */
#include "work/hash_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/navigation_events.h"
#include "shell/startup.h"

namespace tarvik {
namespace {

// The closing slash matters for prefix comparison: without it, /opt/werkzeug/ would begin with the
// root too.
constexpr std::string_view kRoot = "/opt/werk/";
// A std::string rather than a view, so the tables can append a marker with +.
const std::string kPage = "file:///opt/werk/daten/kap1/seite1.htm";

struct Case {
    std::string url;
    HashCommand command;
};

// Rows holding two markers pin the order of the tests, since either marker alone would give a
// different command. Overlapping markers depend on it as well: "#_sucherg_Haus" also contains
// "#_sucherg", so the longer marker has to be tried first or the preset text would be lost.
TEST(HashCommands, TableOrderDecides) {
    // Media suffixes match in any case, unlike the markers, and only at the very end of the URL.
    // So a.pdf#page=2 stays with the browser, while a.mpg#_suchen is decided by its marker alone.
    const Case cases[] = {
        {kPage, HashCommand::None},
        {kPage + "#_suchen", HashCommand::OpenSearchDialog},
        {kPage + "?a=1#_suchen&b", HashCommand::OpenSearchDialog},  // marker anywhere
        {kPage + "#_SUCHEN", HashCommand::None},                    // case-sensitive
        {kPage + "#_sucherg_Haus", HashCommand::StartSearchWithText},
        {kPage + "#_sucherg", HashCommand::ShowResultWindow},
        {kPage + "#_suchergebnis", HashCommand::ShowResultWindow},
        {kPage + "#_sucherg_x#_suchen", HashCommand::OpenSearchDialog},  // test 7 before 8
        {kPage + "#_sucherg#_suchen", HashCommand::OpenSearchDialog},    // and before 9
        {kPage + "#_suchvor", HashCommand::PreviousHit},
        {kPage + "#_suchweiter", HashCommand::NextHit},
        {kPage + "#_set_zoom_3#_suchen", HashCommand::SetZoom},
        {kPage + "#_load_var", HashCommand::LoadFormInputs},
        {kPage + "#_save_var", HashCommand::SaveFormInputs},
        {kPage + "#_lindora_exe", HashCommand::StartLindora},
        {kPage + "#_zeptik_exe", HashCommand::StartZeptik},
        {kPage + "#_beenden1", HashCommand::ConfirmClose},
        {kPage + "#_browse_img", HashCommand::PickImage},
        {kPage + "#_load_var#_save_var", HashCommand::LoadFormInputs},
        {"file:///opt/werk/daten/film.MP4", HashCommand::OpenWithShell},
        {"file:///opt/werk/daten/a.Pdf", HashCommand::OpenWithShell},
        {"file:///opt/werk/daten/a.mpg#_suchen", HashCommand::OpenSearchDialog},
        {"file:///opt/werk/daten/a.pdf#page=2", HashCommand::None},
        {"https://example.org/a.pdf", HashCommand::OpenWithShell},
        {"http://example.org/a.mpg", HashCommand::OpenWithShell},
        {"file:///opt/werk/daten/a.pdfx", HashCommand::None},
    };
    for (const Case& c : cases) {
        // Streaming the URL names the failing row, as all rows share this one assertion.
        EXPECT_EQ(DecideHashCommand(c.url, NavigationOrigin::Browser, kRoot).command, c.command)
            << c.url;
    }
}

TEST(HashCommands, MediaSuffixNeedsMoreThanFourCharacters) {
    // Only the shell-open test looks at the length; the URL is not a file of
    // the work, so the bare suffix is left to the browser at any rate.
    EXPECT_EQ(DecideHashCommand(".pdf", NavigationOrigin::Program, "").command, HashCommand::None);
    // At five characters this passes the length test, so the None here comes from the second
    // condition, the location of the file.
    EXPECT_EQ(DecideHashCommand("x.pdf", NavigationOrigin::Program, "").command,
              HashCommand::None);  // not http and not a file of the work
}

// An empty prefix matches any path, so the root needs its own check for emptiness. Without one,
// all three URLs would count as pages of the work and could start commands.
TEST(HashCommands, AnEmptyContentRootTrustsNoFile) {
    for (const char* url :
         {"file:///a.pdf", "file:///daten/a.htm#_suchen", "file:///x.htm#_lindora_exe"}) {
        EXPECT_EQ(DecideHashCommand(url, NavigationOrigin::Browser, "").command, HashCommand::None)
            << url;
        // The two helpers are checked beside the decision so that they agree with it: what may not
        // call commands here is also reported as foreign.
        EXPECT_FALSE(IsTrustedForHashCommands(url, NavigationOrigin::Browser, "")) << url;
        EXPECT_TRUE(IsForeignDocument(url, "")) << url;
    }
    // The program's own script navigations do not depend on the root.
    EXPECT_EQ(DecideHashCommand("javascript:x('#_suchvor')", NavigationOrigin::Program, "").command,
              HashCommand::PreviousHit);
}

// File URLs are judged by their path below the root, javascript URLs by their origin. The same
// script text therefore gives OpenSearchDialog from PageLink and None from Browser.
TEST(HashCommands, OnlyTheWorksPagesAndOurScriptsMayCallServices) {
    struct Trust {
        std::string url;
        NavigationOrigin origin;
        HashCommand command;
    };
    // The werkzeug row shares the letters of the root but not its slash. The %2E%2E row requires
    // escapes to be decoded before looking for climbing segments, while the %20 and %C3%A4 row
    // shows that harmless escapes do not rule a page out. A host in the file URL is refused even
    // when the path fits.
    const Trust cases[] = {
        {"https://example.org/x#_suchen", NavigationOrigin::Browser, HashCommand::None},
        {"file:///etc/x.htm#_suchen", NavigationOrigin::Browser, HashCommand::None},
        {"file:///opt/werkzeug/x.htm#_suchen", NavigationOrigin::Browser, HashCommand::None},
        {"file:///opt/werk/daten/../../etc/x#_suchen", NavigationOrigin::Browser,
         HashCommand::None},
        {"file:///opt/werk/daten/%2E%2E/x.htm#_suchen", NavigationOrigin::Browser,
         HashCommand::None},  // a climbing path is never trusted
        {"file://host/opt/werk/x.htm#_suchen", NavigationOrigin::Browser, HashCommand::None},
        {"file:///opt/werk/daten/Seite%20mit%20%C3%A4.htm#_suchen", NavigationOrigin::Browser,
         HashCommand::OpenSearchDialog},
        {"ftp://example.org/a.pdf", NavigationOrigin::Browser, HashCommand::None},
        {"file:///etc/a.pdf", NavigationOrigin::Browser, HashCommand::None},
        {"javascript:x('#_suchen')", NavigationOrigin::Browser, HashCommand::None},
        {"javascript:x('#_suchen')", NavigationOrigin::PageLink, HashCommand::OpenSearchDialog},
        {"javascript:x('#_suchvor')", NavigationOrigin::Program, HashCommand::PreviousHit},
        {"javascript:beenden_xx_2()", NavigationOrigin::PageFunction,
         HashCommand::AskSaveBeforeClose},
        {"javascript:beenden_xx_2()", NavigationOrigin::Browser, HashCommand::None},
        {"JavaScript:menu_cmd(10100)", NavigationOrigin::Program, HashCommand::None},
    };
    for (const Trust& c : cases) {
        EXPECT_EQ(DecideHashCommand(c.url, c.origin, kRoot).command, c.command) << c.url;
    }
}

// Cancel must follow the decision: a truncated marker and a page outside the work give no command,
// so the browser has to carry on with both.
TEST(HashCommands, EveryCommandCancelsAndNothingElseDoes) {
    EXPECT_TRUE(DecideHashCommand(kPage + "#_suchweiter", NavigationOrigin::Browser, kRoot).cancel);
    EXPECT_FALSE(DecideHashCommand(kPage + "#_suchwei", NavigationOrigin::Browser, kRoot).cancel);
    EXPECT_FALSE(DecideHashCommand("http://x/#_suchen", NavigationOrigin::Browser, kRoot).cancel);
}

// The character after the marker is reported unchanged, and the page command is derived from it.
// Digits 0, 1, 5 and 7 give 250 plus the digit, so 5 becomes 255; 8, 9, a letter or a missing
// character fall back to 252.
TEST(HashCommands, ZoomCharacterSelectsThePageCommand) {
    struct Zoom {
        std::string tail;
        char character;
        int command;
    };
    // A marker at the end of the URL yields a zero character instead of reading past the end. With
    // two zoom markers the first one counts, hence 251 and not 256.
    const Zoom cases[] = {
        {"#_set_zoom_0", '0', 250}, {"#_set_zoom_5", '5', 255},
        {"#_set_zoom_7", '7', 257}, {"#_set_zoom_8", '8', 252},
        {"#_set_zoom_9", '9', 252}, {"#_set_zoom_", '\0', 252},
        {"#_set_zoom_x", 'x', 252}, {"#_set_zoom_1#_set_zoom_6", '1', 251},
    };
    for (const Zoom& z : cases) {
        HashDecision d = DecideHashCommand(kPage + z.tail, NavigationOrigin::Browser, kRoot);
        EXPECT_EQ(d.command, HashCommand::SetZoom) << z.tail;
        EXPECT_EQ(d.zoomCharacter, z.character) << z.tail;
        EXPECT_EQ(d.zoomCommand, z.command) << z.tail;
    }
}

// Text passes through two steps: percent escapes become bytes, then the bytes are converted to
// Windows-1252 if they form valid UTF-8 as a whole. C3 A4 becomes E4, but a lone E4 is not valid
// UTF-8 and stays E4, so both spellings of the letter reach the search alike.
TEST(HashCommands, PresetSearchTextIsDecoded) {
    struct Text {
        std::string tail;
        std::string query;  // Windows-1252
    };
    // In the %g1A row, g counts as 0 and 1 as 1, giving byte 01 followed by a plain A. Its literal
    // is split in two because "\x01A" would be read as one longer hex escape.
    const Text cases[] = {
        {"Haus%20und%20Hof", "Haus und Hof"},
        {"a+b", "a+b"},
        {"%4b", "K"},
        {"%4B", "K"},
        {"Haus%00Hof", "Haus"},
        {"", ""},
        {"L%C3%A4rm", "L\xE4rm"},  // UTF-8 of the page becomes Windows-1252
        {"L%E4rm", "L\xE4rm"},
        {"%C3%A4%E4", "\xC3\xA4\xE4"},  // not valid UTF-8: bytes as they are
        {"%E2%82%AC", "\x80"},          // the euro sign
        {"%zz", "\0"},                  // non-hex digits count 0: ends the text
        {"%g1A",
         "\x01"
         "A"},
        {"ab%", "ab%"},  // nothing read past the end
        {"ab%4", "ab%4"},
        {"x#_sucherg_y", "x#_sucherg_y"},  // after the first marker only
        {"Haus#hl_x", "Haus#hl_x"},
    };
    for (const Text& t : cases) {
        HashDecision d =
            DecideHashCommand(kPage + "#_sucherg_" + t.tail, NavigationOrigin::Browser, kRoot);
        EXPECT_EQ(d.command, HashCommand::StartSearchWithText) << t.tail;
        // Going through c_str() ends the expected text at its first zero byte, which is where the
        // decoder stops as well.
        EXPECT_EQ(d.searchText, std::string(t.query.c_str())) << t.tail;
    }
}

// The limit applies to the characters as written, escapes included, so the decoded text can be
// shorter than 127.
TEST(HashCommands, PresetSearchTextKeepsAtMost127Characters) {
    const std::string longText(200, 'a');
    EXPECT_EQ(DecodePresetSearchText(longText), std::string(127, 'a'));
    // The cut comes before decoding: an escape cut in half stays as written.
    std::string cut = std::string(125, 'a') + "%41";
    // 125 letters plus three for the escape make 128, one too many, so the final 1 is dropped and
    // "%4" is no longer a complete escape.
    EXPECT_EQ(DecodePresetSearchText(cut), std::string(125, 'a') + "%4");
    std::string whole = std::string(124, 'a') + "%41";
    // 124 plus three is exactly 127, so the escape survives and decodes to one character, leaving
    // 125.
    EXPECT_EQ(DecodePresetSearchText(whole), std::string(124, 'a') + "A");
}

TEST(HashCommands, SaveQuestionTellsWhetherThePicturePickerFollows) {
    HashDecision plain =
        DecideHashCommand("javascript:beenden_xx_2()", NavigationOrigin::PageFunction, kRoot);
    EXPECT_EQ(plain.command, HashCommand::AskSaveBeforeClose);
    EXPECT_FALSE(plain.thenPickImage);
    // The picture marker does not replace the save question here, although alone it would give
    // PickImage; it only sets the follow-up flag.
    HashDecision both = DecideHashCommand("javascript:beenden_xx_2()#_browse_img",
                                          NavigationOrigin::PageFunction, kRoot);
    EXPECT_EQ(both.command, HashCommand::AskSaveBeforeClose);
    EXPECT_TRUE(both.thenPickImage);
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// Services run from a queue the test empties, as the toolkit runs them after
// the browser's event has returned.
struct DeferredQueue {
    std::vector<std::function<void()>> calls;
    // Runs just the calls present at the start. A call deferred by a running service lands in the
    // emptied member and waits for the next RunAll, and it cannot invalidate the loop, which walks
    // the local vector.
    void RunAll() {
        auto pending = std::move(calls);
        // A moved-from vector has an unspecified content, so it is cleared explicitly before new
        // calls arrive.
        calls.clear();
        for (auto& call : pending) call();
    }
};

// Its lambdas capture this, so a fixture must stay where it was built and not be copied or moved.
struct DispatchFixture {
    ShellState state;
    NavigationEvents events;
    DeferredQueue queue;
    std::vector<std::string> served;

    DispatchFixture() {
        state.contentRoot = std::string(kRoot);
        events.AttachState(state);
        // The hook only stores the call, so no service starts inside BeforeNavigate.
        events.SetDeferral([this](std::function<void()> call) { queue.calls.push_back(call); });
        events.ServeHashCommand(HashCommand::StartSearchWithText, [this](const HashDecision& d) {
            served.push_back("search:" + d.searchText);
        });
        // The nested navigation repeats the command being served. It is still cancelled, though it
        // adds no second run, which would otherwise repeat without end.
        events.ServeHashCommand(HashCommand::NextHit, [this](const HashDecision&) {
            served.push_back("next");
            // A page reacting inside the service (a modal box lets events in).
            EXPECT_TRUE(events.BeforeNavigate({kPage + "#_suchweiter", NavigationOrigin::Browser}));
        });
    }
};

// True means the navigation is cancelled. The empty list straight afterwards proves that the
// answer does not wait for the service, and the escape %E4 arrives already decoded.
TEST(HashCommandDispatch, ServiceRunsAfterTheEventAndCancelsIt) {
    DispatchFixture f;
    EXPECT_TRUE(f.events.BeforeNavigate({kPage + "#_sucherg_L%E4rm", NavigationOrigin::Browser}));
    EXPECT_TRUE(f.served.empty());
    f.queue.RunAll();
    EXPECT_EQ(f.served, std::vector<std::string>{"search:L\xE4rm"});
    EXPECT_FALSE(f.events.HashCommandRunning());
}

// A command that arrives while a service runs waits for it; the running
// command repeated (a key that repeats its link) is not served twice.
TEST(HashCommandDispatch, CommandsArrivingWhileOneRunsWaitForItInOrder) {
    DispatchFixture f;
    f.events.ServeHashCommand(HashCommand::ShowResultWindow, [&f](const HashDecision&) {
        // Recorded before the nested navigations, so the list shows the order in which services
        // started. Of the four requests below, the first two are kept; the third repeats one
        // already waiting and the fourth repeats the running command.
        f.served.push_back("results");
        EXPECT_TRUE(f.events.BeforeNavigate({kPage + "#_sucherg_x", NavigationOrigin::Browser}));
        EXPECT_TRUE(f.events.BeforeNavigate({kPage + "#_suchweiter", NavigationOrigin::Browser}));
        EXPECT_TRUE(f.events.BeforeNavigate({kPage + "#_sucherg_x", NavigationOrigin::Browser}));
        EXPECT_TRUE(f.events.BeforeNavigate({kPage + "#_sucherg", NavigationOrigin::Browser}));
    });
    EXPECT_TRUE(f.events.BeforeNavigate({kPage + "#_sucherg", NavigationOrigin::Browser}));
    // Waiting commands may need further deferrals, so several passes are made; three services run
    // and the spare passes find nothing to do.
    for (int i = 0; i < 5; ++i) f.queue.RunAll();
    // The next hit's service repeats its own command while it runs: dropped.
    EXPECT_EQ(f.served, (std::vector<std::string>{"results", "search:x", "next"}));
    EXPECT_FALSE(f.events.HashCommandRunning());
    // The same kind of command is accepted again once the queue has drained, so dropping repeats
    // lasts only while they are running or waiting.
    EXPECT_TRUE(f.events.BeforeNavigate({kPage + "#_sucherg_y", NavigationOrigin::Browser}));
    f.queue.RunAll();
    EXPECT_EQ(f.served.back(), "search:y");
}

// Commands accepted before EndServices are discarded even though their deferred calls still run.
// One arriving later is still cancelled, so the browser does not follow a marker link during
// shutdown.
TEST(HashCommandDispatch, NothingWaitsOrStartsOnceTheProgramEnds) {
    DispatchFixture f;
    EXPECT_TRUE(f.events.BeforeNavigate({kPage + "#_sucherg_a", NavigationOrigin::Browser}));
    EXPECT_TRUE(f.events.BeforeNavigate({kPage + "#_sucherg_b", NavigationOrigin::Browser}));
    f.events.EndServices();
    EXPECT_TRUE(f.events.BeforeNavigate({kPage + "#_sucherg_c", NavigationOrigin::Browser}));
    for (int i = 0; i < 3; ++i) f.queue.RunAll();
    EXPECT_TRUE(f.served.empty());
    EXPECT_FALSE(f.events.HashCommandRunning());
}

// Cancelling takes both a command and a registered service: the zoom marker is recognized, but the
// fixture serves no SetZoom, so the page loads normally.
TEST(HashCommandDispatch, UnservedUntrustedAndPlainNavigationsGoAhead) {
    DispatchFixture f;
    EXPECT_FALSE(f.events.BeforeNavigate({kPage, NavigationOrigin::Browser}));
    EXPECT_FALSE(f.events.BeforeNavigate({kPage + "#_set_zoom_3", NavigationOrigin::Browser}));
    EXPECT_FALSE(
        f.events.BeforeNavigate({"https://example.org/#_sucherg_x", NavigationOrigin::Browser}));
    EXPECT_TRUE(f.queue.calls.empty());
    // Without AttachState there is no content root to judge the page by, so even a registered
    // service is not called and the navigation goes ahead.
    NavigationEvents detached;
    detached.ServeHashCommand(HashCommand::NextHit, [](const HashDecision&) { FAIL(); });
    EXPECT_FALSE(detached.BeforeNavigate({kPage + "#_suchweiter", NavigationOrigin::Browser}));
}

}  // namespace
}  // namespace tarvik
