// The program on a small work of its own, under a virtual display. Every wait
// ends on a report of the page bridge (or a dialog appearing), never on time.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <type_traits>
#include <typeinfo>

#include "fakes/config_home.h"
#include "fakes/temp_dir.h"
#include "gui_support/gui_support.h"
#include "platform/url_text.h"
#include "shell/shell_texts.h"
#include "shell/wx/about_dialog_view.h"
#include "shell/wx/app_view.h"

namespace tarvik {
namespace {

// One application object serves the whole run. A test gives it new options and calls InitInstance
// again, and TearDown removes the window, so state must not be expected to carry over from one
// test to the next.
CtarvikApp* theApp = nullptr;

using gui::Pump;
using gui::WaitFor;

bool EndsWith(const std::string& s, const std::string& tail) {
    // The length is compared first, since the subtraction would wrap round for a tail longer than
    // the string. For "a.htm" and ".htm" the comparison starts at 5 - 4 = 1.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The frames' order matters: "content" comes first and is the one meant by
// DocumentRef::FirstFrame, and "nav" is frames[1]. The script cuts off the nine characters of
// "?cmdline=" and keeps the decoded rest, which shows how the command line arrived.
const char* kFrameset = R"html(<!DOCTYPE html>
<html><head><title>Werk</title><script>
var q = location.search;
window.receivedCmdline = q.indexOf('?cmdline=') === 0 ? decodeURIComponent(q.substring(9)) : null;
</script></head>
<frameset cols="70%,30%"><frame name="content" src="kap1.htm"><frame name="nav" src="nav.htm"></frameset>
</html>)html";

// A page that records what happens to it: the last command sent, how often its link and its
// closing function ran. Counters rather than flags let a test see that something ran exactly once.
// The form holds one element of each kind tested, the hidden one first.
const char* kChapter = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>TITLE</title><script>
var lastCommand = null;
function menu_cmd(n) { lastCommand = n; }
function beenden_xx_2() { window.finished = (window.finished || 0) + 1; }
</script></head><body><p>TITLE</p>
<a id="js" href="javascript:window.linkRan=(window.linkRan||0)+1;void 0">Skript</a>
<form name="frm2"><input type="hidden" name="eingaben" value="Text &auml;">
<input type="text" name="name1" value="datei"><input type="checkbox" name="c"></form>
</body></html>)html";

std::string Page(const std::string& title) {
    std::string page = kChapter;
    // Replaces both places, searching from the start after each replacement. The title given must
    // therefore not contain the word TITLE itself, or the loop would not end.
    for (size_t at; (at = page.find("TITLE")) != std::string::npos;) page.replace(at, 5, title);
    return page;
}

// The order is fixed: SetUp writes the work, Start writes the INI file and launches the program,
// the test waits for reports, and TearDown removes the window. dir has to be declared before root,
// whose initial value uses it.
class Program : public ::testing::Test {
  protected:
    testing::TempDir dir;
    // A folder name with a blank and an umlaut, as people's folders have them.
    std::string root = dir.Path() + "Mein Werk \xC3\x84/";
    // Logs of the program's reports, filled by the observers that Start adds. They grow through
    // the whole test; to look at new entries only, note the size before the action.
    std::vector<DocumentLoad> loads;
    std::vector<NavigationRequest> navigations;
    std::vector<NewWindowRequest> windows;

    void SetUp() override {
        dir.Write("Mein Werk \xC3\x84/daten/index_tvk.html", kFrameset);
        dir.Write("Mein Werk \xC3\x84/daten/index.htm", Page("Einzelseite"));
        dir.Write("Mein Werk \xC3\x84/daten/kap1.htm", Page("Kapitel 1"));
        dir.Write("Mein Werk \xC3\x84/daten/kap2.htm", Page("Kapitel 2"));
        dir.Write("Mein Werk \xC3\x84/daten/nav.htm", "<html><body>Navigation</body></html>");
    }

    void TearDown() override {
        // There is no window if the start failed or the test has closed it already. Destroy works
        // with a delay, so the wait makes sure that the next test does not meet the old window.
        if (CMainFrame* frame = theApp->MainWindow()) {
            frame->Destroy();
            WaitFor([] { return theApp->MainWindow() == nullptr; });
        }
        for (int i = 0; i < 20; ++i) Pump();  // let the toolkit finish the window
    }

