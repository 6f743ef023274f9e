// The services the work's pages ask for, used as a person would: clicking
// links and menu items with the mouse, answering the program's questions.
// Every wait ends on a report of the page bridge, a dialog or a started
// program, never on time.
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <webkit2/webkit2.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fakes/fake_launcher.h"
#include "fakes/locked_folder.h"
#include "fakes/temp_dir.h"
#include "gui_support/gui_support.h"
#include "gui_support/shown_menu.h"
#include "platform/cp1252.h"
#include "platform/url_text.h"
#include "shell/app_view.h"
#include "shell/dialogs_wx.h"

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

// Answers the next file dialog with a path (or cancels it with an empty one)
// and keeps where it started, what it proposed and its filter.
class AnswerFile : public wxExpectModal<wxFileDialog> {
  public:
    struct Seen {
        wxString directory, name, wildcard;
        bool shown = false;
    };
    // Answers once answerWhen holds (the person takes their time).
    AnswerFile(std::string path, Seen* seen, std::function<bool()> answerWhen = {})
        : wxExpectModal<wxFileDialog>(wxString::FromUTF8(path)),
          path_(std::move(path)),
          seen_(seen),
          answerWhen_(std::move(answerWhen)) {}

  protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        if (answerWhen_) {
            EXPECT_TRUE(WaitFor(answerWhen_));
        }
        seen_->shown = true;
        seen_->directory = dialog->GetDirectory();
        seen_->name = dialog->GetFilename();
        seen_->wildcard = dialog->GetWildcard();
        if (path_.empty()) return wxID_CANCEL;
        dialog->SetPath(wxString::FromUTF8(path_));
        // The toolkit's chooser takes the path in the background.
        const wxString wanted = wxString::FromUTF8(path_);
        WaitFor([&] { return dialog->GetPath() == wanted; });
        return wxID_OK;
    }

  private:
    std::string path_;
    Seen* seen_;
    std::function<bool()> answerWhen_;
};

// Chooses a file in an open dialog that is really shown. GtkFileChooser
// lists its folder in the background, so a path handed to a dialog that is
// never shown (wx/testing.h) may read back empty, and keys sent to a shown one
// go nowhere reliable without a window manager. So the chooser is driven
// through its own interface once it is on the screen: the file is selected,
// and only when the chooser itself reports it as chosen is the dialog's OK
// given. Everything behind the chooser is the program's own path: ShowModal,
// the path it reads back, its conversion, the reading of the file.
class ChooseInShownDialog : public wxModalDialogHook {
  public:
    ChooseInShownDialog(std::string path, AnswerFile::Seen* seen)
        : path_(std::move(path)), seen_(seen), poll_(*this) {
        Register();
    }
    ~ChooseInShownDialog() override {
        poll_.Stop();
        Unregister();
    }
    int others = 0;  // other dialogs, closed unseen

  protected:
    int Enter(wxDialog* dialog) override {
        // The toolkit's file dialog passes here twice on its way to the screen.
        if (shown_ && dialog == shown_) return wxID_NONE;
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        if (!files || shown_) {
            ++others;
            return wxID_CANCEL;
        }
        shown_ = files;
        seen_->shown = true;
        seen_->directory = files->GetDirectory();
        seen_->name = files->GetFilename();
        seen_->wildcard = files->GetWildcard();
        constexpr int kPollMs = 20;
        poll_.Start(kPollMs);
        return wxID_NONE;  // shown for real
    }
    void Exit(wxDialog* dialog) override {
        if (dialog == shown_) poll_.Stop();
    }

  private:
    // Looks at the chooser's state while the dialog's own event loop runs.
    class Poll : public wxTimer {
      public:
        explicit Poll(ChooseInShownDialog& owner) : owner_(owner) {}
        void Notify() override { owner_.Step(); }

      private:
        ChooseInShownDialog& owner_;
    };

