// The main frame as a person uses it: menus, keys, toolbar, page-by-page
// reading, zoom, history, bookmarks, closing and printing, under a virtual
// display. Waits end on the page bridge's load reports or a dialog appearing.
// The fixture and helpers of the suite's files.
#pragma once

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

#include "fakes/config_home.h"
#include "fakes/fake_launcher.h"
#include "fakes/temp_dir.h"
#include "gui_support/gui_support.h"
#include "gui_support/gui_wait.h"
#include "gui_support/when_shown.h"
#include "platform/cp1252.h"
#include "platform/profile.h"
#include "platform/url_text.h"
#include "reading/reading_dialogs_view.h"
#include "shell/wx/app_view.h"

namespace tarvik {

using gui::WhenShown;
using testing::EndsWith;
using testing::Pump;
using testing::WaitFor;

inline CtarvikApp* theApp = nullptr;

inline constexpr const char* kFrameset = R"html(<!DOCTYPE html>
<html><head><title>Werk</title></head>
<frameset cols="*"><frame name="content" src="kap/a.htm"></frameset></html>)html";

// A page of the work: page commands step along ord.js, 999 goes home, 10001 opens help.
inline constexpr const char* kPage = R"html(<!DOCTYPE html>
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

inline std::string Page(const std::string& title) {
    std::string page = kPage;
    // Each search starts at the front again, so both the title and the paragraph are filled. The
    // title passed in must not itself contain "TITLE", or the loop would not end.
    for (size_t at; (at = page.find("TITLE")) != std::string::npos;) page.replace(at, 5, title);
    return page;
}

// SetUp lays out a work on disk; the program itself starts when a test calls Start, Launch or
// StartDemo, and launcher has to be set before that. Observers then fill loads and navigations
// while events are pumped.
class Frame : public ::testing::Test {
  protected:
    testing::TempDir dir;
    std::string root = dir.Path() + "Mein Werk \xC3\x84/";
    std::vector<DocumentLoad> loads;
    std::vector<NavigationRequest> navigations;
    ProgramLauncher* launcher = nullptr;  // the system's when null

    void SetUp() override {
        Write("daten/index_tvk.html", kFrameset);
        Write("daten/index.htm", Page("Einzelseite"));
        Write("daten/kap/a.htm", Page("Seite A"));
        Write("daten/kap/b.htm", Page("Seite B"));
        // The literal is split because a hex escape takes every hex digit that follows: the b of
        // "ber" would be read as part of \x9C. The list below splits \xDC for the same reason.
        Write(
            "daten/kap/\xC3\x9C"
            "ber uns.htm",
            Page("\xC3\x9C"
                 "ber uns"));
        Write("daten/kap/hilfe.htm", Page("Hilfe"));
        // The list holds Ü as the Windows-1252 byte \xDC, while the file on disk is named in
        // UTF-8, so the two match only after a conversion.
        Write("daten/kap/ord.js",
              "var ord = [\r\n\"a.htm\",\r\n\"b.htm\",\r\n\"\xDC"
              "ber uns.htm\"\r\n];\r\n");
        Write("programm/menu.txt",
              "POPUP &Datei\r\nMENUITEM &Drucken\\tStrg+P,240\r\nMENUITEM &Beenden,57665\r\n}\r\n"
              "POPUP &Bearbeiten\r\n}\r\nPOPUP &Ansicht\r\nMENUITEM &Symbolleiste,59392\r\n"
              "MENUITEM 200 %,255\r\n}\r\n"
              "POPUP &Lesezeichen\r\nMENUITEM &Hinzuf\xFCgen,103\r\nMENUITEM &Verwalten,104\r\n"
              "MENUITEM &Verlauf,107\r\n}\r\nPOPUP &Hilfe\r\nMENUITEM &Hilfe\\tF1,10001\r\n}\r\n");
    }

    void TearDown() override {
        if (CMainFrame* frame = theApp->MainWindow()) {
            frame->Destroy();
            // Destroy on a top-level window puts the deletion off until events are processed.
            // Waiting for MainWindow to become null keeps the old frame out of the next test's
            // start.
            WaitFor([] { return theApp->MainWindow() == nullptr; });
        }
        for (int i = 0; i < 20; ++i) Pump();
    }