    ProgramOptions Options(const std::string& commandLine = "") {
        ProgramOptions options;
        // The work's folder follows from this path: the program lies in "programm" and the pages
        // in "daten" beside it. No file has to exist there.
        options.executablePath = root + "programm/tarvik";
        options.commandLine = commandLine;
        std::string config = dir.Path() + "config";
        // Settings go below the temporary folder, so a test neither reads nor changes those of the
        // person running it.
        options.env = testing::ConfigHomeOnly(config);
        return options;
    }

    bool Start(const std::string& ini, const std::string& commandLine = "") {
        // An empty text means that no INI file is written. The folder is created either way.
        if (!ini.empty()) dir.Write("Mein Werk \xC3\x84/programm/tarvik.ini", ini);
        std::filesystem::create_directories(root + "programm");
        theApp->SetOptions(Options(commandLine));
        if (!theApp->InitInstance()) return false;
        NavigationEvents& events = theApp->Events();
        // Added before the test first pumps events, so the reports of the start pages are caught
        // too. The lambdas hold this fixture, which stays alive until TearDown has taken the
        // window away.
        events.AddLoadObserver([this](const DocumentLoad& l) { loads.push_back(l); });
        events.AddNavigationObserver(
            [this](const NavigationRequest& r) { navigations.push_back(r); });
        events.AddNewWindowObserver([this](const NewWindowRequest& r) { windows.push_back(r); });
        return true;
    }

    // Waits for a finished document whose URL ends with tail; its report.
    std::optional<DocumentLoad> WaitForLoad(const std::string& tail, size_t from = 0) {
        // Looks at the entries from index from onwards, including those that have come already.
        // The result is empty if no such document finishes in time.
        return gui::WaitForLoad(loads, tail, from);
    }

    // Asked of the application on each call, as the view belongs to the current start.
    ContentNavigation& Content() { return theApp->View()->Content(); }
    Browser& TheBrowser() { return theApp->View()->Browser(); }
};

TEST_F(Program, StartsOnTheFramesetAndTheContentFrameReportsItsFirstPage) {
    ASSERT_TRUE(Start(""));  // no program INI file: every default
    auto content = WaitForLoad("/daten/kap1.htm");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->frameName, "content");
    EXPECT_FALSE(content->isTop);
    // The folder's name is escaped in the address: the blank as %20 and Ä as its UTF-8 bytes C3
    // 84.
    EXPECT_EQ(content->url, "file://" + dir.Path() + "Mein%20Werk%20%C3%84/daten/kap1.htm");
    auto top = WaitForLoad("/daten/index_tvk.html");
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->isTop);

    EXPECT_EQ(theApp->State().contentRoot, root);
    EXPECT_EQ(theApp->State().contentFrameName, "content");
    EXPECT_EQ(theApp->State().userIniPath, dir.Path() + "config/Velmora/tarvik.ini");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "config/Velmora"));
    RegistryStore registry(dir.Path() + "config/Velmora/registry.ini");
    EXPECT_EQ(registry.GetValue(kBrowserEmulationKey, "tarvik.exe"), "9000");
    CMainFrame* frame = theApp->MainWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    // The caption follows the top document of the finished pages.
    EXPECT_EQ(frame->GetTitle(), "Werk");
    // The window manager may apply the size later, so the check waits until the window fills the
    // usable area of the display.
    EXPECT_TRUE(WaitFor([&] { return frame->GetRect() == wxGetClientDisplayRect(); }));
    EXPECT_EQ(TheBrowser().TopDocumentTitle(), "Werk");
}

