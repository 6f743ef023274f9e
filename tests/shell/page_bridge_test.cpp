/*
 * Feeds the bridge the JSON text that its scripts post and checks what comes out on the other
 * side. A message passes the check of its channel and sender, then becomes a load, a navigation
 * request or a new window in NavigationEvents, and links and calls finally run as scripts in the
 * browser. The fixture's observers and the fake browser record both ends, so a dropped message
 * shows as an empty record. The reader's actions are tested alone first and then through the
 * bridge, which stamps them on the windows that pages ask for.
 */
#include "shell/page_bridge.h"

#include <gtest/gtest.h>

#include "fakes/fake_browser.h"

namespace tarvik {
namespace {

// Members are built in the order they are declared, so the browser and the events must stay above
// the bridge that is constructed from them. The observers capture this, so a fixture must not be
// copied or moved once it is built.
struct Fixture {
    testing::FakeBrowser browser;
    NavigationEvents events;
    std::vector<DocumentLoad> loads;
    std::vector<NavigationRequest> requests;
    PageBridge bridge{browser, events};
    Fixture() {
        events.AddLoadObserver([this](const DocumentLoad& l) { loads.push_back(l); });
        events.AddNavigationObserver([this](const NavigationRequest& r) { requests.push_back(r); });
    }
};

TEST(PageBridge, FrameLoadsReachTheDocumentCompleteEvent) {
    Fixture f;
    f.bridge.HandleMessage(
        R"j({"kind":"load","url":"file:///w/daten/kap1.htm","frame":"content","top":false,"path":[0]})j",
        BridgeChannel::Watch);
    f.bridge.HandleMessage(
        R"j({"kind":"load","url":"file:///w/daten/index_tvk.html?cmdline=%22x%22","frame":"","top":true,"path":[]})j",
        BridgeChannel::Watch);
    ASSERT_EQ(f.loads.size(), 2u);
    EXPECT_EQ(f.loads[0].url, "file:///w/daten/kap1.htm");
    EXPECT_EQ(f.loads[0].frameName, "content");
    EXPECT_FALSE(f.loads[0].isTop);
    EXPECT_TRUE(f.loads[1].isTop);
}

// The observers here object to nothing, so both requests go on to run. Seen from outside, a link
// and a call differ in the origin of the request.
TEST(PageBridge, ScriptLinksAndWrappedCallsPassTheDecisionThenRunInTheirFrame) {
    Fixture f;
    f.bridge.HandleMessage(
        R"j({"kind":"link","url":"javascript:menu_cmd(%27x%27)","path":[0,1],"work":true})j",
        BridgeChannel::Watch);
    f.bridge.HandleMessage(R"j({"kind":"call","name":"beenden_xx_2","path":[0],"work":true})j",
                           BridgeChannel::Watch);
    ASSERT_EQ(f.requests.size(), 2u);
    EXPECT_EQ(f.requests[0].origin, NavigationOrigin::PageLink);
    EXPECT_EQ(f.requests[1].url, "javascript:beenden_xx_2()");
    EXPECT_EQ(f.requests[1].origin, NavigationOrigin::PageFunction);
    ASSERT_EQ(f.browser.scripts.size(), 2u);
    EXPECT_EQ(f.browser.scripts[0].framePath, (std::vector<int>{0, 1}));
    // The scheme is taken off and the percent escapes are decoded before running: %27x%27 becomes
    // 'x'.
    EXPECT_EQ(f.browser.scripts[0].code, "menu_cmd('x')");
    EXPECT_EQ(f.browser.scripts[1].framePath, (std::vector<int>{0}));
    // The request names the plain function, but the code that runs goes to the kept original. The
    // plain name now belongs to the wrapper, which would just report another call.
    EXPECT_NE(f.browser.scripts[1].code.find("tarvikOriginal"), std::string::npos);
}

TEST(PageBridge, DropsMalformedAndForeignMessages) {
    Fixture f;
    // The path entries cover what a careless conversion to a list of frame numbers would let
    // through: negative, fractional, nested, quoted and very large numbers. 1e300 fits no int, and
    // converting it without a range check is undefined in C++.
    const char* messages[] = {
        "",
        "not json",
        "[]",
        "{}",
        R"j({"kind":"nonsense"})j",
        R"j({"kind":"link","url":"http://example.org/","path":[0]})j",  // not a script link
        R"j({"kind":"link","url":"javascript:x()"})j",                  // no frame path
        R"j({"kind":"link","url":"javascript:x()","path":[-1]})j",
        R"j({"kind":"link","url":"javascript:x()","path":[0.5]})j",
        R"j({"kind":"link","url":"javascript:x()","path":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})j",
        R"j({"kind":"call","name":"alert","path":[0]})j",  // not a wrapped function
        // Values of other types than the bridge sends.
        R"j({"kind":5,"url":"javascript:x()","path":[0]})j",
        R"j({"kind":["link"],"url":"javascript:x()","path":[0]})j",
        R"j({"kind":"link","url":{"u":"javascript:x()"},"path":[0]})j",
        R"j({"kind":"link","url":"javascript:x()","path":"0"})j",
        R"j({"kind":"link","url":"javascript:x()","path":[true]})j",
        R"j({"kind":"link","url":"javascript:x()","path":[[0]]})j",
        R"j({"kind":"link","url":"javascript:x()","path":["0"]})j",
        R"j({"kind":"link","url":"javascript:x()","path":[null]})j",
        R"j({"kind":"link","url":"javascript:x()","path":{"0":0}})j",
        R"j({"kind":"link","url":"javascript:x()","path":[1e300]})j",
        R"j({"kind":"call","name":["beenden_xx_2"],"path":[0]})j",
        R"j({"kind":"call","name":"beenden_xx_2","path":null})j",
        R"j({"kind":"open","url":7,"user":"yes"})j",
        R"j({"kind":"start","path":[0],"url":5,"doc":[]})j",
        R"j({"kind":"gone","path":"x"})j",
        R"j(["kind","link"])j",
        R"j("link")j",
        R"j({"kind":"load","url":5,"frame":[],"top":"yes"})j",
    };
    // Both channels get the same list, so the single load counted below must have come from one of
    // them; had both been heard there would be two.
    for (const char* m : messages) {
        f.bridge.HandleMessage(m, BridgeChannel::Watch);
        f.bridge.HandleMessage(m, BridgeChannel::Page);
    }
    EXPECT_TRUE(f.browser.scripts.empty());
    EXPECT_TRUE(f.requests.empty());
    // The last one, with unreadable values as empty text and no flag.
    ASSERT_EQ(f.loads.size(), 1u);
    EXPECT_EQ(f.loads[0].url, "");
    EXPECT_EQ(f.loads[0].frameName, "");
    EXPECT_FALSE(f.loads[0].isTop);
}

TEST(PageBridge, ThePagesChannelIsIgnored) {
    // The page's own scripts can post to that handler; nothing is taken from there.
    Fixture f;
    std::vector<NewWindowRequest> windows;
    // Windows are not recorded by the fixture, so this test watches them itself.
    f.events.AddNewWindowObserver([&](const NewWindowRequest& r) { windows.push_back(r); });
    for (const char* m : {
             R"j({"kind":"link","url":"javascript:steal()","path":[]})j",
             R"j({"kind":"load","url":"file:///w/x.htm","top":true,"path":[]})j",
             R"j({"kind":"call","name":"beenden_xx_2","path":[0]})j",
             R"j({"kind":"open","url":"file:///w/daten/a.htm","user":true,"path":[0]})j",
         })
        f.bridge.HandleMessage(m, BridgeChannel::Page);
    EXPECT_TRUE(f.browser.scripts.empty());
    EXPECT_TRUE(f.requests.empty());
    EXPECT_TRUE(f.loads.empty());
    EXPECT_TRUE(windows.empty());
    f.bridge.HandleMessage(
        R"j({"kind":"open","url":"tarvik://werk/w/daten/a.htm","user":true,"work":true})j",
        BridgeChannel::Watch);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].url, "file:///w/daten/a.htm");
    EXPECT_TRUE(windows[0].userRequested);
}