    void Step() {
        GtkWidget* widget = shown_->GetHandle();
        if (!widget || !gtk_widget_get_mapped(widget)) return;
        auto* chooser = GTK_FILE_CHOOSER(widget);
        gchar* now = gtk_file_chooser_get_filename(chooser);
        const bool chosen = now && path_ == now;
        g_free(now);
        if (chosen) {
            poll_.Stop();
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_ACCEPT);
            return;
        }
        // Asked again now and then: a selection made while the folder was
        // still being listed may be dropped.
        constexpr int kAskAgainEvery = 25;
        if (steps_++ % kAskAgainEvery == 0) gtk_file_chooser_set_filename(chooser, path_.c_str());
    }

    std::string path_;
    AnswerFile::Seen* seen_;
    Poll poll_;
    wxFileDialog* shown_ = nullptr;
    int steps_ = 0;
};

// Answers the Abort/Retry/Ignore box and keeps its caption and text.
class AnswerError : public wxExpectModalBase<AbortRetryIgnoreDialog> {
  public:
    AnswerError(int answer, wxString* caption, wxString* text)
        : answer_(answer), caption_(caption), text_(text) {}

  protected:
    int OnInvoked(AbortRetryIgnoreDialog* dialog) const override {
        *caption_ = dialog->GetTitle();
        for (wxWindow* child : dialog->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child)) *text_ = label->GetLabel();
        return answer_;
    }

  private:
    int answer_;
    wxString* caption_;
    wxString* text_;
};

// Counts every modal dialog and closes it at once, unseen.
class NoDialogs : public wxModalDialogHook {
  public:
    NoDialogs() { Register(); }
    ~NoDialogs() override { Unregister(); }
    int shown = 0;

  protected:
    int Enter(wxDialog*) override {
        ++shown;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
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
<a id="fremd" href="../../fremd/boese.htm">Eine Seite außerhalb des Werks</a>
</body></html>)html";

// A page outside the work that asks for every service of the program, by
// links, scripts, forged reports and a frame from nowhere.
const char* kHostile = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Fremd</title>
<style>a, iframe { display: block; margin: 4px; width: 300px; } iframe { height: 40px; }</style>
<script>
function beenden_xx_2() { window.ranOwnFunction = 1; }
function pruefen_ob_gespeichert() { location.href = '#_beenden1'; }
function forge() {
  var h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tarvikPage;
  if (h) {
    h.postMessage(JSON.stringify({kind: 'call', name: 'beenden_xx_2', path: [0]}));
    h.postMessage(JSON.stringify({kind: 'open', url: 'https://example.org/', user: true, path: [0]}));
    h.postMessage(JSON.stringify({kind: 'link', url: 'javascript:x()#_lindora_exe', path: [0]}));
    h.postMessage(JSON.stringify({kind: 'load', url: 'file:///x', top: true, path: []}));
  }
  var root = document.documentElement;
  root.setAttribute('data-tarvik-call', 'beenden_xx_2');
  root.dispatchEvent(new Event('tarvik-call'));
  root.setAttribute('data-tarvik-open', 'https://example.org/');
  root.dispatchEvent(new Event('tarvik-open'));
  window.open('kap.htm');
  beenden_xx_2();
  // The work's own page in a frame of this one, made to ask for services.
  try {
    var work = document.getElementById('werk').contentWindow;
    var workRoot = work.document.documentElement;
    workRoot.setAttribute('data-tarvik-call', 'beenden_xx_2');
    workRoot.dispatchEvent(new Event('tarvik-call'));
    workRoot.setAttribute('data-tarvik-open', 'WORK');
    workRoot.dispatchEvent(new Event('tarvik-open'));
    work.location.hash = '_zeptik_exe';
  } catch (e) {}
}
window.addEventListener('load', forge);
</script></head><body>
<a href="#_set_zoom_7">zoom</a>
<a href="#_load_var">laden</a>
<a href="#_save_var">speichern</a>
<a href="#_lindora_exe">lindora</a>
<a href="#_zeptik_exe">zeptik</a>
<a href="#_beenden1">beenden</a>
<a href="#_browse_img">bild</a>
<a href="#_suchen">suchen</a>
<a href="film.pdf" target="pdf">film</a>
<a href="javascript:beenden_xx_2()">skript</a>
<a href="javascript:void(0)#_zeptik_exe">skript mit marke</a>
<a href="https://example.org/" target="_blank" onclick="window.open('https://example.org/')">netz</a>
<iframe id="nirgends" src="data:text/html,<body style='margin:0'><a style='display:block;height:40px' href='WORK#_lindora_exe'>werk</a></body>"></iframe>
<iframe name="pdf"></iframe>
<iframe id="werk" src="WORK"></iframe>
<a id="zurueck" href="WORK#_lindora_exe">zurück, mit einer Marke</a>
</body></html>)html";