TEST_F(Program, PageCommandsAndFormsReachTheContentPage) {
    ASSERT_TRUE(Start("[Optionen]\r\nframes=1\r\n"));
    ASSERT_TRUE(WaitForLoad("/daten/index_tvk.html"));
    Content().SendPageCommand(10100);
    // The page runs its commands as its own script, soon after.
    EXPECT_TRUE(
        WaitFor([&] { return TheBrowser().RunScript("content", "lastCommand") == "10100"; }));
    // RunScript returns JSON text: a number comes bare, a string in quotes. The frameset itself
    // has no such variable, so the command went to the frame and not to the top page.
    EXPECT_EQ(TheBrowser().RunScript("", "typeof lastCommand"), "\"undefined\"");
    ASSERT_FALSE(navigations.empty());
    // A page command travels as a javascript: address and is reported like any other navigation.
    EXPECT_EQ(navigations.back().url, "javascript:menu_cmd(10100)");

    ASSERT_EQ(Content().GetContentDocument(), DocumentRef::FirstFrame);
    // The last argument limits how many elements are returned: the call with 1 further down gets
    // one of the three.
    auto elements = TheBrowser().FormElements(DocumentRef::FirstFrame, "frm2", 3);
    ASSERT_TRUE(elements);
    ASSERT_EQ(elements->size(), 3u);
    EXPECT_EQ((*elements)[0].kind, ElementKind::Hidden);
    EXPECT_EQ((*elements)[0].name, "eingaben");
    EXPECT_EQ((*elements)[0].value, "Text \xE4");
    EXPECT_EQ((*elements)[1].kind, ElementKind::TextInput);
    EXPECT_EQ((*elements)[2].kind, ElementKind::OptionButton);
    // An unknown form gives no result, which differs from a form without elements.
    EXPECT_FALSE(TheBrowser().FormElements(DocumentRef::FirstFrame, "frm9", 2));
    // The value has a quote, a closing script tag and an umlaut, which would break a script that
    // inserted it unescaped; the reading below must return it unchanged.
    EXPECT_TRUE(
        TheBrowser().SetHiddenValue(DocumentRef::FirstFrame, "frm2", 0, "neu \"</script>\xF6"));
    // Element 1 is a text field. Only hidden fields may be set this way, so the call refuses.
    EXPECT_FALSE(TheBrowser().SetHiddenValue(DocumentRef::FirstFrame, "frm2", 1, "x"));
    elements = TheBrowser().FormElements(DocumentRef::FirstFrame, "frm2", 1);
    ASSERT_TRUE(elements && elements->size() == 1);
    EXPECT_EQ((*elements)[0].value, "neu \"</script>\xF6");
}

TEST_F(Program, NavigateContentLoadsIntoTheContentFrameOnly) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(WaitForLoad("/daten/index_tvk.html"));
    size_t before = loads.size();
    Content().NavigateContent(root + "daten/kap2.htm#hl_Haus");
    auto load = WaitForLoad("/daten/kap2.htm#hl_Haus", before);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->frameName, "content");
    EXPECT_FALSE(load->isTop);
    // Not one load since the navigation may be a top document, otherwise the frameset would have
    // been replaced or loaded again.
    for (size_t i = before; i < loads.size(); ++i) EXPECT_FALSE(loads[i].isTop);
    EXPECT_EQ(TheBrowser().RunScript("", "location.pathname.split('/').pop()"),
              "\"index_tvk.html\"");
    // The neighbouring frame must still show its own page.
    EXPECT_EQ(TheBrowser().RunScript("", "frames[1].location.pathname.split('/').pop()"),
              "\"nav.htm\"");
}

TEST_F(Program, WithoutFramesTheWholeViewIsTheContent) {
    ASSERT_TRUE(Start("[Optionen]\nframes=0\n"));
    auto start = WaitForLoad("/daten/index.htm");
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->isTop);
    EXPECT_EQ(theApp->State().contentFrameName, "");
    // Without frames there is no frame document to name; commands and navigation then go to the
    // top document.
    EXPECT_FALSE(Content().GetContentDocument());
    Content().SendPageCommand(188);
    EXPECT_TRUE(WaitFor([&] { return TheBrowser().RunScript("", "lastCommand") == "188"; }));
    size_t before = loads.size();
    Content().NavigateContent(root + "daten/kap2.htm");
    auto load = WaitForLoad("/daten/kap2.htm", before);
    ASSERT_TRUE(load);
    EXPECT_TRUE(load->isTop);
    EXPECT_EQ(TheBrowser().TopDocumentTitle(), "Kapitel 2");
}

TEST_F(Program, AFailedLoadKeepsThePageShown) {
    ASSERT_TRUE(Start("[Optionen]\nframes=0\n"));
    ASSERT_TRUE(WaitForLoad("/daten/index.htm"));
    // Leaves a mark in the running page. A reload would set lastCommand back to null, so the 7 at
    // the end proves that it is the same document and not a fresh copy.
    Content().SendPageCommand(7);
    ASSERT_TRUE(WaitFor([&] { return TheBrowser().RunScript("", "lastCommand") == "7"; }));
    bool failed = false;
    theApp->View()->Browser().View()->Bind(wxEVT_WEBVIEW_ERROR, [&](wxWebViewEvent& e) {
        failed = true;
        // Passes the event on to the program's own handler, whose reaction is what the test is
        // about.
        e.Skip();
    });
    // A failure other than a missing page (that one is stopped before it loads).
    Content().NavigateContent("tarvik-unknown:x");
    ASSERT_TRUE(WaitFor([&] { return failed; }));
    // An error page would come only after the error event, so it gets the chance to appear before
    // the check.
    for (int i = 0; i < 20; ++i) Pump();
    // Still the same document, not an error page of the browser's own.
    EXPECT_EQ(TheBrowser().TopDocumentTitle(), "Einzelseite");
    EXPECT_EQ(TheBrowser().RunScript("", "lastCommand"), "7");
}

