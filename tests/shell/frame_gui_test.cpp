// The main frame as a person uses it: menus, keys, toolbar, page-by-page
// reading, zoom, history, bookmarks, closing and printing, under a virtual
// display. Waits end on the page bridge's load reports or a dialog appearing.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <zlib.h>

#include <filesystem>

#include "fakes/fake_launcher.h"
#include "fakes/temp_dir.h"
#include "gui_support/gui_support.h"
#include "gui_support/gui_wait.h"
#include "gui_support/when_shown.h"
#include "platform/cp1252.h"
#include "platform/profile.h"
#include "platform/url_text.h"
#include "reading/reading_dialogs_view.h"
#include "shell/app_view.h"

namespace tarvik {
namespace {

using gui::WhenShown;
using testing::EndsWith;
using testing::Pump;
using testing::WaitFor;

// Set in main before the tests run. The tests share this one application object and start and
// close its main window anew.
CtarvikApp* theApp = nullptr;

// The frame's name is the one the tests pass to RunScript. Its src is relative to
// daten/index_tvk.html, so the first page shown is daten/kap/a.htm. The title Werk is what window
// captions and bookmarks show in framed mode.
const char* kFrameset = R"html(<!DOCTYPE html>
<html><head><title>Werk</title></head>
<frameset cols="*"><frame name="content" src="kap/a.htm"></frameset></html>)html";

// A page of the work: page commands step along ord.js, 999 goes home, 10001 opens help.
const char* kPage = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>TITLE</title><script>
var ord = ["a.htm", "b.htm", "\u00dcber uns.htm"];
function menu_cmd(n) {
  window.lastCommand = n;
  var name = decodeURIComponent(location.pathname.split('/').pop());
  var i = ord.indexOf(name);
  if (n === 10200 && i >= 0 && i + 1 < ord.length) location.href = ord[i + 1];
  if (n === 10201 && i > 0) location.href = ord[i - 1];
  if (n === 10001) location.href = 'hilfe.htm';
}
window.marker = 'geladen';
</script><style>body { background: #ff0000; width: 600px; }</style></head>
<body><p>TITLE</p></body></html>)html";

// Fills in the title wherever TITLE stands in the page. Each search starts at the beginning again,
// so a title that itself contained TITLE would never let the loop end.
std::string Page(const std::string& title) {
    std::string page = kPage;
    for (size_t at; (at = page.find("TITLE")) != std::string::npos;) page.replace(at, 5, title);
    return page;
}

// Each test gets its own work and user folder on disk. Start or Launch brings up the program on
// it, the observers collect what the browser reports, and TearDown closes the window if the test
// has not done so.
class Frame : public ::testing::Test {
  protected:
    testing::TempDir dir;
    // The blank and the umlaut make each path of the work differ from its percent-encoded address.
    // It is built from dir, which therefore has to be declared first.
    std::string root = dir.Path() + "Mein Werk \xC3\x84/";
    // Grows with each finished document. Tests note its size before an action and pass that to
    // WaitForLoad, so that an earlier load of the same page is not taken for the new one.
    std::vector<DocumentLoad> loads;
    // Launch empties loads but not this list, so a test that waits for a certain navigation clears
    // it first.
    std::vector<NavigationRequest> navigations;
    ProgramLauncher* launcher = nullptr;  // the system's when null

    void SetUp() override {
        Write("daten/index_tvk.html", kFrameset);
        Write("daten/index.htm", Page("Einzelseite"));
        Write("daten/kap/a.htm", Page("Seite A"));
        Write("daten/kap/b.htm", Page("Seite B"));
        // The literal is split because the letters "be" after \x9C would be read as further hex
        // digits of the escape.
        Write(
            "daten/kap/\xC3\x9C"
            "ber uns.htm",
            Page("\xC3\x9C"
                 "ber uns"));
        Write("daten/kap/hilfe.htm", Page("Hilfe"));
        // The pages carry their own copy of this list for menu_cmd and never load this file, so
        // the two have to stay in the same order. The umlaut is a single Windows-1252 byte here
        // but two UTF-8 bytes in the file's name on disk, and the two must still be matched.
        Write("daten/kap/ord.js",
              "var ord = [\r\n\"a.htm\",\r\n\"b.htm\",\r\n\"\xDC"
              "ber uns.htm\"\r\n];\r\n");
        // POPUP opens a menu, a closing brace ends it, and the number after the comma is the
        // command. Lesezeichen is the fourth menu, so tests reach it as GetMenu(3), and bookmarks
        // follow its three fixed items from position 3 on.
        Write("programm/menu.txt",
              "POPUP &Datei\r\nMENUITEM &Drucken\\tStrg+P,240\r\nMENUITEM &Beenden,57665\r\n}\r\n"
              "POPUP &Bearbeiten\r\n}\r\nPOPUP &Ansicht\r\nMENUITEM &Symbolleiste,59392\r\n"
              "MENUITEM 200 %,255\r\n}\r\n"
              "POPUP &Lesezeichen\r\nMENUITEM &Hinzuf\xFCgen,103\r\nMENUITEM &Verwalten,104\r\n"
              "MENUITEM &Verlauf,107\r\n}\r\nPOPUP &Hilfe\r\nMENUITEM &Hilfe\\tF1,10001\r\n}\r\n");
    }