TEST(PageBridge, PagesFromElsewhereCannotRunScriptsOrOpenWindows) {
    Fixture f;
    std::vector<NewWindowRequest> windows;
    f.events.AddNewWindowObserver([&](const NewWindowRequest& r) { windows.push_back(r); });
    f.bridge.SetSenderCheck(
        [](const std::string& url) { return url.rfind("file:///w/daten/", 0) == 0; });
    const std::string reports[] = {
        R"j({"kind":"link","url":"javascript:x()#_lindora_exe","path":[0]})j",
        R"j({"kind":"call","name":"beenden_xx_2","path":[0]})j",
        R"j({"kind":"open","url":"file:///w/daten/a.htm","user":true,"path":[0]})j",
    };
    // Senders outside the work, and the work's own page where the browser
    // says that it or a document above it is of another origin.
    for (const char* from :
         {R"j("from":"tarvik://werk/tmp/fremd.htm","work":true,)j",
          R"j("from":"http://example.org/w/daten/a.htm","work":true,)j",
          R"j("from":"tarvik://werk/w/datenx/a.htm","work":true,)j", R"j("work":true,)j",
          R"j("from":"tarvik://werk/w/daten/kap1.htm","work":false,)j",
          R"j("from":"tarvik://werk/w/daten/kap1.htm",)j"}) {
        // The copy is needed because each report is used again with the next sender. Inserting at
        // position 1 puts the sender's fields right behind the opening brace, which is why those
        // pieces end with a comma. Six senders with three reports make 18 messages.
        for (std::string m : reports) {
            m.insert(1, from);
            f.bridge.HandleMessage(m, BridgeChannel::Watch);
        }
    }
    EXPECT_TRUE(f.requests.empty());
    EXPECT_TRUE(f.browser.scripts.empty());
    EXPECT_TRUE(windows.empty());
    for (std::string m : reports) {
        m.insert(1, R"j("from":"tarvik://werk/w/daten/kap1.htm","work":true,)j");
        f.bridge.HandleMessage(m, BridgeChannel::Watch);
    }
    // Once the address passes the check and the browser vouches for the origin, the same three
    // reports get through: the link and the call as requests, the open as a window.
    EXPECT_EQ(f.requests.size(), 2u);
    EXPECT_EQ(windows.size(), 1u);
    // Finished documents are reported from anywhere.
    f.bridge.HandleMessage(
        R"j({"kind":"load","url":"http://example.org/","from":"http://example.org/"})j",
        BridgeChannel::Watch);
    EXPECT_EQ(f.loads.size(), 1u);
}

TEST(PageBridge, ScriptsNameTheirHandlersAndTheWrappedFunctions) {
    std::string watch = PageBridgeWatchScript();
    std::string page = PageBridgePageScript();
    // Both scripts end in a call that gets a handler name and the list of functions to wrap. The
    // page's part gets an empty name, so the tests can tell by the text alone which part is able
    // to post.
    EXPECT_NE(watch.find("})(\"tarvikWatch\", [\"beenden_xx_2\"]);"), std::string::npos);
    EXPECT_NE(page.find("})(\"\", [\"beenden_xx_2\"]);"), std::string::npos);
    EXPECT_EQ(watch.find("window.open"), std::string::npos);
    EXPECT_EQ(page.find("'link'"), std::string::npos);
    EXPECT_EQ(page.find("send({"), std::string::npos);  // the page's world reports nothing itself
    EXPECT_EQ((watch + page).find('@'), std::string::npos);
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// Each of the reader's actions allows one start, for as long as it is fresh.
TEST(UserActions, OneStartPerFreshAction) {
    UserActions actions;
    // Starting an hour past the epoch keeps a time point left at its default an hour in the past.
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    actions.SetClock([&now] { return now; });
    EXPECT_EQ(actions.Current(), 0u);
    // Before the first action there is nothing to take, and 0 is the number for "no current
    // action".
    EXPECT_FALSE(actions.TakeStart());
    actions.Act();
    EXPECT_EQ(actions.Current(), 1u);
    EXPECT_TRUE(actions.TakeStart());
    EXPECT_FALSE(actions.TakeStart());
    actions.Act();
    now += kActionLifetime;
    // An action exactly kActionLifetime old still counts.
    EXPECT_TRUE(actions.TakeStart());
    actions.Act();
    now += kActionLifetime + std::chrono::milliseconds(1);
    // One millisecond more and the action is stale: the number falls back to 0 instead of naming
    // the last action.
    EXPECT_EQ(actions.Current(), 0u);
    EXPECT_FALSE(actions.TakeStart());
}

// The reader's clicks and keys count when the browser reports them from the
// work's own documents; the windows they ask for are one action's, whichever
// frame asks.
TEST(PageBridge, TheReadersActionsInTheWorksPagesCountAndOpenOneWindowEach) {
    Fixture f;
    UserActions actions;
    f.bridge.SetUserActions(&actions);
    f.bridge.SetSenderCheck(
        [](const std::string& url) { return url.rfind("file:///w/daten/", 0) == 0; });
    std::vector<NewWindowRequest> windows;
    f.events.AddNewWindowObserver([&](const NewWindowRequest& r) { windows.push_back(r); });
    // Just the fields, without braces or a comma at the end, so that it can be put into several
    // messages.
    const std::string work = R"j("from":"tarvik://werk/w/daten/kap1.htm","work":true)j";
    // These reports are consumed, as the true result shows, but they leave the count of actions at
    // 0: a wrong address or a missing word from the browser is enough on its own.
    for (const char* other : {R"j("from":"tarvik://fremd/tmp/x.htm","work":false)j",
                              R"j("from":"tarvik://werk/w/daten/kap1.htm","work":false)j",
                              R"j("from":"http://example.org/","work":true)j"})
        EXPECT_TRUE(f.bridge.TakeDocumentReport(std::string(R"j({"kind":"act",)j") + other + "}",
                                                BridgeChannel::Watch));
    f.bridge.HandleMessage(R"j({"kind":"act",)j" + work + "}", BridgeChannel::Page);
    EXPECT_EQ(actions.Current(), 0u);
    EXPECT_TRUE(
        f.bridge.TakeDocumentReport(R"j({"kind":"act",)j" + work + "}", BridgeChannel::Watch));
    EXPECT_EQ(actions.Current(), 1u);
    // Each frame names its action in its own way, so these three would look like three actions.
    // The bridge puts the reader's current action in their place, and with one shared name
    // NewWindows can hold them to a single window.
    for (const char* doc : {"a:1", "b:7", "c:0"})
        f.bridge.HandleMessage(
            R"j({"kind":"open","url":"tarvik://werk/w/daten/k.htm","user":true,"action":")j" +
                std::string(doc) + "\"," + work + "}",
            BridgeChannel::Watch);
    ASSERT_EQ(windows.size(), 3u);
    for (const NewWindowRequest& w : windows) {
        EXPECT_TRUE(w.userRequested);
        EXPECT_EQ(w.action, windows[0].action);
    }
}

}  // namespace
}  // namespace tarvik
