// Pages missing, links into new windows and the page's context menu. The
// suite's files run in the order of pages_gui/CMakeLists.txt.
#include "pages_fixture.h"

namespace tarvik {
namespace {

TEST_F(Pages, AMissingPageIsReportedAndThePersonStaysWhereTheyWere) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    wxString text, caption;
    wxTEST_DIALOG(
        {
            Click("#fehlt");
            WaitFor([&] { return !text.empty(); });
        },
        AnswerMessage(wxID_OK, &text, &caption));
    EXPECT_EQ(text, wxString::FromUTF8("Die Seite wurde nicht gefunden."));
    // The caption is the newest page of the history (the frameset, which finishes last).
    EXPECT_EQ(caption, WxText(theApp->MainWindow()->VisitHistory().CurrentVisit().url));
    EXPECT_TRUE(caption.EndsWith("/daten/index_tvk.html")) << caption;
    // Still the same page, and links go on working.
    EXPECT_EQ(ContentTitle(), "\"Kapitel 1\"");
    const size_t before = loads.size();
    Click("#kap2");
    EXPECT_TRUE(WaitForLoad("/daten/kap2.htm", before));
}

TEST_F(Pages, TheDemoStartPageOpensAPageGivenByItsFullPath) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    const std::string page = std::filesystem::canonical(std::string(TARVIK_DEMO_WORK) +
                                                        "/daten/kapitel2/gehoerschutz.htm")
                                 .string();
    ASSERT_TRUE(StartDemo("\"" + page + "\""));
    EXPECT_TRUE(WaitForLoad("/daten/kapitel2/gehoerschutz.htm"));
}

TEST_F(Pages, AMissingStartPageIsReportedInsteadOfABlankWindow) {
    std::filesystem::remove(root + "daten/index_tvk.html");
    wxString text, caption;
    wxTEST_DIALOG(
        {
            ASSERT_TRUE(Start());
            WaitFor([&] { return !text.empty(); });
        },
        AnswerMessage(wxID_OK, &text, &caption));
    EXPECT_EQ(text, wxString::FromUTF8("Die Seite wurde nicht gefunden."));
}

TEST_F(Pages, ALinkOpenedInANewWindowStartsASecondInstanceWithThePage) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    Click("#neu");
    ASSERT_TRUE(WaitFor([&] { return !launcher.started.empty(); }));
    EXPECT_EQ(launcher.started[0].program, root + "programm/tarvik");
    EXPECT_EQ(launcher.started[0].args, std::vector<std::string>{"\"kap2.htm#abschnitt\""});
    // A web page goes to the desktop's browser.
    Click("#web");
    ASSERT_TRUE(WaitFor([&] { return !launcher.opened.empty(); }));
    EXPECT_EQ(launcher.opened[0], "https://example.org/seite");
    // A page that follows such a link by itself, not by the person: nothing opens.
    // (WebKit may not even ask.)
    const size_t before = loads.size(), asked = windows.size();
    Click("#selbst");
    ASSERT_TRUE(WaitForLoad("/daten/kap3.htm", before));
    for (int i = 0; i < 50; ++i) Pump();
    for (size_t i = asked; i < windows.size(); ++i) EXPECT_FALSE(windows[i].userRequested);
    EXPECT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.opened.size(), 1u);
}

// The shown context menu's labels once the right click has opened it.
std::vector<std::string> WaitForShownMenu() {
    std::vector<std::string> labels;
    WaitFor([&] {
        labels = gui::ShownMenuLabels();
        return !labels.empty();
    });
    return labels;
}

// Chooses an item of the open menu with the keyboard, as a person does.
void ChooseShown(const std::vector<std::string>& labels, const std::string& label) {
    auto it = std::find(labels.begin(), labels.end(), label);
    ASSERT_NE(it, labels.end()) << label;
    wxUIActionSimulator sim;
    for (auto i = labels.begin(); i <= it; ++i) {
        sim.Char(WXK_DOWN);
        Pump();
    }
    sim.Char(WXK_RETURN);
}

TEST_F(Pages, TheContextMenuOpensLinksInANewInstanceAndDownloadsNothing) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    Click("#kap2", wxMOUSE_BTN_RIGHT);
    // Only the reader's own items: nothing downloads, no window the view cannot make.
    const std::vector<std::string> onLink = WaitForShownMenu();
    EXPECT_EQ(onLink,
              (std::vector<std::string>{"Link \u00f6ffnen", "Link in neuem Fenster \u00f6ffnen",
                                        "Link-Adresse kopieren", "Lesezeichen hinzuf\u00fcgen",
                                        "Drucken\u2026"}));
    // Chosen with the keyboard, the item asks for the window as the person.
    ChooseShown(onLink, "Link in neuem Fenster \u00f6ffnen");
    ASSERT_TRUE(WaitFor([&] { return !launcher.started.empty(); }));
    EXPECT_EQ(launcher.started[0].args, std::vector<std::string>{"\"kap2.htm\""});
    EXPECT_EQ(ContentTitle(), "\"Kapitel 1\"");

    // Outside a link: the frame's own page.
    Click("#text", wxMOUSE_BTN_RIGHT);
    ChooseShown(WaitForShownMenu(), "Seite in neuem Fenster \u00f6ffnen");
    ASSERT_TRUE(WaitFor([&] { return launcher.started.size() == 2; }));
    EXPECT_EQ(launcher.started[1].args, std::vector<std::string>{"\"kap1.htm\""});
}

}  // namespace
}  // namespace tarvik

int main(int argc, char** argv) {
    tarvik::theApp = new tarvik::CtarvikApp(tarvik::ProgramOptions{});
    return tarvik::gui::RunGuiTests(argc, argv, tarvik::theApp);
}