    void TearDown() override {
        if (CMainFrame* frame = theApp->MainWindow()) {
            // Destroy only schedules a top-level window for deletion, so the loop has to run until
            // the program reports that it has no main window.
            frame->Destroy();
            WaitFor([] { return theApp->MainWindow() == nullptr; });
        }
        // Lets events that are still queued run out before the next test starts the same
        // application object again.
        for (int i = 0; i < 20; ++i) Pump();
    }

    void Write(const std::string& name, const std::string& bytes) {
        dir.Write("Mein Werk \xC3\x84/" + name, bytes);
    }
    // Follows from the XDG_CONFIG_HOME that Launch hands to the program.
    std::string UserIni() const { return dir.Path() + "config/Velmora/tarvik.ini"; }

    bool Start(const std::string& ini) {
        Write("programm/tarvik.ini", ini);
        // The page to wait for depends on the text of the ini: an empty one means the frameset,
        // one with frames=0 means index.htm.
        const bool frames = ini.find("frames=0") == std::string::npos;
        return Launch(root + "programm/tarvik",
                      frames ? "/daten/index_tvk.html" : "/daten/index.htm");
    }

    // Starts the program as if it lay at executable, with its own user folder,
    // and waits for its start page.
    bool Launch(const std::string& executable, const std::string& startPage) {
        ProgramOptions options;
        options.executablePath = executable;
        std::string config = dir.Path() + "config";
        // Variables other than XDG_CONFIG_HOME look unset, so the environment of whoever runs the
        // tests has no influence. The folder is captured by value because the function outlives
        // this call.
        options.env = [config](const std::string& name) -> std::optional<std::string> {
            if (name == "XDG_CONFIG_HOME") return config;
            return std::nullopt;
        };
        options.launcher = launcher;
        // The options have to be in place before InitInstance, which starts the program with them.
        theApp->SetOptions(options);
        loads.clear();
        if (!theApp->InitInstance()) return false;
        // The observers go in before the wait below, which finds the start page by looking through
        // loads. After a restart they are added again.
        theApp->Events().AddLoadObserver([this](const DocumentLoad& l) { loads.push_back(l); });
        theApp->Events().AddNavigationObserver(
            [this](const NavigationRequest& r) { navigations.push_back(r); });
        return WaitForLoad(startPage).has_value();
    }

    // The tail is compared with an address, so special characters have to be given
    // percent-encoded, as in /daten/kap/%C3%9Cber%20uns.htm.
    std::optional<DocumentLoad> WaitForLoad(const std::string& tail, size_t from = 0) {
        return gui::WaitForLoad(loads, tail, from);
    }

    // Starts the program on the assembled demo work; false (test skipped) without it.
    bool StartDemo() {
        if (!std::filesystem::exists(std::string(TARVIK_DEMO_WORK) + "/daten/index_tvk.html")) {
            // ADD_FAILURE marks the test as failed but does not leave it, so callers have to
            // return when they get false.
            ADD_FAILURE() << "the demo work is not assembled";
            return false;
        }
        return Launch(std::string(TARVIK_DEMO_WORK) + "/programm/tarvik", "/daten/index_tvk.html");
    }