TEST_F(Program, TheCommandLineArrivesAtTheStartPage) {
    // The quotes are part of the command line and must arrive as well: as %22 in the address, with
    // %20 for the blanks, and decoded again in the page.
    ASSERT_TRUE(Start("", "\"kap1.htm\" und mehr"));
    auto top = WaitForLoad("/daten/index_tvk.html?cmdline=%22kap1.htm%22%20und%20mehr");
    ASSERT_TRUE(top) << (loads.empty() ? "" : loads.back().url);
    EXPECT_EQ(TheBrowser().RunScript("", "receivedCmdline"), "\"\\\"kap1.htm\\\" und mehr\"");
}

TEST_F(Program, TheBridgeReportsScriptLinksWrappedCallsAndNewWindows) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(WaitForLoad("/daten/index_tvk.html"));
    auto sawOrigin = [this](NavigationOrigin origin) {
        // Searches the whole log on each turn, so it does not matter whether the report came
        // before the call or other reports follow it.
        return WaitFor([&] {
            for (const auto& n : navigations)
                if (n.origin == origin) return true;
            return false;
        });
    };
    TheBrowser().RunScript("content", "document.getElementById('js').click()");
    ASSERT_TRUE(sawOrigin(NavigationOrigin::PageLink));
    // The click is both reported and carried out, and the count of 1 shows that the link ran once,
    // not a second time because of the report.
    ASSERT_TRUE(
        WaitFor([&] { return TheBrowser().RunScript("content", "window.linkRan") == "1"; }));

    // The program asks whether to save first; Yes lets the page's function run.
    wxTEST_DIALOG(
        {
            TheBrowser().RunScript("content", "beenden_xx_2()");
            WaitFor([&] { return TheBrowser().RunScript("content", "window.finished") == "1"; });
        },
        wxExpectModal<wxMessageDialog>(wxID_YES));
    // No link was clicked here: the call of the page's own function is reported as a javascript:
    // address with an origin of its own.
    ASSERT_TRUE(sawOrigin(NavigationOrigin::PageFunction));
    EXPECT_EQ(navigations.back().url, "javascript:beenden_xx_2()");
    ASSERT_TRUE(
        WaitFor([&] { return TheBrowser().RunScript("content", "window.finished") == "1"; }));

    // window.open would end the process inside the browser; it is reported instead.
    EXPECT_EQ(TheBrowser().RunScript("content", "window.open('kap2.htm') === null"), "true");
    ASSERT_TRUE(WaitFor([&] { return !windows.empty(); }));
    // The page passed a relative name; the report has it resolved against the folder of the page
    // that asked.
    EXPECT_EQ(windows[0].url, LocationToUrl(root + "daten/kap2.htm", ""));
}

TEST_F(Program, PagesCannotForgeTheReportsThatRunScripts) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(WaitForLoad("/daten/index_tvk.html"));
    // The watching handler lives in a world of its own; the page's world has none.
    for (const char* handler : {"tarvikWatch", "tarvikPage"})
        EXPECT_EQ(TheBrowser().RunScript("content", std::string("typeof (window.webkit && "
                                                                "window.webkit.messageHandlers.") +
                                                        handler + ")"),
                  "\"undefined\"")
            << handler;
    // Reports are handled in order: once the wrapped call has run, the forgery was dropped.
    wxTEST_DIALOG(
        {
            TheBrowser().RunScript(
                "content",
                "try { window.webkit.messageHandlers.tarvikWatch.postMessage(JSON.stringify("
                "{kind: 'link', url: 'javascript:top.forged = 1', path: []})); } catch (e) {}"
                "beenden_xx_2()");
            WaitFor([&] { return TheBrowser().RunScript("content", "window.finished") == "1"; });
        },
        wxExpectModal<wxMessageDialog>(wxID_YES));
    // This must hold before the next two checks mean anything: the real call was sent after the
    // forged message, so its run shows that the message has been dealt with.
    ASSERT_EQ(TheBrowser().RunScript("content", "window.finished"), "1");
    EXPECT_EQ(TheBrowser().RunScript("", "typeof forged"), "\"undefined\"");
    // The forged message called itself a link, so a navigation with that origin would show that it
    // was accepted.
    for (const auto& n : navigations) EXPECT_NE(n.origin, NavigationOrigin::PageLink);
}

