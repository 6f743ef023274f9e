// The program's icon, its about box and its diagnostics, under a virtual
// display. Waits end on a page load, a window or an event, never on time.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "fakes/config_home.h"
#include "fakes/temp_dir.h"
#include "gui_support/gui_support.h"
#include "shell/shell_texts.h"
#include "shell/wx/about_dialog_view.h"
#include "shell/wx/app_view.h"

namespace tarvik {
namespace {

// Created once in main and shared by the tests; each test starts it anew with its own options and
// work folder.
CtarvikApp* theApp = nullptr;

using gui::Pump;
using gui::WaitFor;

// Builds a small work with a frameset and one page in a temporary folder, starts the program on it
// and holds the test back until the page in the content frame has loaded.
class App : public ::testing::Test {
  protected:
    // Must stay declared before root, whose initializer uses its path.
    testing::TempDir dir;
    std::string root = dir.Path() + "werk/";
    std::vector<std::string> loads;

    void SetUp() override {
        dir.Write("werk/daten/index_tvk.html",
                  "<html><head><title>Werk</title></head><frameset cols=\"100%\">"
                  "<frame name=\"content\" src=\"kap1.htm\"></frameset></html>");
        dir.Write("werk/daten/kap1.htm",
                  "<html><head><title>Eins</title></head><body>1</body></html>");
        // No tarvik.ini is written here, so the work's settings take their defaults, among them
        // frames=1 with the frameset page.
        std::filesystem::create_directories(root + "programm");
        ProgramOptions options;
        options.executablePath = root + "programm/tarvik";
        std::string config = dir.Path() + "config";
        options.env = testing::ConfigHomeOnly(config);
        theApp->SetOptions(options);
        ASSERT_TRUE(theApp->InitInstance());
        theApp->Events().AddLoadObserver([this](const DocumentLoad& l) { loads.push_back(l.url); });
        // Waits for the inner page and not just the frameset: only then does the content frame
        // hold a document in which the tests can run scripts.
        ASSERT_TRUE(WaitFor([&] {
            for (const auto& url : loads)
                if (url.find("/daten/kap1.htm") != std::string::npos) return true;
            return false;
        }));
    }

    void TearDown() override {
        // TearDown also runs when an assertion in SetUp has failed, so there may be no window yet.
        if (CMainFrame* frame = theApp->MainWindow()) {
            frame->Destroy();
            // wxWidgets deletes a top-level window later, from its event loop, so events must run
            // until the pointer is gone; otherwise the next test could meet the old window.
            WaitFor([] { return theApp->MainWindow() == nullptr; });
        }
        for (int i = 0; i < 20; ++i) Pump();
    }
};

TEST_F(App, TheWindowAndEveryDialogCarryTheProgramIcon) {
    wxIconBundle icons = theApp->MainWindow()->GetIcons();
    ASSERT_EQ(icons.GetIconCount(), 7u);
    // GetIcon may return an icon of another size or none, so the width shows that this very size
    // is in the bundle.
    EXPECT_EQ(icons.GetIcon(wxSize(48, 48)).GetWidth(), 48);
    EXPECT_EQ(icons.GetIcon(wxSize(256, 256)).GetWidth(), 256);
    // Dialogs, message boxes and file dialogs have no icon of their own: GTK gives them this one.
    GList* fallback = gtk_window_get_default_icon_list();
    EXPECT_EQ(g_list_length(fallback), 7u);
    // Frees only the list; the icons in it still belong to GTK.
    g_list_free(fallback);

    // The about box shows the icon and closes with the keyboard alone.
    bool seen = false;
    wxBitmap shown;
    wxString text;
    wxTimer timer;
    // The about box is modal, so the event sent below does not return while it is open. This timer
    // fires inside the dialog's own loop, where it inspects the box and then closes it.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* about = dynamic_cast<CAboutDlg*>(w);
            // Waiting for IsModal keeps the key from being sent before the dialog's loop runs, and
            // seen keeps a later tick from sending it twice.
            if (!about || !about->IsShown() || !about->IsModal() || seen) continue;
            seen = true;
            for (wxWindow* child : about->GetChildren()) {
                if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(child))
                    shown = bitmap->GetBitmap();
                if (auto* label = dynamic_cast<wxStaticText*>(child)) text = label->GetLabel();
            }
            // The simulated key goes to whichever window has the keyboard focus, so the box is
            // brought forward first.
            about->Raise();
            about->SetFocus();
            wxUIActionSimulator().Char(WXK_RETURN);
        }
    });
    timer.Start(50);
    wxCommandEvent command(wxEVT_MENU, kAboutCommand);
    theApp->MainWindow()->GetEventHandler()->ProcessEvent(command);  // returns once closed
    timer.Stop();
    EXPECT_TRUE(seen);
    // Stops here if no bitmap was found, as an invalid one has no width to ask for.
    ASSERT_TRUE(shown.IsOk());
    EXPECT_EQ(shown.GetWidth(), 32);
    EXPECT_EQ(text, "tarvik, Version 1.0");
}