    // Valid only while the main window exists. Code that waits for the window to go asks
    // theApp->MainWindow() instead.
    CMainFrame& TheFrame() { return *theApp->MainWindow(); }
    WxBrowser& TheBrowser() { return theApp->View()->Browser(); }
    std::string ContentFile() {
        // The result comes back as the script value is written, with its quotes and in
        // Windows-1252: the page a.htm gives "a.htm" including the quotes. Without an answer the
        // result is empty and has no quotes.
        auto name = TheBrowser().RunScript(
            "content", "decodeURIComponent(location.pathname.split('/').pop())");
        return name ? *name : "";
    }
    // Runs a command as a click on its menu item or toolbar button does.
    void Click(int windowId) {
        // The handler runs before this returns. A command that opens a modal dialog therefore
        // keeps Click waiting until the dialog is closed, and whatever is to close it must be set
        // up beforehand.
        wxCommandEvent event(wxEVT_MENU, windowId);
        event.SetEventObject(&TheFrame());
        TheFrame().ProcessWindowEvent(event);
    }
    // The window id of a menu item found by its label (mnemonics removed).
    int MenuItem(const wxString& menu, const wxString& label) {
        wxMenuBar* bar = TheFrame().GetMenuBar();
        return bar ? bar->FindMenuItem(menu, label) : wxNOT_FOUND;
    }
    // Asks the menu item's update handler if the menu bar has the id, and the toolbar otherwise. A
    // handler that says nothing about the state counts as enabled, which is how wxWidgets treats
    // it too.
    bool Enabled(int windowId) {
        TheFrame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
        if (wxMenuBar* bar = TheFrame().GetMenuBar()) {
            if (bar->FindItem(windowId)) {
                wxUpdateUIEvent event(windowId);
                event.SetEventObject(&TheFrame());
                TheFrame().ProcessWindowEvent(event);
                return !event.GetSetEnabled() || event.GetEnabled();
            }
        }
        return TheFrame().GetToolBar()->GetToolEnabled(windowId);
    }
    // Clicks into the page and presses a key there, as a person does.
    void PressInPage(int key, int modifiers = wxMOD_NONE) {
        wxWebView* web = TheBrowser().View();
        // The simulator sends real input through the display, so the key goes wherever the focus
        // is. The click puts it inside the page, and the pumps give each step time to arrive
        // before the next.
        web->SetFocus();
        wxUIActionSimulator sim;
        sim.MouseMove(web->GetScreenRect().GetPosition() + wxPoint(300, 300));
        Pump();
        sim.MouseClick();
        for (int i = 0; i < 10; ++i) Pump();
        sim.Char(key, modifiers);
        for (int i = 0; i < 10; ++i) Pump();
    }
};

// Looks through the nested windows as well. The result is null if the id is missing or belongs to
// another kind of control.
template <class T>
T* Child(wxWindow* parent, int id) {
    return dynamic_cast<T*>(parent->FindWindow(id));
}

// Sends the click event to the button itself, from where it travels up to the dialog's handlers as
// a real click would. The dialog must have a button with this id.
void Press(wxDialog* dialog, int buttonId) {
    wxCommandEvent click(wxEVT_BUTTON, buttonId);
    click.SetEventObject(Child<wxButton>(dialog, buttonId));
    Child<wxButton>(dialog, buttonId)->ProcessWindowEvent(click);
}

TEST_F(Frame, TheMenuFileBuildsTheMenuBarAndItsItemsSendPageCommands) {
    ASSERT_TRUE(Start("[Optionen]\r\nMenu=menu.txt\r\n"));
    wxMenuBar* bar = TheFrame().GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&Datei");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Lesezeichen");
    // The tab before the shortcut in the menu file appears in the label as two em spaces.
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
    // Command 10001 goes to menu_cmd in the page, which moves on to hilfe.htm in its own folder.
    // Seeing that page load proves that the command arrived there.
    Click(help);
    ASSERT_TRUE(WaitForLoad("/daten/kap/hilfe.htm"));
    // The lock panes follow the keys.
    wxStatusBar* status = TheFrame().GetStatusBar();
    EXPECT_EQ(status->GetStatusText(1), "");
    wxUIActionSimulator sim;
    sim.Char(WXK_CAPITAL);
    // The outcome is kept and checked only after the second key press, so that Caps Lock is off
    // again for the tests that follow, whatever was shown.
    const bool capsShown = WaitFor([&] { return status->GetStatusText(1) == "CAP"; });
    const std::string spokenWithCaps = atk_object_get_name(spoken);
    sim.Char(WXK_CAPITAL);
    EXPECT_TRUE(capsShown);
    // A screen reader gets the panes as one text: the first pane, a blank and then the lock pane.
    EXPECT_EQ(spokenWithCaps, std::string(status->GetStatusText(0).utf8_str()) + " CAP");
    EXPECT_TRUE(WaitFor([&] { return status->GetStatusText(1).empty(); }));
    // Captions follow the top document's title.
    EXPECT_EQ(TheFrame().GetTitle(), "Werk");
}

