// A page outside the work reaches no service of the program: it is of
// another origin than the work's pages, which it cannot script, and while it
// is shown no page reaches a service.
#include "pages_fixture.h"
#include "shell/work_origin.h"

namespace tarvik {
namespace {

// The address the browser shows in a frame ("" the top), as the program knows it.
std::string ShownIn(WxBrowser& browser, const std::string& frame) {
    const auto href = browser.RunScript(frame, "String(location.href)");
    return href ? FromViewUrl(href->substr(1, href->size() - 2)) : std::string("?");
}

TEST_F(Pages, APageOutsideTheWorkReachesNoService) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    NoDialogs dialogs;
    size_t before = loads.size();
    // A link out of the work shows the page under the other files' origin,
    // where the frameset cannot look into it.
    Click("#fremd");
    ASSERT_TRUE(WaitFor([&] {
        return TheBrowser().RunScript("",
                                      "(function () { try { return frames[0].document ? 2 : 1; } "
                                      "catch (e) { return 1; } })()") == "1";
    }));
    EXPECT_FALSE(TheBrowser().RunScript("content", "document.title"));
    // The same page as the whole view, with the work's page in a frame.
    before = loads.size();
    TheBrowser().Navigate(dir.Path() + "fremd/boese.htm", "");
    ASSERT_TRUE(WaitForLoad("/fremd/boese.htm", before));
    ASSERT_TRUE(WaitForLoad("/Werk/daten/kap2.htm", before));
    EXPECT_EQ(TheBrowser().RunScript("", "location.protocol + '//' + location.host"),
              "\"tarvik://fremd\"");
    const char* links[] = {"#_set_zoom_7",
                           "#_load_var",
                           "#_save_var",
                           "#_lindora_exe",
                           "#_zeptik_exe",
                           "#_beenden1",
                           "#_browse_img",
                           "#_suchen",
                           "film.pdf",
                           "javascript:beenden_xx_2()",
                           "javascript:void(0)#_zeptik_exe",
                           "https://example.org/"};
    for (const char* href : links)
        Click(std::string("a[href='") + href + "']", wxMOUSE_BTN_LEFT, "");
    // The page of the work inside a frame from nowhere.
    auto frame = ScreenPointOf("#nirgends", "");
    ASSERT_TRUE(frame);
    wxUIActionSimulator sim;
    sim.MouseMove(*frame);
    sim.MouseClick();
    // Reports arrive in order: once the way back has loaded, everything before it was handled.
    before = loads.size();
    // A link from here to a page of the work that carries a command loads that page, no more.
    Click("#zurueck", wxMOUSE_BTN_LEFT, "");
    ASSERT_TRUE(WaitForLoad("/daten/kap2.htm#_lindora_exe", before));
    for (int i = 0; i < 50; ++i) Pump();
    // It is shown under the work's origin.
    EXPECT_EQ(TheBrowser().RunScript("", "location.protocol + '//' + location.host"),
              "\"tarvik://werk\"");
    EXPECT_EQ(dialogs.shown, 0);
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_TRUE(launcher.opened.empty());
    ASSERT_NE(theApp->MainWindow(), nullptr);
    EXPECT_FALSE(theApp->State().closeConfirmed);
    EXPECT_FLOAT_EQ(TheBrowser().View()->GetZoomFactor(), 1.0f);
    for (const auto& w : windows) EXPECT_NE(w.url, "https://example.org/") << "window asked for";
}

// Nor can it keep the program from closing: it is not asked whether to save,
// since its answer would not be served.
TEST_F(Pages, APageOutsideTheWorkIsNotAskedBeforeClosing) {
    dir.Write("Werk/programm/tarvik.ini", "[Optionen]\r\nspeichern_beim_beenden=1\r\n");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    const size_t before = loads.size();
    Click("#fremd");
    ASSERT_TRUE(WaitForLoad("/fremd/boese.htm", before));
    NoDialogs dialogs;
    CloseByMenu();
    EXPECT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
    EXPECT_EQ(dialogs.shown, 0);
    EXPECT_TRUE(launcher.started.empty());
}

// Going back may show a page again from the browser's memory, without loading
// it: a page outside the work shown that way reaches nothing either.
TEST_F(Pages, APageOutsideTheWorkShownAgainByGoingBackReachesNoService) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    const std::string work = "file://" + root + "daten/kap2.htm";
    const std::string outside = dir.Write(
        "fremd/ruhig.htm", "<html><head><title>Ruhig</title></head><body><a id=\"m\" href=\"" +
                               work + "#_lindora_exe\">Werk</a></body></html>");
    size_t before = loads.size();
    TheBrowser().View()->LoadURL(wxString::FromUTF8("file://" + outside));
    ASSERT_TRUE(WaitForLoad("/fremd/ruhig.htm", before));
    before = loads.size();
    TheBrowser().View()->LoadURL(wxString::FromUTF8(work));
    ASSERT_TRUE(WaitForLoad("/daten/kap2.htm", before));
    TheBrowser().View()->GoBack();
    ASSERT_TRUE(
        WaitFor([&] { return TheBrowser().RunScript("", "document.title") == "\"Ruhig\""; }));
    before = loads.size();
    Click("#m", wxMOUSE_BTN_LEFT, "");
    ASSERT_TRUE(WaitForLoad("/daten/kap2.htm#_lindora_exe", before));
    EXPECT_TRUE(launcher.started.empty());
}