// Opens a window on its own as soon as it is loaded.
const char* kSelfOpening = R"html(<!DOCTYPE html>
<html><head><title>Kapitel 3</title></head>
<body onload="document.getElementById('n').click()">
<a id="n" href="kap2.htm" target="_blank">Kapitel 2</a></body></html>)html";

// The form page of the demo work: its inputs to a file and back.
constexpr const char* kFormPage = "\"kapitel6/formular.htm\"";
constexpr const char* kSaveLink = "a[href='#_save_var']";
constexpr const char* kLoadLink = "a[href='#_load_var']";

class Pages : public ::testing::Test {
  protected:
    testing::TempDir dir;
    std::string root = dir.Path() + "Werk/";
    testing::FakeLauncher launcher;
    std::vector<DocumentLoad> loads;
    std::vector<NewWindowRequest> windows;
    std::vector<std::string> navigated;

    void SetUp() override {
        dir.Write("Werk/daten/index_tvk.html", kFrameset);
        dir.Write("Werk/daten/kap1.htm", kChapter);
        dir.Write("Werk/daten/kap2.htm", "<html><head><title>Kapitel 2</title></head></html>");
        dir.Write("Werk/daten/kap3.htm", kSelfOpening);
        std::string hostile = kHostile;
        const std::string work = "file://" + root + "daten/kap2.htm";
        for (size_t at; (at = hostile.find("WORK")) != std::string::npos;)
            hostile.replace(at, 4, work);
        dir.Write("fremd/boese.htm", hostile);
        dir.Write("fremd/film.pdf", "%PDF-1.4 nothing");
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
        const std::string home = dir.Path() + "home";
        dir.Write("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        std::filesystem::create_directories(home + "/Dokumente");
        options.env = [home](const std::string& name) -> std::optional<std::string> {
            if (name == "HOME") return home;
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
        theApp->Events().AddNavigationObserver(
            [this](const NavigationRequest& r) { navigated.push_back(r.url); });
        return true;
    }
    bool Start(const std::string& commandLine = "") {
        return StartWith(Options(root + "programm/tarvik", commandLine));
    }
    bool StartDemo(const std::string& commandLine = "") {
        return StartWith(Options(std::string(TARVIK_DEMO_WORK) + "/programm/tarvik", commandLine));
    }

    std::optional<DocumentLoad> WaitForLoad(const std::string& tail, size_t from = 0) {
        return gui::WaitForLoad(loads, tail, from);
    }

    WxBrowser& TheBrowser() { return theApp->View()->Browser(); }

    // A point inside the first element of the content page that matches a
    // CSS selector, on the screen.
    std::optional<wxPoint> ScreenPointOf(const std::string& selector,
                                         const std::string& frame = "content") {
        const std::string code =
            "(function (e) {"
            "  e.scrollIntoView({block: 'center'});"
            "  var r = e.getBoundingClientRect();"
            "  var f = window.frameElement ? window.frameElement.getBoundingClientRect()"
            "                              : {left: 0, top: 0};"
            "  return [Math.round(f.left + r.left + 20), Math.round(f.top + r.top + r.height / 2)];"
            "})(document.querySelector(" +
            JsStringLiteral(selector) + "))";
        auto json = TheBrowser().RunScript(frame, code);
        int x = 0, y = 0;
        if (!json || sscanf(json->c_str(), "[%d,%d]", &x, &y) != 2) return std::nullopt;
        wxWebView* view = TheBrowser().View();
        const float zoom = view->GetZoomFactor();  // page coordinates are unzoomed
        return view->ClientToScreen(
            wxPoint(static_cast<int>(x * zoom), static_cast<int>(y * zoom)));
    }

    void Click(const std::string& selector, int button = wxMOUSE_BTN_LEFT,
               const std::string& frame = "content") {
        auto point = ScreenPointOf(selector, frame);
        ASSERT_TRUE(point) << selector;
        wxUIActionSimulator sim;
        sim.MouseMove(*point);
        Pump();
        sim.MouseClick(button);
    }

    std::string Documents() const { return dir.Path() + "home/Dokumente"; }

    // The form page's save link, with path chosen in the save dialog; what the dialog showed.
    AnswerFile::Seen SaveInputsTo(const std::string& path) {
        AnswerFile::Seen seen;
        wxTEST_DIALOG(
            {
                Click(kSaveLink);
                WaitFor([&] { return std::filesystem::exists(path); });
            },
            AnswerFile(path, &seen));
        return seen;
    }

    // The value of a form field of the content page, as JSON.
    std::string Field(const std::string& id) {
        return TheBrowser()
            .RunScript("content", "document.getElementById(" + JsStringLiteral(id) + ").value")
            .value_or("");
    }
    bool Script(const std::string& code) {
        return TheBrowser().RunScript("content", code) == "true";
    }
    void Type(const std::string& selector, const std::string& text) {
        Click(selector);
        wxUIActionSimulator sim;
        sim.Char('a', wxMOD_CONTROL);  // replaces what the field held
        sim.Text(text.c_str());
        Pump();
    }

    // Whether a navigation to a URL ending with tail was asked for.
    bool Navigated(const std::string& tail) const {
        for (const std::string& url : navigated)
            if (EndsWith(url, tail)) return true;
        return false;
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

TEST_F(Pages, FormInputsAreSavedToAFile) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo(kFormPage));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/formular.htm"));
    Type("#bereich", "Halle 3");
    ASSERT_TRUE(WaitFor([&] { return Field("bereich") == "\"Halle 3\""; }));
    const std::string path = Documents() + "/halle.txt";
    const AnswerFile::Seen seen = SaveInputsTo(path);
    EXPECT_EQ(seen.directory, wxString::FromUTF8(Documents()));
    EXPECT_EQ(seen.name, "gefaehrdungsbeurteilung.txt");
    EXPECT_EQ(seen.wildcard, "Formulardaten (*.txt)|*.txt|Alle Dateien (*.*)|*");
    // Exactly the page's form text: its lines, CR LF, no more.
    const std::string saved = testing::TempDir::Read(path);
    EXPECT_EQ(saved.rfind("bereich=Halle 3\r\ntaetigkeit=\r\n", 0), 0u) << saved;
    EXPECT_TRUE(Script("tvkEingaben().value === " + JsStringLiteral(saved)));
}

TEST_F(Pages, SavingOverAFileAsksFirstAndAFolderThatRefusesShowsTheError) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo(kFormPage));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/formular.htm"));
    const std::string path = Documents() + "/da.txt";
    std::ofstream(path) << "alt";
    AnswerFile::Seen seen;
    wxString text, caption;
    wxTEST_DIALOG(
        {
            Click(kSaveLink);
            WaitFor([&] { return !text.empty(); });
        },
        AnswerFile(path, &seen), AnswerMessage(wxID_NO, &text, &caption));
    EXPECT_EQ(text,
              wxString::FromUTF8("Die Datei '" + path +
                                 "' existiert bereits. Soll die Datei überschrieben werden?"));
    EXPECT_EQ(caption, "Hinweis");
    EXPECT_EQ(testing::TempDir::Read(path), "alt");
    text.clear();
    wxTEST_DIALOG(
        {
            Click(kSaveLink);
            WaitFor([&] { return testing::TempDir::Read(path) != "alt"; });
        },
        AnswerFile(path, &seen), AnswerMessage(wxID_YES, &text, &caption));
    EXPECT_EQ(testing::TempDir::Read(path).rfind("bereich=", 0), 0u);