TEST_F(Frame, OddMenuFilesStillGiveAWorkingMenuBar) {
    // The file has five entries at the top level, and the separator is not shown on the bar. That
    // leaves Start at 0, the popup without a title at 1, Lesezeichen at 2 and Hilfe at 3.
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
    // The first step reached the menu of popup 2, and this goes on through 3 to 4. Lesezeichen
    // itself is the first level, so popup 5 would be the fifth, and its item is gone with it.
    deep = deep->FindItemByPosition(0)->GetSubMenu()->FindItemByPosition(0)->GetSubMenu();
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->GetMenuItemCount(), 0u);  // the fifth level is left out
    EXPECT_FALSE(Enabled(bar->GetMenu(1)->FindItemByPosition(0)->GetId()));  // id 0
    EXPECT_TRUE(Enabled(bar->GetMenu(1)->FindItemByPosition(1)->GetId()));   // 57665
    // The fourth entry is a popup: it takes the bookmarks.
    ASSERT_EQ(bar->GetMenu(2)->GetMenuItemCount(), 2u);
    // Hinzu sits here, right after popup 2, so the closing brace of the popup that was left out
    // has still been counted.
    Click(bar->GetMenu(2)->FindItemByPosition(1)->GetId());
    ASSERT_EQ(bar->GetMenu(2)->GetMenuItemCount(), 3u);
    // Bookmark items have ids from 1500 on, which tests use to click the first one.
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
    // Separators are counted too, so the positions used below include them.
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
    // Called for the update it runs, which brings the check mark up to date. The result is not
    // needed.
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
    // Each load sets marker to geladen. As long as it reads vorher, the page has not been loaded
    // again.
    TheBrowser().RunScript("content",
                           "window.marker = 'vorher'; window.keys = [];"
                           "document.addEventListener('keydown', function (e) {"
                           "  window.keys.push(e.key); })");
    PressInPage(WXK_F5);
    PressInPage('x');  // an ordinary key reaches the page
    // F5 was pressed before x, so one recorded key, and that one being x, shows that F5 did not
    // reach the page either.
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
    // OnInvoked is const, so it reports through pointers to the test's own variables, which have
    // to outlive the expectation.
    CancelFileDialog(wxString* folder, bool* shown)
        : wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL), folder_(folder), shown_(shown) {}

  protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        *folder_ = dialog->GetDirectory();
        *shown_ = true;
        // The expectation answers in place of the dialog, so no file dialog has to be operated on
        // the screen.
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
    // The key press is handled later in the event loop. The wait belongs inside the block, because
    // the expectation is in force only until the block ends.
    wxTEST_DIALOG(
        {
            PressInPage(WXK_F3, wxMOD_CONTROL);
            WaitFor([&] { return shown; });
        },
        CancelFileDialog(&folder, &shown));
    EXPECT_EQ(folder, wxString::FromUTF8(root + "daten"));
}

TEST_F(Frame, PageStepsFollowTheOrderListAndStepPages) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
    // The frameset finishes last and has no list: both steps are off.
    EXPECT_FALSE(Enabled(187));
    size_t before = loads.size();
    // Loads a.htm once more on its own, so that the last finished document is a page from the
    // order list and not the frameset.
    theApp->View()->Content().NavigateContent(root + "daten/kap/a.htm");
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm", before));
    ASSERT_TRUE(WaitFor([&] { return Enabled(187); }));
    EXPECT_FALSE(Enabled(188));
    before = loads.size();
    // 187 steps forward and 188 back along a.htm, b.htm and Über uns.htm, so the first page has no
    // way back and the last no way forward.
    Click(187);
    Click(187);  // ignored until the next page has finished
    ASSERT_TRUE(WaitForLoad("/daten/kap/b.htm", before));
    EXPECT_TRUE(Enabled(187));
    EXPECT_TRUE(Enabled(188));
    before = loads.size();
    Click(187);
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
    // innerWidth is measured in the page's own pixels, so at 200 percent it halves: 800 becomes
    // 400.
    auto width = [&] { return TheBrowser().RunScript("content", "window.innerWidth"); };
    const auto normal = width();
    ASSERT_TRUE(normal);
    Click(MenuItem("Ansicht", "200 %"));
    // The extra 2 leaves room for rounding: from 801 the width may become 401, and twice that is
    // 802, still within 803.
    ASSERT_TRUE(
        WaitFor([&] { return width() && std::stoi(*width()) * 2 <= std::stoi(*normal) + 2; }));
    TheFrame().Commands().PageZoom(0);  // any other value: 100 percent
    ASSERT_TRUE(WaitFor([&] { return width() == normal; }));
}

