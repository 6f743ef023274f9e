// The services the work's pages ask for, used as a person would: clicking
// links and menu items with the mouse, answering the program's questions.
// Every wait ends on a report of the page bridge, a dialog or a started
// program, never on time. The fixture, the pages and the dialog answers of
// the suite's files.
#pragma once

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
#include "shell/wx/app_view.h"
#include "shell/wx/dialogs_wx.h"

namespace tarvik {

using gui::EndsWith;
using gui::Pump;
using gui::WaitFor;

inline CtarvikApp* theApp = nullptr;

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

inline constexpr const char* kFrameset = R"html(<!DOCTYPE html>
<html><head><title>Werk</title></head>
<frameset cols="*"><frame name="content" src="kap1.htm"></frameset></html>)html";

// Links placed where the mouse can find them.
inline constexpr const char* kChapter = R"html(<!DOCTYPE html>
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
inline constexpr const char* kHostile = R"html(<!DOCTYPE html>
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
  var work = document.getElementById('werk').contentWindow;
  try {
    var workRoot = work.document.documentElement;
    workRoot.setAttribute('data-tarvik-call', 'beenden_xx_2');
    workRoot.dispatchEvent(new Event('tarvik-call'));
    workRoot.setAttribute('data-tarvik-open', 'WORK');
    workRoot.dispatchEvent(new Event('tarvik-open'));
    work.location.hash = '_zeptik_exe';
  } catch (e) {}
  try { work.eval("location.hash = '_zeptik_exe'"); } catch (e) {}
  // Navigating it is what a foreign document may do.
  work.location.href = 'WORK#_lindora_exe';
  work.postMessage('#_lindora_exe', '*');
}
window.addEventListener('load', function () { setTimeout(forge, 100); });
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
inline constexpr const char* kSelfOpening = R"html(<!DOCTYPE html>
<html><head><title>Kapitel 3</title></head>
<body onload="document.getElementById('n').click()">
<a id="n" href="kap2.htm" target="_blank">Kapitel 2</a></body></html>)html";

// The form page of the demo work: its inputs to a file and back.
inline constexpr const char* kFormPage = "\"kapitel6/formular.htm\"";
inline constexpr const char* kSaveLink = "a[href='#_save_var']";
inline constexpr const char* kLoadLink = "a[href='#_load_var']";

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
        const std::string work = "../Werk/daten/kap2.htm";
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

// A menu item chosen, as the menu bar sends it.
inline void ChooseMenuItem(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(theApp->MainWindow());
    theApp->MainWindow()->ProcessWindowEvent(event);
}

// Closing the window the way a person does: the menu's "Beenden".
inline void CloseByMenu() {
    ChooseMenuItem(cmd::kExit);
}

}  // namespace tarvik