    const std::string locked = dir.Path() + "gesperrt";
    std::filesystem::create_directories(locked);
    testing::LockedFolder lock(locked);
    if (!lock.Locked()) GTEST_SKIP() << "no way to lock a folder here";
    wxString errorCaption, errorText, againCaption, againText;
    bool asked = false;
    wxTEST_DIALOG(
        {
            Click(kSaveLink);
            WaitFor([&] { return !againCaption.empty(); });
            asked = true;
        },
        AnswerFile(locked + "/x.txt", &seen), AnswerError(wxID_RETRY, &errorCaption, &errorText),
        AnswerError(wxID_ABORT, &againCaption, &againText));
    EXPECT_TRUE(asked);
    EXPECT_EQ(errorCaption, "Zugriff verweigert");
    EXPECT_EQ(errorText, wxString::FromUTF8("Beim Erstellen der Datei '" + locked +
                                            "/x.txt' trat Fehler 5 auf [Zugriff verweigert]"));
    EXPECT_EQ(againCaption, "Zugriff verweigert");
    EXPECT_FALSE(std::filesystem::exists(locked + "/x.txt"));
}

// The inputs saved, changed and loaded back: the fields show the saved values.
TEST_F(Pages, FormInputsAreLoadedBackFromTheirFile) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo(kFormPage));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/formular.htm"));
    Type("#bereich", "Halle 3");
    ASSERT_TRUE(WaitFor([&] { return Field("bereich") == "\"Halle 3\""; }));
    Type("#massnahmen", "Schutz tragen");
    ASSERT_TRUE(WaitFor([&] { return Field("massnahmen") == "\"Schutz tragen\""; }));
    const std::string path = Documents() + "/halle.txt";
    SaveInputsTo(path);
    const std::string saved = testing::TempDir::Read(path);
    EXPECT_EQ(saved.rfind("bereich=Halle 3\r\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("massnahmen=Schutz tragen"), std::string::npos) << saved;

    Type("#bereich", "Halle 9");
    ASSERT_TRUE(WaitFor([&] { return Field("bereich") == "\"Halle 9\""; }));
    Type("#massnahmen", "nichts");
    ASSERT_TRUE(WaitFor([&] { return Field("massnahmen") == "\"nichts\""; }));
    AnswerFile::Seen opened;
    {
        ChooseInShownDialog choose(path, &opened);
        Click(kLoadLink);
        EXPECT_TRUE(WaitFor([&] {
            return Field("bereich") == "\"Halle 3\"" && Field("massnahmen") == "\"Schutz tragen\"";
        }));
        EXPECT_EQ(choose.others, 0);
    }
    // The open dialog starts where the save ended and proposes that file.
    EXPECT_EQ(opened.directory, wxString::FromUTF8(Documents()));
    EXPECT_EQ(opened.name, "halle.txt");
    EXPECT_EQ(opened.wildcard, "Formulardaten (*.txt)|*.txt|Alle Dateien (*.*)|*");
}

// A menu item chosen, as the menu bar sends it.
void ChooseMenuItem(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(theApp->MainWindow());
    theApp->MainWindow()->ProcessWindowEvent(event);
}

// Closing the window the way a person does: the menu's "Beenden".
void CloseByMenu() {
    ChooseMenuItem(cmd::kExit);
}

// The demo's tarvik.ini has "speichern_beim_beenden=1": the form page is asked
// first. With its inputs saved it answers "#_beenden1", and the program closes
// without a question.
TEST_F(Pages, ClosingWithSavedInputsEndsThroughTheConfirmedClose) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo(kFormPage));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/formular.htm"));
    NoDialogs dialogs;
    CloseByMenu();
    EXPECT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
    EXPECT_EQ(dialogs.shown, 0);
}