TEST_F(Frame, HistoryListsVisitedPagesNewestFirstAndJumpsBack) {
    ASSERT_TRUE(Start("[Optionen]\r\nMenu=menu.txt\r\nframes=0\r\n"));
    for (const char* page : {"kap/a.htm", "kap/b.htm"}) {
        size_t before = loads.size();
        theApp->View()->Content().NavigateContent(root + "daten/" + page);
        ASSERT_TRUE(WaitForLoad(page, before));
    }
    std::vector<wxString> lines;
    // Has to exist before the click below, which does not return until the dialog is closed. Done
    // then tells whether the dialog appeared at all.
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
    // An assertion, because the next check takes the first three lines without looking at the size
    // again.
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
    // Navigations from before the close must not be mistaken for the page's answer.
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
    theApp->View()->Content().NavigateContent(root +
                                              "daten/kap/\xC3\x9C"
                                              "ber uns.htm");
    ASSERT_TRUE(WaitForLoad("/daten/kap/%C3%9Cber%20uns.htm", before));
    Click(MenuItem("Lesezeichen", wxString::FromUTF8("Hinzufügen")));
    wxMenu* popup = TheFrame().GetMenuBar()->GetMenu(3);
    ASSERT_EQ(popup->GetMenuItemCount(), 4u);
    // The title comes from the frameset, while the stored path below is that of the page in its
    // content frame.
    EXPECT_EQ(popup->FindItemByPosition(3)->GetItemLabel(), "&1 Werk");
    // The path is kept relative to the work's folder and in Windows-1252, not as an address.
    EXPECT_EQ(GetProfileString("Lzfn", "0", "", UserIni(), 300),
              "daten/kap/\xDC"
              "ber uns.htm");

    // A restart shows the bookmark again, and it opens the page.
    TheFrame().Destroy();
    ASSERT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
    ASSERT_TRUE(Start("[Optionen]\r\nMenu=menu.txt\r\n"));
    // The old menu went with the old window, so the pointer has to be fetched anew.
    popup = TheFrame().GetMenuBar()->GetMenu(3);
    ASSERT_EQ(popup->GetMenuItemCount(), 4u);
    before = loads.size();
    Click(1500);
    ASSERT_TRUE(WaitForLoad("/daten/kap/%C3%9Cber%20uns.htm", before));

    Click(MenuItem("Lesezeichen", wxString::FromUTF8("Hinzufügen")));
    // The same page is now listed twice: adding it again makes a second entry and is not merged
    // with the first.
    ASSERT_EQ(popup->GetMenuItemCount(), 5u);
    std::vector<wxString> lines;
    WhenShown<BookmarkDialogView> dialog([&](BookmarkDialogView* d) {
        auto* list = Child<wxListBox>(d, 101);
        list->SetSelection(0);
        Press(d, wxID_OK);  // "&Löschen": the dialog stays open
        Press(d, wxID_OK);  // no line is selected now: nothing more goes
        for (unsigned i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetString(i));
        // Deleting leaves the dialog open, so it has to be ended here for the click below to
        // return.
        d->EndModal(wxID_CANCEL);
    });
    Click(MenuItem("Lesezeichen", "Verwalten"));
    EXPECT_TRUE(dialog.Done());
    EXPECT_EQ(lines, std::vector<wxString>{"Werk"});
    ASSERT_EQ(popup->GetMenuItemCount(), 4u);
    // The ids follow the position in the list: with the first bookmark deleted, the one that is
    // left has 1500.
    EXPECT_EQ(popup->FindItemByPosition(3)->GetId(), 1500);
    EXPECT_EQ(GetProfileInt("Lesezeichen", "Anzahl", -1, UserIni()), 1);
}

