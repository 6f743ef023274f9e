/*
 * Checks which file URLs count as pages missing from the disk, and how a navigation to one turns
 * into a message box. NavigationEvents asks the failure handler first; a missing page is cancelled
 * there, but its message is only handed to the defer callback. The test keeps those callbacks in a
 * list and runs them itself, so it can look at the dialogs before and after.
 */
#include "shell/navigation_failure.h"

#include <gtest/gtest.h>

#include "fakes/fake_dialogs.h"
#include "fakes/temp_dir.h"
#include "shell/navigation_events.h"

namespace tarvik {
namespace {

using testing::FakeDialogs;
using testing::TempDir;

TEST(NavigationFailure, OnlyLocalFilesThatDoNotExistAreMissing) {
    TempDir dir;
    dir.Write("daten/seite.htm", "x");
    // The literal is split because a hex escape takes in each hex digit that follows, and the e of
    // the name is one.
    dir.Write(
        "daten/Gr\xC3\xBC\xC3\x9F"
        "e.htm",
        "x");
    const std::string base = "file://" + dir.Path() + "daten/";
    // The file on disk has a UTF-8 name. %C3%BC%C3%9F finds it, and so do the raw bytes FC and DF,
    // but the same two bytes written as %FC%DF count as missing.
    const struct {
        std::string url;
        bool missing;
    } cases[] = {
        {base + "seite.htm", false},
        {base + "seite.htm#_suchen", false},
        {base + "seite.htm?cmdline=x", false},
        {base + "Gr%C3%BC%C3%9Fe.htm", false},
        {base + "Gr\xFC\xDF"
                "e.htm",
         false},        // unescaped in the page, Windows-1252 here
        {base, false},  // a folder
        {base + "fehlt.htm", true},
        {base + "fehlt.htm#anker", true},
        {base + "Gr%FC%DFe.htm", true},
        {"http://example.org/fehlt.htm", false},
        {"javascript:menu_cmd(1)", false},
        {"about:blank", false},
        {"file://host/share/fehlt.htm", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsMissingLocalPage(c.url), c.missing) << c.url;
}

TEST(NavigationFailure, AMissingPageIsStoppedAndReportedAfterTheEvent) {
    TempDir dir;
    FakeDialogs dialogs;
    std::vector<std::function<void()>> later;
    NavigationFailure failure(
        dialogs, [] { return std::string("file:///w/daten/k/zuletzt.htm"); },
        [&](std::function<void()> f) { later.push_back(std::move(f)); });
    NavigationEvents events;
    events.SetFailureHandlers(
        [&](const std::string& url) { return failure.CheckBeforeNavigate(url); },
        [&](const std::string& url, bool notFound) { failure.LoadFailed(url, notFound); });

    EXPECT_TRUE(events.BeforeNavigate({"file://" + dir.Path() + "fehlt.htm"}));
    EXPECT_FALSE(events.BeforeNavigate({"file://" + dir.Path()}));
    // Cancelling has only queued the report; a message here would mean a dialog opened inside the
    // event.
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_EQ(later.size(), 1u);
    later[0]();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Die Seite wurde nicht gefunden.");
    EXPECT_EQ(dialogs.messages[0].caption, "file:///w/daten/k/zuletzt.htm");
    EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);

    // Other failures stay silent.
    events.LoadFailed("http://example.org/", false);
    // The list still holds the callback already run, so one entry means that nothing was added.
    EXPECT_EQ(later.size(), 1u);
    events.LoadFailed("file:///x.htm", true);
    EXPECT_EQ(later.size(), 2u);
}

}  // namespace
}  // namespace tarvik
