#include "shell/page_services.h"

#include <gtest/gtest.h>

#include "fakes/fake_browser.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_launcher.h"
#include "fakes/temp_dir.h"
#include "shell/view_commands.h"
#include "shell/work_origin.h"

namespace tarvik {
namespace {

using testing::FakeBrowser;
using testing::FakeDialogs;
using testing::FakeLauncher;
using testing::TempDir;

// The frame and bookmarks behind the view's commands: only the zoom is used here.
struct NoFrame : FrameActions {
    bool ToolbarShown() const override { return true; }
    void ShowToolbar(bool) override {}
    bool StatusBarShown() const override { return true; }
    void ShowStatusBar(bool) override {}
    void RequestClose() override {}
    void ShowHistoryDialog() override {}
    void ShowBookmarkDialog() override {}
    void RunNoteCommand(int) override {}
    void ApplyColorScheme(ColorScheme) override {}
};
struct NoBookmarks : BookmarkCommands {
    void AddBookmark() override {}
    void OpenBookmark(int) override {}
};

// The program's services on a work in a temporary folder, with fakes for the
// browser, the dialogs and the programs started, and the view's own commands.
struct Fixture {
    TempDir dir;
    FakeBrowser browser;
    FakeDialogs dialogs;
    FakeLauncher launcher;
    ShellState state;
    NavigationEvents events;
    ContentNavigation content{browser, state, events};
    RegistryStore registry{dir.Path() + "registry.ini"};
    NoFrame frame;
    NoBookmarks bookmarks;
    ViewCommands viewCommands{state, browser, content, registry, dialogs, bookmarks, frame};
    PageBridge bridge{browser, events};
    std::vector<std::function<void()>> deferred;
    int closeRequests = 0;
    std::unique_ptr<PageServices> services;

    Fixture() {
        state.contentRoot = dir.Path() + "werk/";
        state.programFolder = state.contentRoot + "programm/";
        dir.Write("werk/daten/k/seite.htm", "<p>x</p>");
        dir.Write("anderswo/seite.htm", "<p>x</p>");
        PageServicesContext context{
            .browser = browser,
            .dialogs = dialogs,
            .state = state,
            .events = events,
            .content = content,
            .launcher = launcher,
            .env = [](const std::string&) { return std::nullopt; },
            .executablePath = state.programFolder + "tarvik",
            .defer = [this](std::function<void()> f) { deferred.push_back(f); },
            .currentVisit = [] { return std::string("file:///zuletzt.htm"); },
            .requestClose = [this] { ++closeRequests; },
            .viewCommand = [this](int command) { viewCommands.PageZoom(command); },
            .bridge = &bridge,
        };
        services = std::make_unique<PageServices>(std::move(context));
        services->Install();
    }
    std::string Page() const { return "file://" + state.contentRoot + "daten/k/seite.htm"; }
    std::string Elsewhere() const { return "file://" + dir.Path() + "anderswo/seite.htm"; }