TEST_F(Frame, APageWithHashAndQuestionMarkInItsNameReopensFromBookmarkAndHistory) {
    // In an address "#" starts the fragment and "?" the query. Unless they are written as %23 and
    // %3F, the file asked for would be just Nr.
    Write("daten/kap/Nr#1?.htm", Page("Raute"));
    ASSERT_TRUE(Start("[Optionen]\r\nMenu=menu.txt\r\n"));
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
    const std::string odd = "/daten/kap/Nr%231%3F.htm";
    size_t before = loads.size();
    theApp->View()->Content().NavigateContent(FilePathToUrl(root + "daten/kap/Nr#1?.htm"));
    ASSERT_TRUE(WaitForLoad(odd, before));
    Click(MenuItem("Lesezeichen", wxString::FromUTF8("Hinzufügen")));
    // The file name is stored plainly, so it has to be encoded again each time the bookmark is
    // opened.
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
    // The test pages define menu_cmd and no check for closing, so although the setting asks for
    // one, the window must not wait for an answer.
    TheFrame().Close();
    ASSERT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
    for (int i = 0; i < 20; ++i) Pump();
    ASSERT_TRUE(Start("[Optionen]\r\nspeichern_beim_beenden=1\r\n"));
    // Without a handler this signal would end the whole test program. The window going away in
    // good order shows that it is turned into a normal close.
    raise(SIGTERM);
    ASSERT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
    for (int i = 0; i < 20; ++i) Pump();
    // Also while a dialog is open: it goes first, then the window.
    ASSERT_TRUE(Start("[Optionen]\r\nMenu=menu.txt\r\n"));
    // The signal is raised while the modal dialog is still running, so both the dialog and the
    // click that opened it have to come to an end before the window can go.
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
    // The titles are in Windows-1252, as history and bookmarks keep them. The window caption is
    // compared as UTF-8, hence the conversion in the loop.
    const std::pair<std::string, std::string> pages[] = {
        {"kapitel2/laerm.htm", "L\xE4rm am Arbeitsplatz, Wirkungen"},
        {"kapitel1/betriebsarzt.htm", "Betriebsarzt - Arbeitsmedizinische Vorsorge"},
    };
    for (const auto& [page, title] : pages) {
        const size_t before = loads.size();
        theApp->View()->Content().NavigateContent(std::string(TARVIK_DEMO_WORK) + "/daten/" + page);
        ASSERT_TRUE(WaitForLoad(page, before));
        EXPECT_EQ(TheFrame().GetTitle().utf8_string(), Cp1252ToUtf8(title));
        EXPECT_EQ(TheFrame().VisitHistory().Back(0).title, title);
    }
    // Back counts from the newest visit, so after the second page the first one is at 1.
    EXPECT_EQ(TheFrame().VisitHistory().Back(1).title, pages[0].second);
    Click(MenuItem("Lesezeichen", wxString::FromUTF8("Lesezeichen hinzufügen")));
    // back() on an empty list is undefined, so the test stops here if nothing was added.
    ASSERT_FALSE(TheFrame().BookmarkTable().Records().empty());
    EXPECT_EQ(TheFrame().BookmarkTable().Records().back().title, pages[1].second);
}

// The text of every content stream of a PDF, inflated.
std::string PdfContent(const std::string& pdf) {
    std::string out;
    for (size_t at = 0; (at = pdf.find("stream", at)) != std::string::npos;) {
        // The data begins on the line after the keyword and runs up to endstream.
        size_t begin = pdf.find('\n', at) + 1;
        size_t end = pdf.find("endstream", begin);
        if (end == std::string::npos) break;
        // Room for 4194304 bytes of inflated text. A stream that is larger or not in zlib format
        // makes uncompress fail and is left out of the result.
        std::string buffer(1 << 22, '\0');
        uLongf size = buffer.size();
        if (uncompress(reinterpret_cast<Bytef*>(buffer.data()), &size,
                       reinterpret_cast<const Bytef*>(pdf.data() + begin), end - begin) == Z_OK)
            out += buffer.substr(0, size);
        // Skips the nine letters of endstream, which would otherwise be found as the start of
        // another stream.
        at = end + 9;
    }
    return out;
}