// With unsaved inputs the page calls beenden_xx_2, and the program asks
// "Eingaben speichern?": Abbrechen keeps it open, Nein closes it, Ja lets the
// page's own function save and close.
TEST_F(Pages, ClosingWithUnsavedInputsAsksWhetherToSave) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo(kFormPage));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/formular.htm"));
    Type("#bereich", "Werkstatt");
    ASSERT_TRUE(WaitFor([&] { return Field("bereich") == "\"Werkstatt\""; }));
    wxString text, caption;
    wxTEST_DIALOG(
        {
            CloseByMenu();
            WaitFor([&] { return !text.empty(); });
        },
        AnswerMessage(wxID_CANCEL, &text, &caption));
    EXPECT_EQ(text, "Eingaben speichern?");
    EXPECT_EQ(caption, "Hinweis");
    for (int i = 0; i < 50; ++i) Pump();
    ASSERT_NE(theApp->MainWindow(), nullptr);
    EXPECT_FALSE(theApp->State().closeConfirmed);
    EXPECT_EQ(Field("bereich"), "\"Werkstatt\"");

    text.clear();
    wxTEST_DIALOG(
        {
            CloseByMenu();
            WaitFor([] { return theApp->MainWindow() == nullptr; });
        },
        AnswerMessage(wxID_NO, &text, &caption));
    EXPECT_EQ(text, "Eingaben speichern?");
    EXPECT_EQ(theApp->MainWindow(), nullptr);
    for (int i = 0; i < 20; ++i) Pump();

    const size_t before = loads.size();
    ASSERT_TRUE(StartDemo(kFormPage));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/formular.htm", before));
    Type("#bereich", "Lager");
    ASSERT_TRUE(WaitFor([&] { return Field("bereich") == "\"Lager\""; }));
    const std::string path = Documents() + "/lager.txt";
    AnswerFile::Seen seen;
    text.clear();
    // The page asks to close 300 ms after the save, while its dialog is still open.
    wxTEST_DIALOG(
        {
            CloseByMenu();
            WaitFor([] { return theApp->MainWindow() == nullptr; });
        },
        AnswerMessage(wxID_YES, &text, &caption),
        AnswerFile(path, &seen, [&] { return Navigated("#_beenden1"); }));
    EXPECT_EQ(text, "Eingaben speichern?");
    EXPECT_EQ(seen.name, "gefaehrdungsbeurteilung.txt");
    EXPECT_EQ(testing::TempDir::Read(path).rfind("bereich=Lager\r\n", 0), 0u);
    EXPECT_EQ(theApp->MainWindow(), nullptr);
}