TEST_F(Program, TheAboutBoxShowsAndCloses) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(WaitForLoad("/daten/index_tvk.html"));
    bool seen = false;
    wxString caption, text;
    // The box is modal and keeps ProcessEvent from returning, so it has to be inspected and closed
    // from a timer that fires inside its loop.
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* about = dynamic_cast<CAboutDlg*>(w);
            // A box that is not yet modal is left for the next tick, as EndModal may be called
            // only on a dialog running modally.
            if (!about || !about->IsShown() || !about->IsModal()) continue;
            seen = true;
            caption = about->GetTitle();
            for (wxWindow* child : about->GetChildren())
                if (auto* label = dynamic_cast<wxStaticText*>(child)) text = label->GetLabel();
            // Stopped before the box closes, so that no further tick finds it while it is going
            // away.
            timer.Stop();
            about->EndModal(wxID_OK);
        }
    });
    timer.Start(20);
    wxCommandEvent command(wxEVT_MENU, kAboutCommand);
    theApp->MainWindow()->GetEventHandler()->ProcessEvent(
        command);  // returns when the box is closed
    EXPECT_TRUE(seen);
    EXPECT_EQ(caption, wxString::FromUTF8("Info über tarvik"));
    EXPECT_EQ(text, "tarvik, Version 1.0");
    // The list of top-level windows must no longer hold the box: it has been destroyed, not just
    // hidden.
    for (wxWindow* w : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<CAboutDlg*>(w), nullptr);
}

class ExpectMessage : public wxExpectModal<wxMessageDialog> {
  public:
    ExpectMessage(wxString* text, wxString* caption)
        : wxExpectModal<wxMessageDialog>(wxID_OK), text_(text), caption_(caption) {}

  protected:
    // Called for a message dialog only, as the base class checks the type. The method is const, so
    // text and title leave through the pointers, whose strings have to outlive the dialog.
    int OnInvoked(wxMessageDialog* dialog) const override {
        *text_ = dialog->GetMessage();
        *caption_ = dialog->GetTitle();
        return wxID_OK;
    }

  private:
    wxString* text_;
    wxString* caption_;
};

class DemoWork : public Program {
  protected:
    // Replaces the inherited SetUp, so no small work is written; the temporary folder serves for
    // the settings alone. TearDown still runs after a skip and copes with the missing window.
    void SetUp() override {
        if (!std::filesystem::exists(std::string(TARVIK_DEMO_WORK) + "/daten/index_tvk.html"))
            GTEST_SKIP() << "the demo work is not assembled";
    }
    bool StartDemo(const std::string& commandLine = "") {
        ProgramOptions options = Options(commandLine);
        // The path leads the program to the demo instead of the temporary work. Options has set up
        // the rest, so settings still go to the temporary folder.
        options.executablePath = std::string(TARVIK_DEMO_WORK) + "/programm/tarvik";
        theApp->SetOptions(options);
        if (!theApp->InitInstance()) return false;
        theApp->Events().AddLoadObserver([this](const DocumentLoad& l) { loads.push_back(l); });
        theApp->Events().AddNavigationObserver(
            [this](const NavigationRequest& r) { navigations.push_back(r); });
        return true;
    }
};

