// The services the work's pages ask for, used as a person would: clicking
// links and menu items with the mouse, answering the program's questions.
// Every wait ends on a report of the page bridge, a dialog or a started
// program, never on time.
#include <dirent.h>
#include <signal.h>
#include <webkit2/webkit2.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>

#include "fakes/fake_launcher.h"
#include "fakes/temp_dir.h"
#include "gui_support/gui_support.h"
#include "shell/app_view.h"
#include "shell/url_text.h"

namespace tarvik {
namespace {

using gui::EndsWith;
using gui::Pump;
using gui::WaitFor;

CtarvikApp* theApp = nullptr;

// Answers the next message box with a button and keeps its text and caption.
class AnswerMessage : public wxExpectModal<wxMessageDialog> {
  public:
    AnswerMessage(int answer, wxString* text, wxString* caption)
        : wxExpectModal<wxMessageDialog>(answer), answer_(answer), text_(text), caption_(caption) {}

  protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        *text_ = dialog->GetMessage();
        *caption_ = dialog->GetTitle();
        return answer_;
    }

  private:
    int answer_;
    wxString* text_;
    wxString* caption_;
};

const char* kFrameset = R"html(<!DOCTYPE html>
<html><head><title>Werk</title></head>
<frameset cols="*"><frame name="content" src="kap1.htm"></frameset></html>)html";

// Links placed where the mouse can find them.
const char* kChapter = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Kapitel 1</title>
<style>a { display: block; margin: 10px; padding: 10px; width: 300px; }</style></head>
<body>
<a id="fehlt" href="fehlt.htm">Eine Seite, die es nicht gibt</a>
<a id="kap2" href="kap2.htm">Kapitel 2</a>
<a id="neu" href="kap2.htm#abschnitt" target="_blank">Kapitel 2 in einem neuen Fenster</a>
<a id="web" href="https://example.org/seite" target="_blank">Eine Seite im Netz</a>
<a id="selbst" href="kap3.htm">Kapitel 3</a>
<p id="text">Ein Absatz ohne Verweis.</p>
</body></html>)html";

// Opens a window on its own as soon as it is loaded.
const char* kSelfOpening = R"html(<!DOCTYPE html>
<html><head><title>Kapitel 3</title></head>
<body onload="document.getElementById('n').click()">
<a id="n" href="kap2.htm" target="_blank">Kapitel 2</a></body></html>)html";

class Pages : public ::testing::Test {
  protected:
    testing::TempDir dir;
    std::string root = dir.Path() + "Werk/";
    testing::FakeLauncher launcher;
    std::vector<DocumentLoad> loads;
    std::vector<NewWindowRequest> windows;

    void SetUp() override {
        dir.Write("Werk/daten/index_tvk.html", kFrameset);
        dir.Write("Werk/daten/kap1.htm", kChapter);
        dir.Write("Werk/daten/kap2.htm", "<html><head><title>Kapitel 2</title></head></html>");
        dir.Write("Werk/daten/kap3.htm", kSelfOpening);
        std::filesystem::create_directories(root + "programm");
    }

    void TearDown() override {
        if (CMainFrame* frame = theApp->MainWindow()) {
            frame->Destroy();
            WaitFor([] { return theApp->MainWindow() == nullptr; });
        }
        for (int i = 0; i < 20; ++i) Pump();  // let the toolkit finish the window
    }

    ProgramOptions Options(const std::string& executable, const std::string& commandLine) {
        ProgramOptions options;
        options.executablePath = executable;
        options.commandLine = commandLine;
        const std::string config = dir.Path() + "config";
        options.env = [config](const std::string& name) -> std::optional<std::string> {
            if (name == "XDG_CONFIG_HOME") return config;
            return std::nullopt;
        };
        options.launcher = &launcher;
        return options;
    }

    bool StartWith(ProgramOptions options) {
        theApp->SetOptions(std::move(options));
        if (!theApp->InitInstance()) return false;
        theApp->Events().AddLoadObserver([this](const DocumentLoad& l) { loads.push_back(l); });
        theApp->Events().AddNewWindowObserver(
            [this](const NewWindowRequest& r) { windows.push_back(r); });
        return true;
    }
    bool Start(const std::string& commandLine = "") {
        return StartWith(Options(root + "programm/tarvik", commandLine));
    }
    bool StartDemo(const std::string& commandLine = "") {
        return StartWith(Options(std::string(TARVIK_DEMO_WORK) + "/programm/tarvik", commandLine));
    }