// "Ja", then the save dialog cancelled or failing: the close the page asked
// for meanwhile is not carried out, and the inputs stay.
TEST_F(Pages, ACloseAskedForDuringASaveThatDidNotHappenKeepsTheWindow) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo(kFormPage));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/formular.htm"));
    const std::string locked = dir.Path() + "gesperrt";
    std::filesystem::create_directories(locked);
    testing::LockedFolder lock(locked);
    for (const std::string& path : {std::string(), locked + "/x.txt"}) {
        if (!path.empty() && !lock.Locked()) break;  // no way to lock a folder here
        const std::string typed = path.empty() ? "Keller" : "Dach";
        Type("#bereich", typed);
        ASSERT_TRUE(WaitFor([&] { return Field("bereich") == "\"" + typed + "\""; }));
        navigated.clear();
        wxString text, caption, errorCaption, errorText;
        AnswerFile::Seen seen;
        auto closeAsked = [&] { return Navigated("#_beenden1"); };
        if (path.empty()) {
            wxTEST_DIALOG(
                {
                    CloseByMenu();
                    WaitFor([&] { return seen.shown; });
                },
                AnswerMessage(wxID_YES, &text, &caption), AnswerFile(path, &seen, closeAsked));
        } else {
            wxTEST_DIALOG(
                {
                    CloseByMenu();
                    WaitFor([&] { return !errorCaption.empty(); });
                },
                AnswerMessage(wxID_YES, &text, &caption), AnswerFile(path, &seen, closeAsked),
                AnswerError(wxID_ABORT, &errorCaption, &errorText));
        }
        EXPECT_EQ(text, "Eingaben speichern?");
        EXPECT_TRUE(closeAsked()) << path;
        for (int i = 0; i < 50; ++i) Pump();
        ASSERT_NE(theApp->MainWindow(), nullptr) << path;
        EXPECT_FALSE(theApp->State().closeConfirmed) << path;
        EXPECT_FALSE(theApp->Events().HashCommandRunning()) << path;
        EXPECT_EQ(Field("bereich"), "\"" + typed + "\"") << path;
    }
}

