// The search of the program on the demo work, under a virtual display, driven
// by keys and clicks as a person would. Waits end on a window appearing, a
// list filling or a page reporting its load, never on time alone. The fixture
// and helpers of the suite's files.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "fakes/config_home.h"
#include "fakes/temp_dir.h"
#include "gui_support/gui_support.h"
#include "gui_support/x11_keys.h"
#include "platform/cp1252.h"
#include "searchui/result_window_view.h"
#include "searchui/search_dialog_view.h"
#include "shell/wx/app_view.h"

namespace tarvik {

inline CtarvikApp* theApp = nullptr;

using gui::Pump;
using gui::WaitFor;

// For looking at the windows: set TARVIK_SCREENSHOTS to a folder.
inline void Screenshot(const std::string& name) {
    const char* dir = std::getenv("TARVIK_SCREENSHOTS");
    if (!dir) return;
    for (int i = 0; i < 30; ++i) Pump();
    wxExecute(wxString::FromUTF8("import -window root " + std::string(dir) + "/" + name + ".png"),
              wxEXEC_SYNC);
}

inline std::string Utf8(const wxString& s) {
    const wxScopedCharBuffer b = s.utf8_str();
    return std::string(b.data(), b.length());
}

template <class T>
T* ShownWindow() {
    for (wxWindow* w : wxTopLevelWindows) {
        if (auto* t = dynamic_cast<T*>(w); t && t->IsShown()) return t;
    }
    return nullptr;
}

// Runs the person's part once a window of type T is shown, inside the loop
// that runs then (the search dialog's modal loop).
template <class T>
class WhenShown : public wxTimer {
  public:
    explicit WhenShown(std::function<void(T&)> person) : person_(std::move(person)) { Start(20); }
    void Notify() override {
        if (T* window = ShownWindow<T>()) {
            Stop();
            person_(*window);
            // A failed step must not leave the test waiting on an open dialog.
            if (::testing::Test::HasFatalFailure())
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            done = true;
        }
    }
    bool done = false;

  private:
    std::function<void(T&)> person_;
};

// Answers the next message box and keeps its caption and text.
class AnswerMessage : public wxModalExpectation {
  public:
    explicit AnswerMessage(std::string* seen) : seen_(seen) {}
    int Invoke(wxDialog* dialog) const override {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box) return wxID_NONE;
        *seen_ = Utf8(box->GetTitle() + "|" + box->GetMessage());
        return wxID_OK;
    }

  protected:
    wxString GetDefaultDescription() const override { return "message box"; }

  private:
    std::string* seen_;
};

// A modal dialog that must never be shown.
class NoSearchDialogShown : public wxModalDialogHook {
  public:
    bool searchDialogShown = false;
    int Enter(wxDialog* dialog) override {
        if (dynamic_cast<SearchDialogWx*>(dialog)) searchDialogShown = true;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

class SearchOnDemo : public ::testing::Test {
  protected:
    testing::TempDir dir;
    std::vector<DocumentLoad> loads;
    wxUIActionSimulator sim;

    void SetUp() override {
        if (!std::filesystem::exists(std::string(TARVIK_DEMO_WORK) + "/daten/index_tvk.html"))
            GTEST_SKIP() << "the demo work is not assembled";
        ProgramOptions options;
        options.executablePath = std::string(TARVIK_DEMO_WORK) + "/programm/tarvik";
        std::string config = dir.Path() + "config";
        options.env = testing::ConfigHomeOnly(config);
        theApp->SetOptions(options);
        ASSERT_TRUE(theApp->InitInstance());
        theApp->Events().AddLoadObserver([this](const DocumentLoad& l) { loads.push_back(l); });
        ASSERT_TRUE(WaitForLoad("/daten/index.htm"));
    }

    void TearDown() override {
        if (CMainFrame* frame = theApp->MainWindow()) {
            frame->Destroy();
            WaitFor([] { return theApp->MainWindow() == nullptr; });
        }
        for (int i = 0; i < 20; ++i) Pump();
    }

    bool WaitForLoad(const std::string& part, size_t from = 0) {
        return WaitFor([&] {
            for (size_t i = from; i < loads.size(); ++i)
                if (loads[i].url.find(part) != std::string::npos) return true;
            return false;
        });
    }

    SearchUi& Search() { return *theApp->Search(); }
    ResultWindowView* Results() { return theApp->SearchWindows()->ResultView(); }
    std::optional<std::string> Script(const std::string& code) {
        return theApp->View()->Browser().RunScript("content", code);
    }

    // The page asks for the search as the toolbar button would.
    void AskForSearch() { theApp->View()->Content().SendPageCommand(10100); }

    // Types text as keys. The virtual display's keyboard has no key for
    // letters such as "\xE4". xdotool would lend one only while it types, and
    // on a busy machine the key arrives after the loan has ended; so the
    // letters get a key of their own first, which xdotool then presses.
    void Type(const std::string& utf8) {
        bool ascii = true;
        for (unsigned char c : utf8) ascii = ascii && c < 0x80;
        if (ascii) {
            sim.Text(utf8.c_str());
            Pump();
            return;
        }
        for (wxUniChar c : wxString::FromUTF8(utf8))
            if (c.GetValue() >= 0x80 && gui::GiveKeyTo(c.GetValue())) {
                // The toolkit takes up the new mapping from the server's notice.
                for (int i = 0; i < 10; ++i) Pump();
            }
        long pid = wxExecute(wxString::FromUTF8("xdotool type --delay 30 -- \"" + utf8 + "\""),
                             wxEXEC_ASYNC);
        ASSERT_GT(pid, 0);
        WaitFor([pid] { return !wxProcess::Exists(static_cast<int>(pid)); });
    }
    void Key(int key, int modifiers = wxMOD_NONE) {
        sim.Char(key, modifiers);
        Pump();
    }

    // Types a query into the dialog and starts the search with the Return key.
    void SearchFor(const std::string& utf8) {
        WhenShown<SearchDialogWx> person([&](SearchDialogWx& d) {
            auto* field = dynamic_cast<wxTextCtrl*>(d.FindWindow(kFieldId));
            ASSERT_TRUE(field);
            ASSERT_TRUE(WaitFor([&] { return field->HasFocus(); }));
            Type(utf8);
            ASSERT_TRUE(WaitFor([&] { return Utf8(field->GetValue()) == utf8; }));
            Key(WXK_RETURN);
        });
        AskForSearch();
        ASSERT_TRUE(WaitFor([&] { return person.done && !ShownWindow<SearchDialogWx>(); }));
    }

    std::vector<std::string> Column(int column) {
        std::vector<std::string> cells;
        ResultWindow* w = Search().Hits().Window();
        for (size_t row = 0; w && row < w->RowCount(); ++row)
            cells.push_back(w->CellText(row, column));
        return cells;
    }
    // The first row's cell; empty while the list has no rows.
    std::string FirstCell(int column) {
        const std::vector<std::string> cells = Column(column);
        return cells.empty() ? std::string() : cells.front();
    }
};

}  // namespace tarvik