    std::optional<DocumentLoad> WaitForLoad(const std::string& tail, size_t from = 0) {
        std::optional<DocumentLoad> found;
        WaitFor([&] {
            for (size_t i = from; i < loads.size(); ++i)
                if (EndsWith(loads[i].url, tail)) {
                    found = loads[i];
                    return true;
                }
            return false;
        });
        return found;
    }

    WxBrowser& TheBrowser() { return theApp->View()->Browser(); }

    // The middle of an element of the content page, on the screen.
    std::optional<wxPoint> ScreenPointOf(const std::string& id) {
        auto json = TheBrowser().RunScript(
            "content",
            "(function () {"
            "  var r = document.getElementById(" +
                JsStringLiteral(id) +
                ").getBoundingClientRect();"
                "  var f = window.frameElement ? window.frameElement.getBoundingClientRect()"
                "                              : {left: 0, top: 0};"
                "  return [Math.round(f.left + r.left + 20), Math.round(f.top + r.top + r.height / "
                "2)];"
                "})()");
        int x = 0, y = 0;
        if (!json || sscanf(json->c_str(), "[%d,%d]", &x, &y) != 2) return std::nullopt;
        return theApp->View()->Browser().View()->ClientToScreen(wxPoint(x, y));
    }

    void Click(const std::string& id, int button = wxMOUSE_BTN_LEFT) {
        auto point = ScreenPointOf(id);
        ASSERT_TRUE(point) << id;
        wxUIActionSimulator sim;
        sim.MouseMove(*point);
        Pump();
        sim.MouseClick(button);
    }

    std::string ContentTitle() {
        return TheBrowser().RunScript("content", "document.title").value_or("");
    }
};

TEST_F(Pages, AMissingPageIsReportedAndThePersonStaysWhereTheyWere) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    wxString text, caption;
    wxTEST_DIALOG(
        {
            Click("fehlt");
            WaitFor([&] { return !text.empty(); });
        },
        AnswerMessage(wxID_OK, &text, &caption));
    EXPECT_EQ(text, wxString::FromUTF8("Die Seite wurde nicht gefunden."));
    // Still the same page, and links go on working.
    EXPECT_EQ(ContentTitle(), "\"Kapitel 1\"");
    const size_t before = loads.size();
    Click("kap2");
    EXPECT_TRUE(WaitForLoad("/daten/kap2.htm", before));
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
    Click("neu");
    ASSERT_TRUE(WaitFor([&] { return !launcher.started.empty(); }));
    EXPECT_EQ(launcher.started[0].program, root + "programm/tarvik");
    EXPECT_EQ(launcher.started[0].args, std::vector<std::string>{"\"kap2.htm#abschnitt\""});
    // A web page goes to the desktop's browser.
    Click("web");
    ASSERT_TRUE(WaitFor([&] { return !launcher.opened.empty(); }));
    EXPECT_EQ(launcher.opened[0], "https://example.org/seite");
    // A page that follows such a link by itself, not by the person: nothing opens.
    // (WebKit may not even ask.)
    const size_t before = loads.size(), asked = windows.size();
    Click("selbst");
    ASSERT_TRUE(WaitForLoad("/daten/kap3.htm", before));
    for (int i = 0; i < 50; ++i) Pump();
    for (size_t i = asked; i < windows.size(); ++i) EXPECT_FALSE(windows[i].userRequested);
    EXPECT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.opened.size(), 1u);
}

// What the page's context menu offers once the program has sorted it.
struct MenuSeen {
    std::vector<WebKitContextMenuAction> actions;
    std::vector<std::string> labels;
};

gboolean RecordMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                    gpointer data) {
    auto* seen = static_cast<MenuSeen*>(data);
    seen->actions.clear();
    seen->labels.clear();
    for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
        if (webkit_context_menu_item_is_separator(item)) continue;
        seen->actions.push_back(webkit_context_menu_item_get_stock_action(item));
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GtkAction* action = webkit_context_menu_item_get_action(item);
        seen->labels.push_back(action ? gtk_action_get_label(action) : "");
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    return FALSE;
}