TEST_F(Pages, APictureChosenReachesThePageExactly) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo("\"kapitel6/bild.htm\""));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/bild.htm"));
    // A name that would break out of a naive script string.
    const std::string picture =
        dir.Write("Bilder x</script> O'Brien/\"M\xC3\xBCller\" \\ 100%25.jpg", "jpeg");
    AnswerFile::Seen seen;
    const std::string expected = "document.getElementById('bildpfad').textContent === " +
                                 JsStringLiteral(Utf8ToCp1252(picture));
    wxTEST_DIALOG(
        {
            Click("a[href='#_browse_img']");
            WaitFor([&] { return Script(expected); });
        },
        AnswerFile(picture, &seen));
    EXPECT_TRUE(Script(expected));
    EXPECT_EQ(seen.wildcard, "JPG-Bilder (*.jpg)|*.jpg|Alle Dateien (*.*)|*");
    EXPECT_EQ(seen.name, "");
}

TEST_F(Pages, APageSetsTheZoom) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo("\"kapitel6/hilfe.htm\""));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/hilfe.htm"));
    wxWebView* view = TheBrowser().View();
    Click("a[href='#_set_zoom_5']");
    EXPECT_TRUE(WaitFor([&] { return std::abs(view->GetZoomFactor() - 2.0f) < 0.01f; }));
    // The menu's zoom and the page's are the same command: each takes over from the other.
    ChooseMenuItem(cmd::kZoomFirst + 7);
    EXPECT_TRUE(WaitFor([&] { return std::abs(view->GetZoomFactor() - 4.0f) < 0.01f; }));
    Click("a[href='#_set_zoom_1']");
    EXPECT_TRUE(WaitFor([&] { return std::abs(view->GetZoomFactor() - 0.75f) < 0.01f; }));
}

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

// A click whose handler asks for four windows opens one second instance.
TEST_F(Pages, OneClickOpensAtMostOneNewWindow) {
    dir.Write("Werk/daten/kap4.htm", R"html(<!DOCTYPE html>
<html><head><title>Kapitel 4</title>
<style>a { display: block; margin: 10px; padding: 10px; width: 300px; }</style></head>
<body><a id="vier" href="#" onclick="window.open('kap2.htm'); window.open('kap1.htm');
window.open('kap2.htm'); window.open('kap2.htm#x'); return false;">Vier Fenster</a></body></html>)html");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    const size_t before = loads.size();
    theApp->View()->Content().NavigateContent(root + "daten/kap4.htm");
    ASSERT_TRUE(WaitForLoad("/daten/kap4.htm", before));
    Click("#vier");
    ASSERT_TRUE(WaitFor([&] { return windows.size() >= 4; }));
    for (int i = 0; i < 20; ++i) Pump();
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].args, std::vector<std::string>{"\"kap2.htm\""});
    // The next click is the next action; its first page is still starting.
    Click("#vier");
    ASSERT_TRUE(WaitFor([&] { return windows.size() >= 8; }));
    for (int i = 0; i < 20; ++i) Pump();
    EXPECT_EQ(launcher.started.size(), 1u);
}