    void Write(const std::string& name, const std::string& bytes) {
        dir.Write("Mein Werk \xC3\x84/" + name, bytes);
    }
    std::string UserIni() const { return dir.Path() + "config/Velmora/tarvik.ini"; }

    bool Start(const std::string& ini) {
        Write("programm/tarvik.ini", ini);
        // The text "frames=0" in the INI decides which start page to wait for; with any other
        // spelling of the setting the wait is for the frameset.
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
        options.env = testing::ConfigHomeOnly(config);
        options.launcher = launcher;
        theApp->SetOptions(options);
        loads.clear();
        if (!theApp->InitInstance()) return false;
        // The observers are attached after InitInstance, so a load reported during that call is
        // not recorded. The start page has to be reported while the wait below pumps events.
        theApp->Events().AddLoadObserver([this](const DocumentLoad& l) { loads.push_back(l); });
        theApp->Events().AddNavigationObserver(
            [this](const NavigationRequest& r) { navigations.push_back(r); });
        return WaitForLoad(startPage).has_value();
    }

    // Pass loads.size(), taken before an action, as from when the page may have loaded earlier in
    // the test; otherwise the old entry could satisfy the wait at once.
    std::optional<DocumentLoad> WaitForLoad(const std::string& tail, size_t from = 0) {
        return gui::WaitForLoad(loads, tail, from);
    }

    // Starts the program on the assembled demo work; false (test skipped) without it.
    bool StartDemo() {
        if (!std::filesystem::exists(std::string(TARVIK_DEMO_WORK) + "/daten/index_tvk.html")) {
            ADD_FAILURE() << "the demo work is not assembled";
            return false;
        }
        return Launch(std::string(TARVIK_DEMO_WORK) + "/programm/tarvik", "/daten/index_tvk.html");
    }

    CMainFrame& TheFrame() { return *theApp->MainWindow(); }
    WxBrowser& TheBrowser() { return theApp->View()->Browser(); }
    std::string ContentFile() {
        // RunScript gives the result as JSON, so a file name comes back inside double quotes, as
        // in "a.htm" with the quotes included. No result gives an empty string.
        auto name = TheBrowser().RunScript(
            "content", "decodeURIComponent(location.pathname.split('/').pop())");
        return name ? *name : "";
    }
    // Runs a command as a click on its menu item or toolbar button does.
    void Click(int windowId) {
        wxCommandEvent event(wxEVT_MENU, windowId);
        event.SetEventObject(&TheFrame());
        TheFrame().ProcessWindowEvent(event);
    }
    // The window id of a menu item found by its label (mnemonics removed).
    int MenuItem(const wxString& menu, const wxString& label) {
        wxMenuBar* bar = TheFrame().GetMenuBar();
        return bar ? bar->FindMenuItem(menu, label) : wxNOT_FOUND;
    }
    bool Enabled(int windowId) {
        TheFrame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
        if (wxMenuBar* bar = TheFrame().GetMenuBar()) {
            if (bar->FindItem(windowId)) {
                // For a menu item the frame is asked directly with an update event. If no handler
                // sets a state, GetSetEnabled is false and the item counts as enabled. Ids that
                // are not on the menu bar are looked up on the toolbar.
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
        web->SetFocus();
        wxUIActionSimulator sim;
        // The click goes 300 pixels into the view from its corner, so that the content page has
        // the keyboard focus before the key is sent. Simulated input arrives through the display
        // as events, which is why each step is followed by pumping.
        sim.MouseMove(web->GetScreenRect().GetPosition() + wxPoint(300, 300));
        Pump();
        sim.MouseClick();
        for (int i = 0; i < 10; ++i) Pump();
        sim.Char(key, modifiers);
        for (int i = 0; i < 10; ++i) Pump();
    }
};

template <class T>
T* Child(wxWindow* parent, int id) {
    return dynamic_cast<T*>(parent->FindWindow(id));
}

inline void Press(wxDialog* dialog, int buttonId) {
    // The event starts at the button and travels up to the dialog like a real click. The dialog
    // must contain a wxButton with this id.
    wxCommandEvent click(wxEVT_BUTTON, buttonId);
    click.SetEventObject(Child<wxButton>(dialog, buttonId));
    Child<wxButton>(dialog, buttonId)->ProcessWindowEvent(click);
}

}  // namespace tarvik
