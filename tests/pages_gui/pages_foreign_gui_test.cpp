// A page outside the work reaches no service of the program, also through
// code it leaves behind.
#include "pages_fixture.h"

namespace tarvik {
namespace {

TEST_F(Pages, APageOutsideTheWorkReachesNoService) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    NoDialogs dialogs;
    size_t before = loads.size();
    Click("#fremd");
    ASSERT_TRUE(WaitForLoad("/fremd/boese.htm", before));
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
    for (const char* href : links) Click(std::string("a[href='") + href + "']");
    // The page of the work inside a frame from nowhere.
    auto frame = ScreenPointOf("#nirgends");
    ASSERT_TRUE(frame);
    wxUIActionSimulator sim;
    sim.MouseMove(*frame);
    sim.MouseClick();
    // Reports arrive in order: once the way back has loaded, everything before it was handled.
    before = loads.size();
    // A link from here to a page of the work that carries a command loads that page, no more.
    Click("#zurueck");
    ASSERT_TRUE(WaitForLoad("/daten/kap2.htm#_lindora_exe", before));
    for (int i = 0; i < 50; ++i) Pump();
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

// Code a page outside the work leaves in the frameset before it goes: a timer
// of the frameset, or an interval set up through its eval. Either would have
// the content frame ask for the companion program long after the page left.
const char* kPlantingPage = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Fremd</title><script>
PLANT
window.addEventListener('load', function () { location.href = 'WORK'; });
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

TEST_F(Pages, CodeAForeignPageLeftInTheFramesetReachesNoServiceAfterItHasGone) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    // A copy of the demo work, with a page that asks for the companion program.
    const std::string demo = dir.Path() + "Demo/";
    std::filesystem::create_directories(demo);
    std::filesystem::copy(std::string(TARVIK_DEMO_WORK) + "/daten", demo + "daten",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(demo + "programm");
    std::filesystem::copy(std::string(TARVIK_DEMO_WORK) + "/programm/tarvik.ini",
                          demo + "programm/tarvik.ini");
    dir.Write("Demo/daten/kapitel6/dienst.htm", kServicePage);
    const std::string work = "file://" + demo + "daten/kapitel1/unterweisung.htm";
    constexpr int kPlantedDelayMs = 2000;
    const std::string command = "window.frames['content'].location.href='index.htm#_lindora_exe'";
    const std::string plants[] = {
        "parent.setTimeout(\"" + command + "\", " + std::to_string(kPlantedDelayMs) + ");",
        "parent.eval(\"setInterval(function () { " + command + "; }, 700)\");",
    };
    for (const std::string& plant : plants) {
        const std::string page = dir.Write(
            "fremd/pflanzt.htm", Replaced(Replaced(kPlantingPage, "PLANT", plant), "WORK", work));
        launcher.started.clear();
        navigated.clear();
        const size_t before = loads.size();
        // Given on the command line, the page is opened in the content frame.
        ASSERT_TRUE(StartWith(Options(demo + "programm/tarvik", "\"" + page + "\"")));
        ASSERT_TRUE(WaitForLoad("/fremd/pflanzt.htm", before)) << plant;
        const auto shown = WaitForLoad("/daten/kapitel1/unterweisung.htm", before);
        ASSERT_TRUE(shown) << plant;
        // Long enough for the planted code to have asked, more than once.
        WaitFor([&] { return !launcher.started.empty(); },
                std::chrono::milliseconds(2 * kPlantedDelayMs));
        EXPECT_TRUE(launcher.started.empty()) << plant;
        // The view was loaded anew and still shows the page of the work.
        EXPECT_EQ(TheBrowser().RunScript("content", "location.pathname").value_or(""),
                  "\"" + demo + "daten/kapitel1/unterweisung.htm\"");
        // The work's own page reaches the service as before.
        const size_t next = loads.size();
        theApp->View()->Content().NavigateContent(demo + "daten/kapitel6/dienst.htm");
        ASSERT_TRUE(WaitForLoad("/kapitel6/dienst.htm", next));
        Click("#lindora");
        ASSERT_TRUE(WaitFor([&] { return !launcher.started.empty(); })) << plant;
        EXPECT_EQ(launcher.started[0].program, demo + "programm/lindora.exe");
        EXPECT_EQ(launcher.started.size(), 1u);
        theApp->MainWindow()->Destroy();
        WaitFor([] { return theApp->MainWindow() == nullptr; });
        for (int i = 0; i < 20; ++i) Pump();
    }
}

}  // namespace
}  // namespace tarvik