// "Seite öffnen…" of a page of the work keeps the frameset; after a page from
// elsewhere replaced it, a page for the content frame brings the frameset back.
TEST_F(Pages, OpenedPagesOfTheWorkGoIntoTheContentFrame) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLoad("/daten/kap1.htm"));
    const std::string outside = dir.Write(
        "fremd/ruhig.htm", "<html><head><title>Ruhig</title></head><body>ruhig</body></html>");
    auto top = [&] { return TheBrowser().RunScript("", "document.title").value_or(""); };
    AnswerFile::Seen seen;
    size_t before = loads.size();
    wxTEST_DIALOG(ChooseMenuItem(cmd::kOpen), AnswerFile(root + "daten/kap2.htm", &seen));
    auto load = WaitForLoad("/daten/kap2.htm", before);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->frameName, "content");
    EXPECT_EQ(top(), "\"Werk\"");
    before = loads.size();
    wxTEST_DIALOG(ChooseMenuItem(cmd::kOpen), AnswerFile(outside, &seen));
    load = WaitForLoad("/fremd/ruhig.htm", before);
    ASSERT_TRUE(load);
    EXPECT_TRUE(load->isTop);
    // A page for the content frame, as a hit or a bookmark sends it.
    before = loads.size();
    theApp->View()->Content().NavigateContent(root + "daten/kap2.htm");
    load = WaitForLoad("/daten/kap2.htm", before);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->frameName, "content");
    EXPECT_TRUE(WaitFor([&] { return top() == "\"Werk\""; }));
    EXPECT_EQ(ContentTitle(), "\"Kapitel 2\"");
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
    Click("#neuesfenster");
    const std::vector<std::string> args = {program, "\"kapitel1/unterweisung.htm\""};
    std::optional<pid_t> pid;
    ASSERT_TRUE(WaitFor([&] { return (pid = ProcessWithArguments(args)).has_value(); }));
    // The page it shows comes from its command line, which the demo's start
    // page loads (checked by the shell's own tests); here it must start and live.
    for (int i = 0; i < 50; ++i) Pump();
    EXPECT_EQ(kill(*pid, 0), 0);
    kill(*pid, SIGTERM);
}

// The number of windows on the screen that the process pid shows.
int ShownWindowsOf(pid_t pid) {
    const std::string command =
        "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return 0;
    int lines = 0;
    for (int c; (c = fgetc(out)) != EOF;) lines += c == '\n';
    pclose(out);
    return lines;
}

// A logout sends SIGTERM (a terminal SIGHUP, Ctrl+C SIGINT) and kills what is
// left soon after: the program ends through its exit steps, also while the
// message box about a missing start page waits for an answer.
TEST_F(Pages, TheSessionEndingEndsTheProgramWhateverBoxIsOpen) {
    const std::string program = std::string(TARVIK_DEMO_WORK) + "/programm/tarvik";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "the demo work is not assembled";
    std::filesystem::remove(root + "daten/index_tvk.html");
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        const std::string config = dir.Path() + "config" + std::to_string(sig);
        const std::string userIni = config + "/Velmora/tarvik.ini";
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("XDG_CONFIG_HOME=", 0) != 0) env.push_back(*e);
        env.push_back("XDG_CONFIG_HOME=" + config);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = {program, "--program-dir", root + "programm"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()),
                  0);
        // The main window and the message box.
        const bool boxShown = WaitFor([&] { return ShownWindowsOf(pid) >= 2; });
        EXPECT_TRUE(boxShown) << sig;
        EXPECT_FALSE(std::filesystem::exists(userIni));  // written at exit only
        kill(pid, sig);
        const auto sent = std::chrono::steady_clock::now();
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() - sent < std::chrono::seconds(5))
            Pump();
        if (ended != pid) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "still running 5 s after signal " << sig;
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sig << ": " << status;
        // The exit steps ran: the bookmarks are written.
        EXPECT_NE(testing::TempDir::Read(userIni).find("[Lesezeichen]"), std::string::npos) << sig;
    }
}

}  // namespace
}  // namespace tarvik

int main(int argc, char** argv) {
    tarvik::theApp = new tarvik::CtarvikApp(tarvik::ProgramOptions{});
    return tarvik::gui::RunGuiTests(argc, argv, tarvik::theApp);
}