TEST_F(Frame, PrintingWithAndWithoutBackgrounds) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
    const std::string withBg = dir.Path() + "mit.pdf", withoutBg = dir.Path() + "ohne.pdf";
    // The output file is set before each print. PrintsFinished counts on through the whole run, so
    // the waits ask for 1, 2 and 3.
    TheBrowser().SetPrintOutputFile(withoutBg);
    Click(57607);  // Ctrl+P's command: no background change
    ASSERT_TRUE(WaitFor([&] { return TheBrowser().PrintsFinished() == 1; }));
    TheBrowser().SetPrintOutputFile(withBg);
    Click(240);
    ASSERT_TRUE(WaitFor([&] { return TheBrowser().PrintsFinished() == 2; }));
    // The page's red background, not painted over in white.
    auto redShows = [](const std::string& content) {
        // In a PDF "1 0 0 rg" sets the fill colour to red, the page's #ff0000, and "1 1 1 rg" sets
        // it to white. Red with a white fill anywhere after it counts as painted over.
        const size_t red = content.find("1 0 0 rg");
        return red != std::string::npos && content.find("1 1 1 rg", red) == std::string::npos;
    };
    const std::string without = PdfContent(testing::TempDir::Read(withoutBg));
    const std::string with = PdfContent(testing::TempDir::Read(withBg));
    EXPECT_TRUE(redShows(with));
    EXPECT_FALSE(redShows(without));
    EXPECT_NE(without.find("BT"), std::string::npos);  // the page's text is there
    // The preview shows what the content frame prints, now with backgrounds.
    const std::string preview = dir.Path() + "vorschau.pdf";
    TheBrowser().SetPrintOutputFile(preview);
    Click(410);
    ASSERT_TRUE(WaitFor([&] { return TheBrowser().PrintsFinished() == 3; }));
    EXPECT_TRUE(redShows(PdfContent(testing::TempDir::Read(preview))));
    RegistryStore registry(dir.Path() + "config/Velmora/registry.ini");
    // The setting is switched on while the program prints with backgrounds, and reads as empty
    // again once the window is gone, as checked at the end.
    EXPECT_EQ(registry.GetValue(kPageSetupKey, kPrintBackgroundValue), "yes");
    TheFrame().Destroy();
    ASSERT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
    EXPECT_EQ(registry.GetValue(kPageSetupKey, kPrintBackgroundValue), "");
}

TEST_F(Frame, APreviewWithoutAViewerSaysSoAndItsFileGoesAtTheEnd) {
    testing::FakeLauncher noViewer;
    noViewer.result = false;
    // Start passes this pointer on in the options, so it must be set first. The launcher is local
    // to the test, which is why the window is closed before the test ends.
    launcher = &noViewer;
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
    wxString seen;
    struct Seen : wxModalExpectation {
        wxString* seen;
        explicit Seen(wxString* s) : seen(s) {}
        int Invoke(wxDialog* dialog) const override {
            auto* box = dynamic_cast<wxMessageDialog*>(dialog);
            // wxID_NONE says that this is not the dialog expected, so some other dialog is
            // reported as a failure and not answered with OK.
            if (!box) return wxID_NONE;
            *seen = box->GetTitle() + "|" + box->GetMessage();
            return wxID_OK;
        }
        wxString GetDefaultDescription() const override { return "message box"; }
    };
    wxTEST_DIALOG(
        {
            Click(410);
            ASSERT_TRUE(WaitFor([&] { return !seen.empty(); }));
        },
        Seen(&seen));
    EXPECT_EQ(seen, "Fehler|Keine Anwendung zum Anzeigen der Druckvorschau gefunden");
    ASSERT_EQ(noViewer.documents.size(), 1u);
    // The launcher noted the file it was asked to open. It is still there after the refusal and is
    // removed only when the window goes.
    const std::string pdf = noViewer.documents[0];
    EXPECT_TRUE(EndsWith(pdf, ".pdf")) << pdf;
    EXPECT_TRUE(std::filesystem::exists(pdf));
    TheFrame().Destroy();
    ASSERT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    launcher = nullptr;
}

}  // namespace
}  // namespace tarvik

int main(int argc, char** argv) {
    // Has to come before the tests, whose fixture uses theApp without checking it. The empty
    // options are replaced by Launch before each start.
    tarvik::theApp = new tarvik::CtarvikApp(tarvik::ProgramOptions{});
    return tarvik::gui::RunGuiTests(argc, argv, tarvik::theApp);
}