TEST_F(DemoWork, StartsAndAPageCommandAsksForTheSearch) {
    ASSERT_TRUE(StartDemo());
    auto content = WaitForLoad("/daten/index.htm");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->frameName, "content");
    EXPECT_FALSE(content->isTop);
    // The page in the frame gives the top document its own title.
    EXPECT_EQ(TheBrowser().TopDocumentTitle(), "Arbeitsschutz kompakt - Startseite");
    // The demo page answers command 10100 with the hash command of the search,
    // which opens the search dialog once the browser's event has returned.
    wxTEST_DIALOG(
        {
            Content().SendPageCommand(10100);
            ASSERT_TRUE(WaitFor([&] {
                // The command is an ordinary change of the page's address, so it is reported with
                // the origin Browser, unlike script links and wrapped calls.
                for (const auto& n : navigations)
                    if (n.origin == NavigationOrigin::Browser &&
                        EndsWith(n.url, "/daten/index.htm#_suchen"))
                        return true;
                return false;
            }));
            ASSERT_TRUE(WaitFor([] { return !theApp->Events().HashCommandRunning(); }));
        },
        wxExpectAny(wxID_CANCEL));
}

TEST_F(DemoWork, TheCommandLineOpensAPage) {
    // The page is named relative to the "daten" folder and in quotes, as it would be typed.
    ASSERT_TRUE(StartDemo("\"kapitel1/fachkraft.htm\""));
    auto page = WaitForLoad("/daten/kapitel1/fachkraft.htm");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->frameName, "content");
}

// Answers the next modal dialog of type T with a button id and keeps what it showed.
template <class T>
class Answering : public wxModalExpectation {
  public:
    Answering(int answer, wxString* seen) : answer_(answer), seen_(seen) {}
    // Returning wxID_NONE for a dialog of another type marks it as unexpected. Otherwise the text
    // shown is stored first and the answer returned in place of a person's click.
    int Invoke(wxDialog* dialog) const override {
        T* typed = dynamic_cast<T*>(dialog);
        if (!typed) return wxID_NONE;
        *seen_ = typed->GetTitle();
        // Resolved at compile time: the label methods belong to wxMessageDialog, and an ordinary
        // if would not compile for the other dialog type used below.
        if constexpr (std::is_same_v<T, wxMessageDialog>)
            *seen_ += "|" + typed->GetMessage() + "|" + typed->GetYesLabel() + "|" +
                      typed->GetNoLabel() + "|" + typed->GetCancelLabel();
        return answer_;
    }

  protected:
    wxString GetDefaultDescription() const override { return typeid(T).name(); }

  private:
    int answer_;
    // Belongs to the caller and is overwritten by each dialog answered.
    wxString* seen_;
};
using AnswerMessage = Answering<wxMessageDialog>;

TEST(Dialogs, MessageBoxesAnswerAsThePersonChose) {
    // The function that names the parent window returns null, so the dialogs must work without a
    // main window.
    WxDialogs dialogs([]() -> wxWindow* { return nullptr; });
    wxString seen;
    Answer answer = Answer::Ok;
    Message question{"Eingaben speichern?", "Hinweis", Buttons::YesNoCancel, Icon::None,
                     Owner::Active};
    // answer starts as Ok, a value this question cannot give, so a No can only come from the
    // dialog.
    wxTEST_DIALOG(answer = dialogs.ShowMessage(question), AnswerMessage(wxID_NO, &seen));
    EXPECT_EQ(answer, Answer::No);
    seen.Replace("_", "&");  // GTK keeps the mnemonics in its own notation
    EXPECT_EQ(seen, "Hinweis|Eingaben speichern?|&Ja|&Nein|&Abbrechen");
    wxTEST_DIALOG(answer = dialogs.ShowMessage(question), AnswerMessage(wxID_CANCEL, &seen));
    EXPECT_EQ(answer, Answer::Cancel);
    // The text is in Windows-1252, with E4 for ä, and must appear as Unicode in the box.
    Message note{"Datei \xE4nderung", "Fehler", Buttons::Ok, Icon::Error, Owner::None};
    wxTEST_DIALOG(answer = dialogs.ShowMessage(note), AnswerMessage(wxID_OK, &seen));
    EXPECT_EQ(answer, Answer::Ok);
    EXPECT_TRUE(seen.StartsWith(wxString::FromUTF8("Fehler|Datei änderung|"))) << seen;

    Message failed{"Beim Erstellen trat Fehler 5 auf", "Zugriff verweigert",
                   Buttons::AbortRetryIgnore, Icon::None, Owner::Active};
    // This set of buttons has a dialog class of its own, for which Answering keeps the title
    // alone.
    wxTEST_DIALOG(answer = dialogs.ShowMessage(failed),
                  Answering<AbortRetryIgnoreDialog>(wxID_RETRY, &seen));
    EXPECT_EQ(answer, Answer::Retry);
    EXPECT_EQ(seen, "Zugriff verweigert");
    wxTEST_DIALOG(answer = dialogs.ShowMessage(failed),
                  Answering<AbortRetryIgnoreDialog>(wxID_IGNORE, &seen));
    EXPECT_EQ(answer, Answer::Ignore);

    {
        // The busy cursor is bound to the life of this object: on from its construction and off at
        // the end of the block.
        WaitCursor wait(dialogs);
        EXPECT_TRUE(wxIsBusy());
    }
    EXPECT_FALSE(wxIsBusy());
}