TEST_F(Pages, TheContextMenuOpensLinksInANewInstanceAndDownloadsNothing) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    auto* native = static_cast<WebKitWebView*>(TheBrowser().View()->GetNativeBackend());
    MenuSeen seen;
    gulong handler = g_signal_connect_after(native, "context-menu", G_CALLBACK(RecordMenu), &seen);
    Click("kap2", wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return !seen.actions.empty(); }));
    g_signal_handler_disconnect(native, handler);
    size_t custom = seen.actions.size();
    for (size_t i = 0; i < seen.actions.size(); ++i) {
        const WebKitContextMenuAction a = seen.actions[i];
        EXPECT_NE(a, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK) << seen.labels[i];
        EXPECT_NE(a, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW) << seen.labels[i];
        EXPECT_NE(a, WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW) << seen.labels[i];
        if (a == WEBKIT_CONTEXT_MENU_ACTION_CUSTOM) custom = i;
    }
    ASSERT_LT(custom, seen.actions.size()) << "no new-window item";
    EXPECT_NE(seen.labels[custom].find("New"), std::string::npos) << seen.labels[custom];
    // Chosen with the keyboard, the item asks for the window as the person.
    wxUIActionSimulator sim;
    for (size_t i = 0; i <= custom; ++i) {
        sim.Char(WXK_DOWN);
        Pump();
    }
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !launcher.started.empty(); }));
    EXPECT_EQ(launcher.started[0].args, std::vector<std::string>{"\"kap2.htm\""});
    EXPECT_EQ(ContentTitle(), "\"Kapitel 1\"");

    // Outside a link: the frame's own page.
    handler = g_signal_connect_after(native, "context-menu", G_CALLBACK(RecordMenu), &seen);
    seen.actions.clear();
    Click("text", wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return !seen.actions.empty(); }));
    g_signal_handler_disconnect(native, handler);
    ASSERT_EQ(seen.actions.back(), WEBKIT_CONTEXT_MENU_ACTION_CUSTOM);
    EXPECT_NE(seen.labels.back().find("Frame"), std::string::npos) << seen.labels.back();
    sim.Char(WXK_UP);  // the last item
    Pump();
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return launcher.started.size() == 2; }));
    EXPECT_EQ(launcher.started[1].args, std::vector<std::string>{"\"kap1.htm\""});
}

// The pid of a running process whose arguments are exactly args.
std::optional<pid_t> ProcessWithArguments(const std::vector<std::string>& args) {
    DIR* proc = opendir("/proc");
    if (!proc) return std::nullopt;
    std::optional<pid_t> found;
    while (dirent* e = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(atoi(e->d_name));
        if (pid <= 0) continue;
        std::ifstream in("/proc/" + std::string(e->d_name) + "/cmdline", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::string> parts;
        for (size_t start = 0; start < all.size();) {
            size_t end = all.find('\0', start);
            if (end == std::string::npos) end = all.size();
            parts.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        if (parts == args) found = pid;
    }
    closedir(proc);
    return found;
}

TEST_F(Pages, ASecondInstanceOfTheDemoWorkShowsThePage) {
    const std::string program = std::string(TARVIK_DEMO_WORK) + "/programm/tarvik";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "the demo work is not assembled";
    ProgramOptions options = Options(program, "\"kapitel6/hilfe.htm\"");
    options.launcher = nullptr;  // the system's: a real second program
    ASSERT_TRUE(StartWith(options));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/hilfe.htm"));
    Click("neuesfenster");
    const std::vector<std::string> args = {program, "\"kapitel1/unterweisung.htm\""};
    std::optional<pid_t> pid;
    ASSERT_TRUE(WaitFor([&] { return (pid = ProcessWithArguments(args)).has_value(); }));
    // The page it shows comes from its command line, which the demo's start
    // page loads (checked by the shell's own tests); here it must start and live.
    for (int i = 0; i < 50; ++i) Pump();
    EXPECT_EQ(kill(*pid, 0), 0);
    kill(*pid, SIGTERM);
}

}  // namespace
}  // namespace tarvik

int main(int argc, char** argv) {
    tarvik::theApp = new tarvik::CtarvikApp(tarvik::ProgramOptions{});
    return tarvik::gui::RunGuiTests(argc, argv, tarvik::theApp);
}