    // A navigation as the browser or the bridge reports it; true when cancelled.
    bool Navigate(const std::string& url, NavigationOrigin origin = NavigationOrigin::Browser) {
        bool cancelled = events.BeforeNavigate({url, origin});
        RunDeferred();
        return cancelled;
    }
    void RunDeferred() {
        while (!deferred.empty()) {
            auto f = deferred.front();
            deferred.erase(deferred.begin());
            f();
        }
    }
    // What the bridge's watching part reports for a frame: a document starts or goes.
    // doc is the bridge's name for the document.
    // A report of the bridge about a document at a URL the program knows,
    // which the browser shows under the work's origin when it is the work's;
    // work: whether the document and all above it are of that origin
    // (unset: whether the URL is).
    void Report(const std::string& kind, const std::string& path, const std::string& url = "",
                std::optional<bool> work = std::nullopt) {
        const std::string shown = ToViewUrl(url, state.contentRoot);
        const bool ofWork = work.value_or(IsWorkOriginUrl(shown) || url == "about:blank");
        ReportShown(kind, path, shown, ofWork);
    }
    void ReportShown(const std::string& kind, const std::string& path, const std::string& shown,
                     bool work) {
        bridge.HandleMessage("{\"kind\":\"" + kind + "\",\"url\":\"" + shown + "\",\"from\":\"" +
                                 shown + "\",\"path\":" + path +
                                 ",\"work\":" + (work ? "true" : "false") + "}",
                             BridgeChannel::Watch);
    }
    bool NothingHappened() const {
        return dialogs.messages.empty() && dialogs.openRequests.empty() &&
               dialogs.saveRequests.empty() && launcher.started.empty() &&
               launcher.opened.empty() && browser.commands.empty() && browser.scripts.empty() &&
               closeRequests == 0 && !state.closeConfirmed;
    }
};

TEST(PageServices, MediaOfTheWorkAndOfTheWebOpenWithTheDesktop) {
    Fixture f;
    const std::string pdf = "file://" + f.state.contentRoot + "daten/k/merkblatt.Pdf";
    EXPECT_TRUE(f.Navigate(pdf));
    EXPECT_TRUE(f.Navigate("https://example.org/film.MP4"));
    f.dir.Write("anderswo/film.mpg", "x");
    EXPECT_FALSE(f.Navigate("file://" + f.dir.Path() + "anderswo/film.mpg"));  // outside the work
    EXPECT_FALSE(f.Navigate("ftp://example.org/film.mpg"));
    EXPECT_EQ(f.launcher.opened, (std::vector<std::string>{pdf, "https://example.org/film.MP4"}));
}

TEST(PageServices, ZoomByTheCharacterAfterTheMarkerThroughTheViewCommands) {
    Fixture f;
    for (const char* tail :
         {"#_set_zoom_5", "#_set_zoom_7", "#_set_zoom_0", "#_set_zoom_9", "#_set_zoom_"})
        EXPECT_TRUE(f.Navigate(f.Page() + tail));
    EXPECT_EQ(f.browser.commands, (std::vector<std::string>{"zoom 200", "zoom 400", "zoom 50",
                                                            "zoom 100", "zoom 100"}));
}

TEST(PageServices, ProgramsAreStartedByTheirNames) {
    Fixture f;
    f.Navigate(f.Page() + "#_lindora_exe");
    f.Navigate(f.Page() + "?a#_zeptik_exe");
    ASSERT_EQ(f.launcher.started.size(), 2u);
    EXPECT_EQ(f.launcher.started[0].program, f.state.programFolder + "lindora.exe");
    EXPECT_EQ(f.launcher.started[1].program, f.state.programFolder + "zeptik.exe");
    f.launcher.result = false;  // a missing program is not reported
    f.Navigate(f.Page() + "#_lindora_exe");
    EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST(PageServices, ConfirmedCloseClosesWithoutAsking) {
    Fixture f;
    f.Navigate(f.Page() + "#_beenden1");
    EXPECT_TRUE(f.state.closeConfirmed);
    EXPECT_EQ(f.closeRequests, 1);
    EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST(PageServices, TheSaveQuestionBeforeClosing) {
    const std::string call = "javascript:beenden_xx_2()";
    {  // No: close without asking the page again.
        Fixture f;
        f.dialogs.answers = {Answer::No};
        f.Navigate(call, NavigationOrigin::PageFunction);
        ASSERT_EQ(f.dialogs.messages.size(), 1u);
        const Message& m = f.dialogs.messages[0];
        EXPECT_EQ(m.text, "Eingaben speichern?");
        EXPECT_EQ(m.caption, "Hinweis");
        EXPECT_EQ(m.buttons, Buttons::YesNoCancel);
        EXPECT_EQ(m.icon, Icon::None);
        EXPECT_TRUE(f.state.closeConfirmed);
        EXPECT_EQ(f.closeRequests, 1);
        EXPECT_TRUE(f.browser.scripts.empty());
    }
    {  // Cancel: everything stays as it was.
        Fixture f;
        f.dialogs.answers = {Answer::Cancel};
        f.Navigate(call, NavigationOrigin::PageLink);
        EXPECT_EQ(f.dialogs.messages.size(), 1u);
        EXPECT_FALSE(f.state.closeConfirmed);
        EXPECT_EQ(f.closeRequests, 0);
        EXPECT_TRUE(f.browser.scripts.empty());
    }
    {  // Yes: the page's own function runs in the content page.
        Fixture f;
        f.dialogs.answers = {Answer::Yes};
        f.Navigate(call, NavigationOrigin::Program);
        EXPECT_FALSE(f.state.closeConfirmed);
        ASSERT_EQ(f.browser.scripts.size(), 1u);
        EXPECT_EQ(f.browser.scripts[0].frameName, "content");
        EXPECT_NE(f.browser.scripts[0].code.find("tarvikOriginal"), std::string::npos);
        EXPECT_TRUE(f.dialogs.openRequests.empty());
    }
    {  // Yes with the picture marker: the picker instead.
        Fixture f;
        f.dialogs.answers = {Answer::Yes};
        f.Navigate(call + "#_browse_img", NavigationOrigin::PageFunction);
        EXPECT_EQ(f.dialogs.openRequests.size(), 1u);
        EXPECT_TRUE(f.browser.scripts.empty());
    }
}

TEST(PageServices, FormDataAndPicturesAreServed) {
    Fixture f;
    f.browser.forms[DocumentRef::FirstFrame]["frm2"] = {
        {ElementKind::Hidden, "eingaben", std::string("text")}};
    const std::string saved = f.dir.Path() + "f.txt";
    f.dialogs.fileAnswers = {saved, saved, std::string("/bilder/b.jpg")};
    f.Navigate(f.Page() + "#_save_var");
    EXPECT_EQ(TempDir::Read(saved), "text");
    f.dialogs.answers = {Answer::Yes};  // the overwrite question is not asked on load
    f.browser.forms[DocumentRef::FirstFrame]["frm2"][0].value = "anders";
    f.Navigate(f.Page() + "#_load_var");
    EXPECT_EQ(f.browser.forms[DocumentRef::FirstFrame]["frm2"][0].value, "text");
    f.Navigate(f.Page() + "#_browse_img");
    ASSERT_EQ(f.browser.scripts.size(), 1u);
    EXPECT_EQ(f.browser.scripts[0].frameName, "");  // the top document
    EXPECT_EQ(f.browser.scripts[0].code, "browse_ok('/bilder/b.jpg')");
    // The folder of the form data is where the picture dialog starts.
    EXPECT_EQ(f.dialogs.openRequests.back().startFolder,
              f.dir.Path().substr(0, f.dir.Path().size() - 1));
}

// Dialogs that let the page go on while the save dialog is open, as the
// toolkit's modal loop does.
struct DialogsWithPageRunning : FakeDialogs {
    std::function<void()> whileSaving;
    std::optional<std::string> SaveFile(const FileDialogRequest& request) override {
        if (whileSaving) whileSaving();
        return FakeDialogs::SaveFile(request);
    }
};

// The page saves and asks to close 300 ms later, while the save dialog is
// still open: the close waits for the save, and follows only a saved file.
TEST(PageServices, ACloseAskedForDuringASaveFollowsOnlyASavedFile) {
    struct Case {
        const char* name;
        bool chooseFile;
        bool writable;
        bool closes;
    };
    for (const Case c : {Case{"saved", true, true, true}, Case{"cancelled", false, true, false},
                         Case{"failed", true, false, false}}) {
        DialogsWithPageRunning dialogs;
        Fixture f;
        // The fixture's services on these dialogs; the old ones go first, since
        // the events hold their gate until the new ones set theirs.
        f.services.reset();
        f.services = std::make_unique<PageServices>(PageServicesContext{
            .browser = f.browser,
            .dialogs = dialogs,
            .state = f.state,
            .events = f.events,
            .content = f.content,
            .launcher = f.launcher,
            .env = [](const std::string&) { return std::nullopt; },
            .defer = [&f](std::function<void()> run) { f.deferred.push_back(run); },
            .requestClose = [&f] { ++f.closeRequests; },
            .bridge = &f.bridge,
        });
        f.services->Install();
        f.browser.forms[DocumentRef::FirstFrame]["frm2"] = {
            {ElementKind::Hidden, "eingaben", std::string("text")}};
        const std::string path = f.dir.Path() + (c.writable ? "" : "fehlt/") + "f.txt";
        if (c.chooseFile) dialogs.fileAnswers = {path};
        std::vector<std::string> served;
        dialogs.whileSaving = [&] {
            // The page's timer, and a repeat of the save link that opened the dialog.
            EXPECT_TRUE(
                f.events.BeforeNavigate({f.Page() + "#_beenden1", NavigationOrigin::Browser}));
            EXPECT_TRUE(
                f.events.BeforeNavigate({f.Page() + "#_save_var", NavigationOrigin::Browser}));
            EXPECT_EQ(f.closeRequests, 0) << c.name;
        };
        f.Navigate(f.Page() + "#_save_var");
        EXPECT_EQ(dialogs.saveRequests.size(), 1u) << c.name;
        EXPECT_EQ(f.closeRequests, c.closes ? 1 : 0) << c.name;
        EXPECT_EQ(f.state.closeConfirmed, c.closes) << c.name;
        EXPECT_FALSE(f.events.HashCommandRunning()) << c.name;
        // Nothing of it is left waiting: the next command is served at once.
        dialogs.whileSaving = nullptr;
        f.Navigate(f.Page() + "#_lindora_exe");
        EXPECT_EQ(f.launcher.started.size(), 1u) << c.name;
    }
}

TEST(PageServices, PagesFromElsewhereReachNothing) {
    const char* commands[] = {"#_set_zoom_5", "#_load_var", "#_save_var",  "#_lindora_exe",
                              "#_zeptik_exe", "#_beenden1", "#_browse_img"};
    Fixture f;
    f.browser.forms[DocumentRef::FirstFrame]["frm2"] = {
        {ElementKind::Hidden, "eingaben", std::string("text")}};
    f.dialogs.fileAnswers = {std::string(f.dir.Path() + "x.txt")};
    for (const char* c : commands) {
        for (const std::string& url :
             {f.Elsewhere() + c, "http://example.org/daten/k/seite.htm" + std::string(c),
              "file://" + f.state.contentRoot + "daten/../../anderswo/seite.htm" + c,
              "javascript:x()" + std::string(c)})
            EXPECT_FALSE(f.Navigate(url, NavigationOrigin::Browser)) << url;
    }
    EXPECT_FALSE(f.Navigate("javascript:beenden_xx_2()", NavigationOrigin::Browser));
    EXPECT_TRUE(f.NothingHappened());
}

// A document outside the work's origin may navigate the work's frames with a
// command, so while one is shown in any frame no page reaches the services;
// web pages may not load the work's addresses and change nothing. It counts
// as shown until its frame shows another document: its own handlers still
// run as it goes.
TEST(PageServices, AForeignDocumentShutsTheServicesUntilItsFrameShowsAnother) {
    Fixture f;
    const std::string work = f.Page();
    const std::string frameset = "file://" + f.state.contentRoot + "daten/index_tvk.html";
    auto served = [&f, &work] {
        const size_t before = f.launcher.started.size();
        const bool cancelled = f.Navigate(work + "#_lindora_exe");
        return cancelled && f.launcher.started.size() == before + 1;
    };
    f.Report("start", "[]", frameset);
    f.Report("start", "[0]", work);
    f.Report("start", "[0,0]", "https://example.org/film");
    f.Report("start", "[0,1]", "about:blank");
    EXPECT_TRUE(served());

    f.Report("start", "[0,2]", f.Elsewhere());
    EXPECT_FALSE(served());
    // The work's page asked by it through the bridge: no question, no window.
    f.Report("start", "[1]", work);
    const std::string from =
        R"j(,"path":[1],"work":true,"from":")j" + ToViewUrl(work, f.state.contentRoot) + R"j("})j";
    f.bridge.HandleMessage(R"j({"kind":"call","name":"beenden_xx_2")j" + from,
                           BridgeChannel::Watch);
    f.bridge.HandleMessage(R"j({"kind":"link","url":"javascript:x()#_zeptik_exe")j" + from,
                           BridgeChannel::Watch);
    EXPECT_TRUE(f.dialogs.messages.empty());
    EXPECT_TRUE(f.browser.scripts.empty());
    // Its pagehide report, and that of the frame around it, change nothing.
    f.Report("gone", "[0,2]");
    f.Report("gone", "[0]");
    EXPECT_FALSE(served());
    f.Report("start", "[0]", work);
    EXPECT_TRUE(served());

    // A page of the work inside a foreign document is no page of the work's origin.
    f.Report("start", "[]", f.Elsewhere());
    f.Report("start", "[0]", work, false);
    EXPECT_FALSE(served());
    f.Report("gone", "[]");
    EXPECT_FALSE(served());
    f.Report("start", "[]", frameset);
    EXPECT_TRUE(served());
    // A frame that cannot tell where it is counts until the whole view changes.
    f.Report("start", "null", f.Elsewhere());
    EXPECT_FALSE(served());
    f.Report("start", "[]", work);
    EXPECT_TRUE(served());
    // Messages the pages' own scripts can send do not count.
    f.bridge.HandleMessage(R"j({"kind":"start","url":"file:///anderswo/x.htm","path":[]})j",
                           BridgeChannel::Page);
    EXPECT_TRUE(served());
    // Nor does a report that claims the work's origin for a file outside it.
    f.ReportShown("start", "[0]", "tarvik://werk" + f.Elsewhere().substr(7), true);
    f.bridge.HandleMessage(
        R"j({"kind":"call","name":"beenden_xx_2","path":[0],"work":true,"from":"tarvik://werk)j" +
            f.Elsewhere().substr(7) + "\"}",
        BridgeChannel::Watch);
    EXPECT_TRUE(f.browser.scripts.empty());
}

// A page of the work shown from its file URL (the start page's command line,
// a page's own link) is put back under the work's origin, in its frame, and
// asks for nothing meanwhile; a local file outside the work stays as it is.
TEST(PageServices, APageOfTheWorkFromItsFileUrlGoesUnderTheWorksOrigin) {
    Fixture f;
    const std::string frameset = "file://" + f.state.contentRoot + "daten/index_tvk.html";
    f.Report("start", "[]", frameset);
    f.ReportShown("start", "[0]", f.Page(), false);
    f.ReportShown("start", "[1]", f.Elsewhere(), false);
    f.ReportShown("start", "null", f.Page(), false);
    EXPECT_EQ(f.browser.replacements, (std::vector<FakeBrowser::Replacement>{{{0}, f.Page()}}));
    EXPECT_FALSE(f.Navigate(f.Page() + "#_lindora_exe", NavigationOrigin::OutsideWork));
    EXPECT_TRUE(f.launcher.started.empty());
}

}  // namespace
}  // namespace tarvik
