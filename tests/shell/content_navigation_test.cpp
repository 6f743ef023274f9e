#include "shell/content_navigation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fakes/fake_browser.h"
#include "shell/page_script_calls.h"

namespace tarvik {
namespace {

using testing::FakeBrowser;

struct Fixture {
    FakeBrowser browser;
    ShellState state;
    NavigationEvents events;
    std::vector<NavigationRequest> decided;
    ContentNavigation nav{browser, state, events};
    Fixture() {
        events.AddNavigationObserver([this](const NavigationRequest& r) { decided.push_back(r); });
    }
};

TEST(ContentNavigation, PagesGoToTheContentFrameOrTheWholeView) {
    Fixture f;
    f.nav.NavigateContent("/w/daten/kap1.htm#hl_Haus");
    f.state.contentFrameName.clear();  // no frames
    f.nav.NavigateContent("/w/daten/kap2.htm");
    ASSERT_EQ(f.browser.navigations.size(), 2u);
    EXPECT_EQ(f.browser.navigations[0],
              (FakeBrowser::Navigation{"/w/daten/kap1.htm#hl_Haus", "content"}));
    EXPECT_EQ(f.browser.navigations[1], (FakeBrowser::Navigation{"/w/daten/kap2.htm", ""}));
    EXPECT_TRUE(f.browser.scripts.empty());
    EXPECT_TRUE(f.decided.empty());  // the browser reports real navigations itself
}

TEST(ContentNavigation, ScriptUrlsRunInTheTargetFrameAfterTheDecision) {
    Fixture f;
    f.nav.SendPageCommand(10100);
    f.state.contentFrameName.clear();
    f.nav.NavigateContent("JavaScript:pruefen_ob_gespeichert()");
    EXPECT_TRUE(f.browser.navigations.empty());
    // The first script asks whether the page has menu_cmd at all.
    ASSERT_EQ(f.browser.scripts.size(), 3u);
    EXPECT_EQ(f.browser.scripts[0].frameName, "");
    EXPECT_EQ(f.browser.scripts[1].frameName, "content");
    EXPECT_EQ(f.browser.scripts[1].code, "menu_cmd(10100)");
    EXPECT_EQ(f.browser.scripts[2].frameName, "");
    EXPECT_EQ(f.browser.scripts[2].code, "pruefen_ob_gespeichert()");
    ASSERT_EQ(f.decided.size(), 2u);
    EXPECT_EQ(f.decided[0].url, "javascript:menu_cmd(10100)");
    EXPECT_EQ(f.decided[0].origin, NavigationOrigin::Program);
}

// A page that replaced the start frameset leaves no frame "content": the
// frameset is shown again, and what was asked for goes into its frame.
TEST(ContentNavigation, WithoutTheContentFrameTheFramesetIsShownAgainFirst) {
    for (const std::string asked : {"/w/daten/k/b.htm#hl_x", "javascript:menu_cmd(10100)"}) {
        Fixture f;
        f.state.contentRoot = "/w/";
        f.browser.missingFrames = {"content"};
        f.nav.NavigateContent(asked);
        ASSERT_FALSE(f.browser.navigations.empty()) << asked;
        EXPECT_EQ(f.browser.navigations.back(),
                  (FakeBrowser::Navigation{"/w/daten/index_tvk.html", ""}));
        // Asked again before the frameset is there: the newest request goes in.
        f.nav.NavigateContent("/w/daten/k/c.htm");
        f.nav.NavigateContent(asked);
        EXPECT_EQ(std::count(f.browser.navigations.begin(), f.browser.navigations.end(),
                             FakeBrowser::Navigation{"/w/daten/index_tvk.html", ""}),
                  1);
        // The old page's last frame finishes, and the frameset's first page;
        // then the frameset itself.
        f.events.DocumentComplete({"file:///w/daten/k/alt.htm", "", false});
        f.browser.missingFrames.clear();
        f.events.DocumentComplete({"file:///w/daten/index.htm", "content", false});
        f.browser.navigations.clear();
        f.browser.scripts.clear();
        f.events.DocumentComplete({"file:///w/daten/index_tvk.html", "", true});
        if (asked.rfind("javascript:", 0) == 0) {
            ASSERT_EQ(f.browser.scripts.size(), 1u);
            EXPECT_EQ(f.browser.scripts[0].code, "menu_cmd(10100)");
        } else {
            EXPECT_EQ(f.browser.navigations,
                      std::vector<FakeBrowser::Navigation>({{asked, "content"}}));
        }
        // Once only.
        f.events.DocumentComplete({"file:///w/daten/index_tvk.html", "", true});
        f.events.DocumentComplete({"file:///w/daten/index_tvk.html", "", true});
        EXPECT_EQ(f.browser.navigations.size() + f.browser.scripts.size(), 1u);
    }
    // A frameset that has no such frame either is not asked again and again.
    Fixture f;
    f.state.contentRoot = "/w/";
    f.browser.missingFrames = {"content"};
    f.nav.NavigateContent("/w/daten/k/b.htm");
    f.events.DocumentComplete({"file:///w/daten/index_tvk.html", "", true});
    f.events.DocumentComplete({"file:///w/daten/index_tvk.html", "", true});
    EXPECT_EQ(f.browser.navigations.size(), 3u);  // b, the frameset, b once more
}

TEST(ContentNavigation, APageWithoutMenuCmdIsNamedOnStderrOnceARun) {
    Fixture f;
    ::testing::internal::CaptureStderr();
    f.nav.SendPageCommand(999);  // the page has menu_cmd: the probe answers null
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(f.browser.scripts.size(), 2u);
    // Asked in the top document, which looks the frame up: a missing frame
    // (the frameset is shown anew for the command) is nothing to report.
    EXPECT_EQ(f.browser.scripts[0].frameName, "");
    EXPECT_EQ(f.browser.scripts[0].code, MenuCmdProbe("content"));

    f.browser.scriptResult = "\"file:///w/daten/kap%C3%A4.htm\"";
    ::testing::internal::CaptureStderr();
    f.nav.SendPageCommand(10100);
    f.nav.SendPageCommand(10200);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tarvik: page command 10100 sent to file:///w/daten/kap%C3%A4.htm, which has no "
              "menu_cmd function: the page ignores it\n");
    // Sent all the same, and no more asking after the report.
    ASSERT_EQ(f.browser.scripts.size(), 5u);
    EXPECT_EQ(f.browser.scripts[3].code, "menu_cmd(10100)");
    EXPECT_EQ(f.browser.scripts[4].code, "menu_cmd(10200)");
}

TEST(ContentNavigation, ContentDocumentIsTheFirstFrame) {
    Fixture f;
    EXPECT_FALSE(f.nav.GetContentDocument());  // a page without frames
    f.browser.forms[DocumentRef::FirstFrame] = {};
    EXPECT_EQ(f.nav.GetContentDocument(), DocumentRef::FirstFrame);
}

}  // namespace
}  // namespace tarvik
