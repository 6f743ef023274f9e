// The menu bar from the menu file, and the keys with and without it. The
// suite's files run in the order of shell/frame_tests.cmake.
#include "frame_fixture.h"

namespace tarvik {
namespace {

TEST_F(Frame, TheMenuFileBuildsTheMenuBarAndItsItemsSendPageCommands) {
    ASSERT_TRUE(Start("[Optionen]\r\nMenu=menu.txt\r\n"));
    wxMenuBar* bar = TheFrame().GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&Datei");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Lesezeichen");
    // The file has the two characters \t between label and shortcut; the menu shows two em spaces
    // there, so the lookup has to spell them out.
    const int print = MenuItem("Datei", wxString::FromUTF8("Drucken\u2003\u2003Strg+P"));
    ASSERT_NE(print, wxNOT_FOUND);
    // The shortcut text is only shown: no key is bound to the item.
    EXPECT_FALSE(bar->FindItem(print)->GetAccel());
    const int help = MenuItem("Hilfe", wxString::FromUTF8("Hilfe\u2003\u2003F1"));
    ASSERT_NE(help, wxNOT_FOUND);
    EXPECT_EQ(TheFrame().GetStatusBar()->GetStatusText(0), "Bereit");
    // What a screen reader is told of the status bar.
    AtkObject* spoken = gtk_widget_get_accessible(TheFrame().GetStatusBar()->GetHandle());
    EXPECT_EQ(atk_object_get_role(spoken), ATK_ROLE_STATUSBAR);
    EXPECT_STREQ(atk_object_get_name(spoken), "Bereit");
    EXPECT_EQ(bar->FindItem(help)->GetHelp(), "");
    Click(help);
    ASSERT_TRUE(WaitForLoad("/daten/kap/hilfe.htm"));
    // The lock panes follow the keys.
    wxStatusBar* status = TheFrame().GetStatusBar();
    EXPECT_EQ(status->GetStatusText(1), "");
    wxUIActionSimulator sim;
    sim.Char(WXK_CAPITAL);
    // The result is kept and checked after the second key press. An assertion in between could
    // leave the test with Caps Lock on, and the lock belongs to the display, so later tests would
    // type with it.
    const bool capsShown = WaitFor([&] { return status->GetStatusText(1) == "CAP"; });
    const std::string spokenWithCaps = atk_object_get_name(spoken);
    sim.Char(WXK_CAPITAL);
    EXPECT_TRUE(capsShown);
    EXPECT_EQ(spokenWithCaps, std::string(status->GetStatusText(0).utf8_str()) + " CAP");
    EXPECT_TRUE(WaitFor([&] { return status->GetStatusText(1).empty(); }));
    // Captions follow the top document's title.
    EXPECT_EQ(TheFrame().GetTitle(), "Werk");
}

TEST_F(Frame, OddMenuFilesStillGiveAWorkingMenuBar) {
    Write("programm/odd.txt",
          "MENUITEM Start,180\r\nMENUITEM SEPARATOR\r\nPOPUP\r\nMENUITEM,0\r\n"
          "MENUITEM Ende,57665\r\nmenuitem Minus,-5\r\n}\r\n"
          "POPUP Lesezeichen mit einer sehr langen Beschriftung\r\n"
          "POPUP 2\r\nPOPUP 3\r\nPOPUP 4\r\nPOPUP 5\r\nMENUITEM tief,1\r\n}\r\n}\r\n}\r\n}\r\n"
          "MENUITEM Hinzu,103\r\n}\r\nMENUITEM Hilfe\\tF1,10001\r\n");
    ASSERT_TRUE(Start("[Optionen]\r\nMenu=odd.txt\r\n"));
    wxMenuBar* bar = TheFrame().GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // The separator holds a place on the bar but shows nothing; plain items
    // open a menu with just themselves.
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabel(0), "Start");
    EXPECT_EQ(bar->GetMenuLabel(2), "Lesezeichen mit einer sehr langen Besch");  // 39
    wxMenu* deep = bar->GetMenu(2)->FindItemByPosition(0)->GetSubMenu();
    ASSERT_NE(deep, nullptr);
    // The path goes from the third menu through "POPUP 2" and "POPUP 3" to the menu of "POPUP 4",
    // which is the fourth level. "POPUP 5" and the item inside it would come next.
    deep = deep->FindItemByPosition(0)->GetSubMenu()->FindItemByPosition(0)->GetSubMenu();
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->GetMenuItemCount(), 0u);  // the fifth level is left out
    EXPECT_FALSE(Enabled(bar->GetMenu(1)->FindItemByPosition(0)->GetId()));  // id 0
    EXPECT_TRUE(Enabled(bar->GetMenu(1)->FindItemByPosition(1)->GetId()));   // 57665
    // The fourth entry is a popup: it takes the bookmarks.
    ASSERT_EQ(bar->GetMenu(2)->GetMenuItemCount(), 2u);
    // The fourth entry is at menu index 2 because the separator counts as an entry of the file but
    // gets no menu: Start, separator, the popup without a label, then this one. Its two items are
    // "POPUP 2" and "Hinzu"; the click adds the first bookmark as the third, with id 1500.
    Click(bar->GetMenu(2)->FindItemByPosition(1)->GetId());
    ASSERT_EQ(bar->GetMenu(2)->GetMenuItemCount(), 3u);
    EXPECT_EQ(bar->GetMenu(2)->FindItemByPosition(2)->GetId(), 1500);
    const size_t before = loads.size();
    Click(bar->GetMenu(3)->FindItemByPosition(0)->GetId());
    ASSERT_TRUE(WaitForLoad("/daten/kap/hilfe.htm", before));
}

