// Reading page by page, zoom, history, bookmarks and closing.
#include "frame_fixture.h"

namespace tarvik {
namespace {

TEST_F(Frame, PageStepsFollowTheOrderListAndStepPages) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
    // The frameset finishes last and has no list: both steps are off.
    EXPECT_FALSE(Enabled(187));
    // loads keeps the reports of the whole test. The size noted before an action lets the wait
    // skip older loads of the same page, here the one from the start.
    size_t before = loads.size();
    // Loading the page into the frame by itself makes it the last one finished, and its order list
    // then decides the two steps.
    theApp->View()->Content().NavigateContent(root + "daten/kap/a.htm");
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm", before));
    ASSERT_TRUE(WaitFor([&] { return Enabled(187); }));
    // Command 187 steps forward and 188 back: the first page of the list has no page before it.
    EXPECT_FALSE(Enabled(188));
    before = loads.size();
    Click(187);
    Click(187);  // ignored until the next page has finished
    ASSERT_TRUE(WaitForLoad("/daten/kap/b.htm", before));
    EXPECT_TRUE(Enabled(187));
    EXPECT_TRUE(Enabled(188));
    before = loads.size();
    Click(187);
    // The address carries the file name as escaped UTF-8, where Ü is C3 9C and the blank 20, while
    // ContentFile below gives it in Windows-1252, where Ü is the single byte DC.
    ASSERT_TRUE(WaitForLoad("/daten/kap/%C3%9Cber%20uns.htm", before));
    EXPECT_FALSE(Enabled(187));
    EXPECT_TRUE(Enabled(188));
    EXPECT_EQ(ContentFile(),
              "\"\xDC"
              "ber uns.htm\"");
}

TEST_F(Frame, ZoomChangesThePage) {
    ASSERT_TRUE(Start("[Optionen]\r\nMenu=menu.txt\r\n"));
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
    // The inner width is counted in CSS pixels, so it shrinks as the zoom grows, while the window
    // keeps its size.
    auto width = [&] { return TheBrowser().RunScript("content", "window.innerWidth"); };
    const auto normal = width();
    ASSERT_TRUE(normal);
    Click(MenuItem("Ansicht", "200 %"));
    // At 200 percent the width is halved, and the 2 allows for rounding: 801 becomes 401 at most,
    // and 802 <= 803 holds. The first operand guards against a script run without a result.
    ASSERT_TRUE(
        WaitFor([&] { return width() && std::stoi(*width()) * 2 <= std::stoi(*normal) + 2; }));
    TheFrame().Commands().PageZoom(0);  // any other value: 100 percent
    ASSERT_TRUE(WaitFor([&] { return width() == normal; }));
}

TEST_F(Frame, HistoryListsVisitedPagesNewestFirstAndJumpsBack) {
    ASSERT_TRUE(Start("[Optionen]\r\nMenu=menu.txt\r\nframes=0\r\n"));
    // With the start page this makes three visits, which the list must show in reverse order.
    for (const char* page : {"kap/a.htm", "kap/b.htm"}) {
        size_t before = loads.size();
        theApp->View()->Content().NavigateContent(root + "daten/" + page);
        ASSERT_TRUE(WaitForLoad(page, before));
    }
    std::vector<wxString> lines;
    // The handler has to be in place before the click, because Click returns only after the dialog
    // has closed.
    WhenShown<HistoryDialogView> dialog([&](HistoryDialogView* d) {
        EXPECT_EQ(d->GetTitle(), "Bisherige Themen");
        auto* list = Child<wxListBox>(d, 101);
        for (unsigned i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetString(i));
        list->SetSelection(1);
        Press(d, wxID_OK);
    });
    const size_t before = loads.size();
    Click(MenuItem("Lesezeichen", "Verlauf"));
    EXPECT_TRUE(dialog.Done());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<wxString>(lines.begin(), lines.begin() + 3),
              (std::vector<wxString>{"Seite B", "Seite A", "Einzelseite"}));
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm", before));
    EXPECT_EQ(TheFrame().GetTitle(), "Seite A");
}

TEST_F(Frame, ClosingAsksTheDemosFormPageFirst) {
    // The demo's tarvik.ini asks for "speichern_beim_beenden=1".
    ASSERT_TRUE(StartDemo());
    size_t before = loads.size();
    theApp->View()->Content().NavigateContent(std::string(TARVIK_DEMO_WORK) +
                                              "/daten/kapitel6/formular.htm");
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/formular.htm", before));
    // Emptied so that the answer found below can only stem from this attempt to close.
    navigations.clear();
    EXPECT_FALSE(TheFrame().Close());  // the page is asked; the window stays for now
    EXPECT_NE(theApp->MainWindow(), nullptr);
    // Nothing typed: the page answers that the program may close.
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& n : navigations)
            if (EndsWith(n.url, "/formular.htm#_beenden1")) return true;
        return false;
    }));
    // The program serves that answer itself and closes without asking again.
    ASSERT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
}