TEST_F(App, ToolkitMessagesFailedLoadsAndMissingFramesGoToStderrOneLineEach) {
    Browser& browser = theApp->View()->Browser();
    bool failed = false;
    wxWebView* view = theApp->View()->Browser().View();
    view->Bind(wxEVT_WEBVIEW_ERROR, [&](wxWebViewEvent& e) {
        failed = true;
        // Skip passes the event on to the program's own handler, which has to write the message
        // checked below.
        e.Skip();
    });

    ::testing::internal::CaptureStderr();
    wxLogWarning("eine Warnung\nmit zwei Zeilen");
    wxLogError("ein Fehler");
    wxLogStatus("Bereit");
    // wxWidgets may hold log messages back until idle time; flushing writes them while stderr is
    // captured.
    wxLog::FlushActive();
    browser.Navigate(root + "daten/kap1.htm", "keinrahmen");
    EXPECT_FALSE(browser.RunScript("keinrahmen", "1"));
    // The frame exists here and the script itself fails: the call returns false, yet no line
    // naming the frame may appear.
    EXPECT_FALSE(browser.RunScript("content", "no_such_function()"));  // the page's own failure
    // A navigation the program cancels is no failure.
    view->Bind(wxEVT_WEBVIEW_NAVIGATING, [](wxWebViewEvent& e) {
        // Bound last, so it is called first; a vetoed event is not skipped and goes no further.
        if (e.GetURL().Contains("abgelehnt"))
            e.Veto();
        else
            e.Skip();
    });
    browser.Navigate(root + "daten/abgelehnt.htm", "");
    // (A missing page of the work is stopped before it loads and shown in a box.)
    browser.Navigate("tarvik-unknown:x", "");
    const bool reported = WaitFor([&] { return failed; });
    // The flag is set before the remaining handlers have run, so a few more rounds let their
    // output arrive.
    for (int i = 0; i < 5; ++i) Pump();
    // Ends the capture before the first assertion that can leave the test, so that stderr is
    // restored even on failure.
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reported);
    EXPECT_NE(err.find("tarvik: warning: eine Warnung mit zwei Zeilen\n"), std::string::npos)
        << err;
    EXPECT_NE(err.find("tarvik: error: ein Fehler\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("Bereit"), std::string::npos) << err;
    EXPECT_NE(
        err.find("tarvik: no frame \"keinrahmen\" to show file://" + root + "daten/kap1.htm\n"),
        std::string::npos)
        << err;
    EXPECT_NE(err.find("tarvik: no frame \"keinrahmen\" to run a script in\n"), std::string::npos)
        << err;
    EXPECT_EQ(err.find("content"), std::string::npos) << err;
    EXPECT_EQ(err.find("abgelehnt"), std::string::npos) << err;
    EXPECT_NE(err.find("tarvik: page not loaded: tarvik-unknown:x: "), std::string::npos) << err;
    // Errors may go to stderr only; wxWidgets' usual log target for windowed programs would show
    // them in a dialog.
    for (wxWindow* w : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<wxDialog*>(w), nullptr);
}

}  // namespace
}  // namespace tarvik

int main(int argc, char** argv) {
    // The empty options are placeholders until SetUp sets the real ones, before InitInstance.
    tarvik::theApp = new tarvik::CtarvikApp(tarvik::ProgramOptions{});
    return tarvik::gui::RunGuiTests(argc, argv, tarvik::theApp);
}