TEST_F(Frame, AMissingMenuFileGivesTheDefaultMenu) {
    ASSERT_TRUE(Start("[Optionen]\r\nMenu=fehlt.txt\r\n"));
    wxMenuBar* bar = TheFrame().GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    const char* titles[] = {"&Datei", "&Bearbeiten", "&Ansicht", "&Hilfe"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
    wxMenu* file = bar->GetMenu(0);
    ASSERT_EQ(file->GetMenuItemCount(), 11u);
    EXPECT_EQ(file->FindItemByPosition(1)->GetItemLabel(),
              wxString::FromUTF8("\u00d6&ffnen...\u2003\u2003Strg+O"));
    const int open = file->FindItemByPosition(1)->GetId();
    const int exit = file->FindItemByPosition(10)->GetId();
    const int toolbar = bar->GetMenu(2)->FindItemByPosition(0)->GetId();
    EXPECT_FALSE(Enabled(open));
    EXPECT_FALSE(Enabled(file->FindItemByPosition(8)->GetId()));  // "Letzte Datei"
    EXPECT_TRUE(Enabled(exit));
    TheFrame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // The toolbar hides and shows again through its item, with the check mark.
    Click(toolbar);
    EXPECT_FALSE(TheFrame().GetToolBar()->IsShown());
    // Called for its side effect: it refreshes the menu's state, so that IsChecked below reads the
    // mark that belongs to the toolbar as it is now.
    Enabled(toolbar);
    EXPECT_FALSE(bar->IsChecked(toolbar));
    Click(toolbar);
    EXPECT_TRUE(TheFrame().GetToolBar()->IsShown());
    Enabled(toolbar);
    EXPECT_TRUE(bar->IsChecked(toolbar));
}

TEST_F(Frame, WithoutAMenuBarTheKeysStillWorkAndF5DoesNotReload) {
    ASSERT_TRUE(Start("[Optionen]\r\nMenu=0\r\nSymbolleiste=0\r\nshow_status=0\r\n"));
    EXPECT_EQ(TheFrame().GetMenuBar(), nullptr);
    EXPECT_FALSE(TheFrame().GetToolBar()->IsShown());
    EXPECT_FALSE(TheFrame().GetStatusBar()->IsShown());
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
    // A reload would run the page's own script again, setting marker back to 'geladen' and
    // dropping the key list. F5 is pressed before x, so once x has arrived a length of 1 also
    // shows that F5 did not reach the page.
    TheBrowser().RunScript("content",
                           "window.marker = 'vorher'; window.keys = [];"
                           "document.addEventListener('keydown', function (e) {"
                           "  window.keys.push(e.key); })");
    PressInPage(WXK_F5);
    PressInPage('x');  // an ordinary key reaches the page
    ASSERT_TRUE(
        WaitFor([&] { return TheBrowser().RunScript("content", "window.keys.length") == "1"; }));
    EXPECT_EQ(TheBrowser().RunScript("content", "window.keys[0]"), "\"x\"");
    EXPECT_EQ(TheBrowser().RunScript("content", "window.marker"), "\"vorher\"");
    const size_t before = loads.size();
    PressInPage(WXK_F1);
    ASSERT_TRUE(WaitForLoad("/daten/kap/hilfe.htm", before));
}

// Notes the folder the next file dialog opens in and cancels it.
class CancelFileDialog : public wxExpectModal<wxFileDialog> {
  public:
    // OnInvoked is const and cannot change members, so what it sees is written through the two
    // pointers. The variables behind them must outlive the dialog call.
    CancelFileDialog(wxString* folder, bool* shown)
        : wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL), folder_(folder), shown_(shown) {}

  protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        *folder_ = dialog->GetDirectory();
        *shown_ = true;
        return wxID_CANCEL;
    }

  private:
    wxString* folder_;
    bool* shown_;
};

TEST_F(Frame, CtrlF3InThePageAsksForAPageToOpen) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
    wxString folder;
    bool shown = false;
    // The key press reaches the page by way of the event loop, so the dialog opens some time after
    // PressInPage. The wait has to stay inside the macro, because the expectation that answers the
    // dialog is in force only there.
    wxTEST_DIALOG(
        {
            PressInPage(WXK_F3, wxMOD_CONTROL);
            WaitFor([&] { return shown; });
        },
        CancelFileDialog(&folder, &shown));
    EXPECT_EQ(folder, wxString::FromUTF8(root + "daten"));
}

}  // namespace
}  // namespace tarvik

int main(int argc, char** argv) {
    // The one application object for the whole run starts with empty options; Launch gives it the
    // real ones for each test before calling InitInstance.
    tarvik::theApp = new tarvik::CtarvikApp(tarvik::ProgramOptions{});
    return tarvik::gui::RunGuiTests(argc, argv, tarvik::theApp);
}