TEST_F(Frame, BookmarksAreAddedOpenedDeletedAndKeptAcrossARestart) {
    ASSERT_TRUE(Start("[Optionen]\r\nMenu=menu.txt\r\n"));
    size_t before = loads.size();
    // The literal is split because the b and e after \x9C are hexadecimal digits too and would be
    // read as part of the escape.
    theApp->View()->Content().NavigateContent(root +
                                              "daten/kap/\xC3\x9C"
                                              "ber uns.htm");
    ASSERT_TRUE(WaitForLoad("/daten/kap/%C3%9Cber%20uns.htm", before));
    Click(MenuItem("Lesezeichen", wxString::FromUTF8("Hinzufügen")));
    wxMenu* popup = TheFrame().GetMenuBar()->GetMenu(3);
    // Three fixed entries come first in this menu, so position 3 is the first bookmark. Its label
    // is the title of the top document, "Werk", not that of the page in the frame.
    ASSERT_EQ(popup->GetMenuItemCount(), 4u);
    EXPECT_EQ(popup->FindItemByPosition(3)->GetItemLabel(), "&1 Werk");
    // The bookmark is stored relative to the work's folder and in Windows-1252, so Ü is the byte
    // DC here.
    EXPECT_EQ(GetProfileString("Lzfn", "0", "", UserIni(), 300),
              "daten/kap/\xDC"
              "ber uns.htm");

    // A restart shows the bookmark again, and it opens the page.
    TheFrame().Destroy();
    ASSERT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
    ASSERT_TRUE(Start("[Optionen]\r\nMenu=menu.txt\r\n"));
    // The new window has a menu bar of its own; the earlier pointer went with the old window and
    // must be fetched again.
    popup = TheFrame().GetMenuBar()->GetMenu(3);
    ASSERT_EQ(popup->GetMenuItemCount(), 4u);
    before = loads.size();
    // The first bookmark has the command id 1500.
    Click(1500);
    ASSERT_TRUE(WaitForLoad("/daten/kap/%C3%9Cber%20uns.htm", before));

    Click(MenuItem("Lesezeichen", wxString::FromUTF8("Hinzufügen")));
    // The same page may be added twice: the second entry is not merged with the first.
    ASSERT_EQ(popup->GetMenuItemCount(), 5u);
    std::vector<wxString> lines;
    WhenShown<BookmarkDialogView> dialog([&](BookmarkDialogView* d) {
        auto* list = Child<wxListBox>(d, 101);
        list->SetSelection(0);
        Press(d, wxID_OK);  // "&Löschen": the dialog stays open
        Press(d, wxID_OK);  // no line is selected now: nothing more goes
        // Read while the dialog is open, since the list box is destroyed with it. OK deletes here
        // without closing, so the handler ends the dialog itself.
        for (unsigned i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetString(i));
        d->EndModal(wxID_CANCEL);
    });
    Click(MenuItem("Lesezeichen", "Verwalten"));
    EXPECT_TRUE(dialog.Done());
    EXPECT_EQ(lines, std::vector<wxString>{"Werk"});
    ASSERT_EQ(popup->GetMenuItemCount(), 4u);
    // After the deletion the remaining bookmark takes the first id again, and the INI file counts
    // one. The default of -1 would show up if the count were not written.
    EXPECT_EQ(popup->FindItemByPosition(3)->GetId(), 1500);
    EXPECT_EQ(GetProfileInt("Lesezeichen", "Anzahl", -1, UserIni()), 1);
}

TEST_F(Frame, APageWithHashAndQuestionMarkInItsNameReopensFromBookmarkAndHistory) {
    // In a URL "#" starts the fragment and "?" the query. This name therefore works only if it is
    // escaped on the way to the browser, as %23 and %3F, and kept plain on disk.
    Write("daten/kap/Nr#1?.htm", Page("Raute"));
    ASSERT_TRUE(Start("[Optionen]\r\nMenu=menu.txt\r\n"));
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
    const std::string odd = "/daten/kap/Nr%231%3F.htm";
    size_t before = loads.size();
    // Passed as a URL: given as a plain path, the "#" would be taken for the start of a fragment.
    theApp->View()->Content().NavigateContent(FilePathToUrl(root + "daten/kap/Nr#1?.htm"));
    ASSERT_TRUE(WaitForLoad(odd, before));
    Click(MenuItem("Lesezeichen", wxString::FromUTF8("Hinzufügen")));
    EXPECT_EQ(GetProfileString("Lzfn", "0", "", UserIni(), 300), "daten/kap/Nr#1?.htm");
    before = loads.size();
    theApp->View()->Content().NavigateContent(root + "daten/kap/b.htm");
    ASSERT_TRUE(WaitForLoad("/daten/kap/b.htm", before));
    before = loads.size();
    Click(1500);
    ASSERT_TRUE(WaitForLoad(odd, before));
    EXPECT_EQ(ContentFile(), "\"Nr#1?.htm\"");
    before = loads.size();
    theApp->View()->Content().NavigateContent(root + "daten/kap/b.htm");
    ASSERT_TRUE(WaitForLoad("/daten/kap/b.htm", before));
    WhenShown<HistoryDialogView> dialog([&](HistoryDialogView* d) {
        Child<wxListBox>(d, 101)->SetSelection(1);
        Press(d, wxID_OK);
    });
    before = loads.size();
    Click(MenuItem("Lesezeichen", "Verlauf"));
    EXPECT_TRUE(dialog.Done());
    ASSERT_TRUE(WaitForLoad(odd, before));
    EXPECT_EQ(ContentFile(), "\"Nr#1?.htm\"");
}