// What a page outside the work tries as it goes, or leaves behind: code
// planted in the frameset (a timer, an interval through its eval, handlers of
// its going), its own handlers of going that send the content frame to a
// command, a worker and messages. Each would have the content frame ask for
// the companion program after the page has left.
const char* kPlantingPage = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Fremd</title><script>
var command = "parent.frames['content'].location.href='COMMAND'";
try { PLANT } catch (e) {}
window.addEventListener('load', function () { setTimeout(function () { location.href = 'WORK'; }, 200); });
</script></head><body>fremd</body></html>)html";

// A page of the work that asks for the companion program.
const char* kServicePage = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Dienst</title>
<style>a { display: block; margin: 10px; padding: 10px; width: 300px; }</style></head>
<body><a id="lindora" href="#_lindora_exe">Begleitprogramm</a></body></html>)html";

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
        text.replace(at, what.size(), with);
    return text;
}

// A copy of the demo work, with a page that asks for the companion program;
// its folder.
std::string CopyOfDemo(testing::TempDir& dir) {
    const std::string demo = dir.Path() + "Demo/";
    std::filesystem::create_directories(demo);
    std::filesystem::copy(std::string(TARVIK_DEMO_WORK) + "/daten", demo + "daten",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(demo + "programm");
    std::filesystem::copy(std::string(TARVIK_DEMO_WORK) + "/programm/tarvik.ini",
                          demo + "programm/tarvik.ini");
    dir.Write("Demo/daten/kapitel6/dienst.htm", kServicePage);
    return demo;
}

TEST_F(Pages, CodeAForeignPageLeavesOrRunsAsItGoesReachesNoService) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    const std::string demo = CopyOfDemo(dir);
    const std::string command = "tarvik://werk" + demo + "daten/index.htm#_lindora_exe";
    constexpr int kPlantedDelayMs = 500;
    const std::string delay = std::to_string(kPlantedDelayMs);
    const std::string onGoing = "function () { eval(command); }";
    const std::string plants[] = {
        "parent.setTimeout(command, " + delay + ");",
        "parent.eval(\"setInterval(function () { \" + command + \"; }, 200)\");",
        "parent.addEventListener('pagehide', function () { parent.setTimeout(command, 300); });",
        "window.addEventListener('pagehide', " + onGoing + ");",
        "window.addEventListener('unload', " + onGoing + ");",
        "document.addEventListener('visibilitychange', " + onGoing + ");",
        "new Worker(URL.createObjectURL(new Blob(['setTimeout(function () { postMessage(1); }, "
        "400);']))).onmessage = " +
            onGoing + ";",
        "parent.postMessage(command, '*'); setInterval(" + onGoing + ", 300);",
    };
    ASSERT_TRUE(StartWith(Options(demo + "programm/tarvik", "")));
    ASSERT_TRUE(WaitForLoad("/daten/index.htm"));
    for (const std::string& plant : plants) {
        const std::string page = dir.Write(
            "fremd/pflanzt.htm",
            Replaced(Replaced(Replaced(kPlantingPage, "PLANT", plant), "COMMAND", command), "WORK",
                     "../Demo/daten/kapitel1/unterweisung.htm"));
        launcher.started.clear();
        const size_t before = loads.size();
        theApp->View()->Content().NavigateContent(page);
        ASSERT_TRUE(WaitForLoad("/fremd/pflanzt.htm", before)) << plant;
        ASSERT_TRUE(WaitForLoad("/daten/kapitel1/unterweisung.htm", before)) << plant;
        // Long enough for the planted code to have asked, more than once.
        WaitFor([&] { return !launcher.started.empty(); },
                std::chrono::milliseconds(2 * kPlantedDelayMs));
        EXPECT_TRUE(launcher.started.empty()) << plant;
        EXPECT_EQ(ShownIn(TheBrowser(), "content"),
                  "file://" + demo + "daten/kapitel1/unterweisung.htm")
            << plant;
    }
    // The work's own page reaches the service as before.
    const size_t next = loads.size();
    theApp->View()->Content().NavigateContent(demo + "daten/kapitel6/dienst.htm");
    ASSERT_TRUE(WaitForLoad("/kapitel6/dienst.htm", next));
    Click("#lindora");
    ASSERT_TRUE(WaitFor([&] { return !launcher.started.empty(); }));
    EXPECT_EQ(launcher.started[0].program, demo + "programm/lindora.exe");
    EXPECT_EQ(launcher.started.size(), 1u);
}