TEST(Dialogs, FileDialogsCarryTheirTitleAndStartFolder) {
    WxDialogs dialogs([]() -> wxWindow* { return nullptr; });
    struct Seen : wxModalExpectation {
        std::vector<wxString>* seen;
        explicit Seen(std::vector<wxString>* s) : seen(s) {}
        int Invoke(wxDialog* dialog) const override {
            // The hook sees each modal dialog; cancelling here means that no file is chosen or
            // written.
            auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
            if (!chooser) return wxID_NONE;
            // The title the toolkit's window shows.
            const char* title = gtk_window_get_title(GTK_WINDOW(chooser->GetHandle()));
            seen->push_back(wxString::FromUTF8(title ? title : "") + "|" + chooser->GetDirectory());
            return wxID_CANCEL;
        }
        wxString GetDefaultDescription() const override { return "file dialog"; }
    };
    std::vector<wxString> seen;
    testing::TempDir dir;
    const std::string folder = dir.Path() + "Bilder";
    // Writing a file creates the folder, which has to exist for the chooser to start in it.
    dir.Write("Bilder/a.jpg", "");
    FileDialogRequest request;
    request.startFolder = folder;
    // The first two requests have no title, so the dialogs must supply their own, different for
    // saving and opening; the third brings one in Windows-1252.
    wxTEST_DIALOG(dialogs.SaveFile(request), Seen(&seen));
    wxTEST_DIALOG(dialogs.OpenFile(request), Seen(&seen));
    request.title = "Bild ausw\xE4hlen";
    wxTEST_DIALOG(dialogs.OpenFile(request), Seen(&seen));
    const wxString in = "|" + wxString::FromUTF8(folder);
    EXPECT_EQ(seen, (std::vector<wxString>{"Speichern unter" + in,
                                           wxString::FromUTF8("\xC3\x96"
                                                              "ffnen") +
                                               in,
                                           wxString::FromUTF8("Bild ausw\xC3\xA4hlen") + in}));
}

TEST_F(Program, ToolkitMessagesNeverOpenABox) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(WaitForLoad("/daten/index_tvk.html"));
    wxLogError("a message nobody should see");
    wxLogWarning("another");
    wxLog::FlushActive();  // the toolkit's own target would show a modal box here
    for (int i = 0; i < 20; ++i) Pump();
    for (wxWindow* w : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<wxDialog*>(w), nullptr);
    // A script that fails is reported as nothing, not as a box either.
    EXPECT_FALSE(TheBrowser().RunScript("content", "no_such_function()"));
    EXPECT_FALSE(TheBrowser().RunScript("nosuchframe", "1"));
    EXPECT_EQ(TheBrowser().RunScript("content", "1 + 1"), "2");
}

TEST_F(Program, WithoutABrowserTheProgramSaysSoAndEnds) {
    std::filesystem::create_directories(root + "programm");
    ProgramOptions options = Options();
    // A backend name that wxWidgets does not know, so no browser view can be created.
    options.webViewBackend = "no-such-browser";
    theApp->SetOptions(options);
    wxString text, caption;
    // Starts as true, so the false expected below must come from InitInstance. Start is not used
    // here because this run needs other options.
    bool started = true;
    wxTEST_DIALOG(started = theApp->InitInstance(), ExpectMessage(&text, &caption));
    EXPECT_FALSE(started);
    EXPECT_EQ(text, kBrowserInitFailedText);
    EXPECT_EQ(caption, "tarvik");
    // A failed start must leave no window behind.
    EXPECT_EQ(theApp->MainWindow(), nullptr);
}

}  // namespace
}  // namespace tarvik

int main(int argc, char** argv) {
    // Created with empty options before the tests run; each start sets its own before InitInstance
    // reads them.
    tarvik::theApp = new tarvik::CtarvikApp(tarvik::ProgramOptions{});
    return tarvik::gui::RunGuiTests(argc, argv, tarvik::theApp);
}