TEST_F(Frame, APageWithoutTheCheckAndTheSessionEndingCloseTheProgram) {
    ASSERT_TRUE(Start("[Optionen]\r\nspeichern_beim_beenden=1\r\n"));
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
    // The page has no function to ask, so closing goes through although the INI file demands the
    // check. The test waits for the window to go, as it does not vanish within the call.
    TheFrame().Close();
    ASSERT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
    for (int i = 0; i < 20; ++i) Pump();
    ASSERT_TRUE(Start("[Optionen]\r\nspeichern_beim_beenden=1\r\n"));
    // The signal must close the window in an orderly way; its default action would end the test
    // process.
    raise(SIGTERM);
    ASSERT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
    for (int i = 0; i < 20; ++i) Pump();
    // Also while a dialog is open: it goes first, then the window.
    ASSERT_TRUE(Start("[Optionen]\r\nMenu=menu.txt\r\n"));
    // The signal arrives while the dialog's own loop runs inside Click. That Click returns at all
    // shows that the dialog was ended.
    WhenShown<HistoryDialogView> dialog([](HistoryDialogView*) { raise(SIGHUP); });
    Click(MenuItem("Lesezeichen", "Verlauf"));
    EXPECT_TRUE(dialog.Done());
    ASSERT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
}

TEST_F(Frame, TheDemoWorkStepsAlongItsOrderLists) {
    if (!StartDemo()) return;
    size_t before = loads.size();
    theApp->View()->Content().NavigateContent(std::string(TARVIK_DEMO_WORK) +
                                              "/daten/kapitel1/arbeitsschutzgesetz.htm");
    ASSERT_TRUE(WaitForLoad("/daten/kapitel1/arbeitsschutzgesetz.htm", before));
    EXPECT_TRUE(Enabled(187));
    // The first page of its order list has nothing before it; one step forward and one back must
    // lead to it again.
    EXPECT_FALSE(Enabled(188));
    before = loads.size();
    Click(187);
    ASSERT_TRUE(WaitForLoad("/daten/kapitel1/verantwortung.htm", before));
    EXPECT_TRUE(Enabled(188));
    before = loads.size();
    Click(188);
    ASSERT_TRUE(WaitForLoad("/daten/kapitel1/arbeitsschutzgesetz.htm", before));
}

TEST_F(Frame, TheDemosPagesNameTheWindowTheHistoryAndTheBookmarks) {
    if (!StartDemo()) return;
    EXPECT_EQ(TheFrame().GetTitle().utf8_string(), "Arbeitsschutz kompakt - Startseite");
    // Titles are given in Windows-1252, the form in which history and bookmarks keep them; the
    // window's title is compared after conversion to UTF-8.
    const std::pair<std::string, std::string> pages[] = {
        {"kapitel2/laerm.htm", "L\xE4rm am Arbeitsplatz, Wirkungen"},
        {"kapitel1/betriebsarzt.htm", "Betriebsarzt - Arbeitsmedizinische Vorsorge"},
    };
    for (const auto& [page, title] : pages) {
        const size_t before = loads.size();
        theApp->View()->Content().NavigateContent(std::string(TARVIK_DEMO_WORK) + "/daten/" + page);
        ASSERT_TRUE(WaitForLoad(page, before));
        EXPECT_EQ(TheFrame().GetTitle().utf8_string(), Cp1252ToUtf8(title));
        // Back(0) is the page shown now, Back(1) the one visited before it.
        EXPECT_EQ(TheFrame().VisitHistory().Back(0).title, title);
    }
    EXPECT_EQ(TheFrame().VisitHistory().Back(1).title, pages[0].second);
    Click(MenuItem("Lesezeichen", wxString::FromUTF8("Lesezeichen hinzufügen")));
    ASSERT_FALSE(TheFrame().BookmarkTable().Records().empty());
    // In the demo the bookmark takes the title of the page in the frame, here the second of the
    // two pages.
    EXPECT_EQ(TheFrame().BookmarkTable().Records().back().title, pages[1].second);
}

// The text of every content stream of a PDF, inflated.

}  // namespace
}  // namespace tarvik