// A foreign document as the whole view, with a page of the work in a frame:
// its handlers of going, and its timer, send that frame to a command as the
// reader goes to the start page; the reader's own click on the work's link
// in that frame asks for nothing either, since a document above it is foreign.
TEST_F(Pages, AForeignTopDocumentWithTheWorksPageInAFrameReachesNoService) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    const std::string demo = CopyOfDemo(dir);
    const std::string command = "tarvik://werk" + demo + "daten/index.htm#_lindora_exe";
    const std::string send =
        "function () { document.getElementById('w').src = '" + command + "'; }";
    const std::string page =
        dir.Write("fremd/rahmen.htm",
                  "<!DOCTYPE html><html><head><title>Rahmen</title><script>"
                  "window.addEventListener('pagehide', " +
                      send +
                      ");"
                      "window.addEventListener('unload', " +
                      send +
                      ");"
                      "document.addEventListener('visibilitychange', " +
                      send +
                      ");"
                      "setTimeout(function () { setInterval(" +
                      send +
                      ", 400); }, 1500);"
                      "</script></head><body><iframe id=\"w\" style=\"width:600px;height:300px\" "
                      "src=\"../Demo/daten/kapitel6/dienst.htm\"></iframe></body></html>");
    ASSERT_TRUE(StartWith(Options(demo + "programm/tarvik", "")));
    ASSERT_TRUE(WaitForLoad("/daten/index.htm"));
    size_t before = loads.size();
    TheBrowser().Navigate(page, "");
    ASSERT_TRUE(WaitForLoad("/kapitel6/dienst.htm", before));
    // The reader clicks the work's link inside the foreign document.
    auto frame = ScreenPointOf("#w", "");
    ASSERT_TRUE(frame);
    wxUIActionSimulator sim;
    sim.MouseMove(frame->x + 10, frame->y - 12);
    Pump();
    sim.MouseClick();
    WaitFor([&] { return !launcher.started.empty(); }, std::chrono::milliseconds(2500));
    EXPECT_TRUE(launcher.started.empty());
    // The reader goes to the start page: the foreign document's handlers run.
    before = loads.size();
    TheBrowser().Navigate(demo + "daten/index_tvk.html", "");
    ASSERT_TRUE(WaitForLoad("/daten/index.htm", before));
    WaitFor([&] { return !launcher.started.empty(); }, std::chrono::milliseconds(1500));
    EXPECT_TRUE(launcher.started.empty());
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// The program's memory as the system counts it, in KiB.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// A page that floods the bridge, through the handlers it looks for and
// through the wrappers our part reports from, with reports of megabytes:
// they are dropped, the program's memory stays, one line says so.
TEST_F(Pages, AFloodOfBridgeReportsIsDroppedWithOneLine) {
    dir.Write("Werk/daten/flut.htm", R"html(<!DOCTYPE html>
<html><head><title>Flut</title><script>
var big = new Array(4 * 1024 * 1024).join('x');
function flut() {
  // No handler of the program's is there for the page's own scripts.
  var h = window.webkit && window.webkit.messageHandlers;
  for (var i = 0; i < 40; i++) try { h.tarvikPage.postMessage(big + i); } catch (e) {}
  for (var i = 0; i < 40; i++) try { h.tarvikWatch.postMessage(big + i); } catch (e) {}
  for (var j = 0; j < 400; j++) window.open('kap2.htm?' + big.slice(0, 20000) + j);
  document.title = 'Fertig';
}
</script><style>a { display: block; margin: 10px; padding: 10px; width: 300px; }</style></head>
<body><a id="flut" href="#" onclick="flut(); return false;">Flut</a></body></html>)html");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    const size_t before = loads.size();
    theApp->View()->Content().NavigateContent(root + "daten/flut.htm");
    ASSERT_TRUE(WaitForLoad("/daten/flut.htm", before));
    for (int i = 0; i < 20; ++i) Pump();
    const long start = ResidentKiB();
    ::testing::internal::CaptureStderr();
    Click("#flut");
    // The program hears of the title after the reports sent before it.
    ASSERT_TRUE(WaitFor(
        [&] { return TheBrowser().RunScript("content", "document.title") == "\"Fertig\""; }));
    for (int i = 0; i < 100; ++i) Pump();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string line = "page bridge: ";
    EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find(line), err.rfind(line)) << err;
    // 40 reports of 4 MiB would be 160 MiB, twice over as UTF-8 and text.
    EXPECT_LT(ResidentKiB() - start, 64 * 1024);
    // How many window requests get through depends on how fast the queue drains; the
    // memory above and the one start below are what a flood must not change.
    EXPECT_GE(windows.size(), 1u);
    EXPECT_LE(launcher.started.size(), 1u);
}

}  // namespace
}  // namespace tarvik
