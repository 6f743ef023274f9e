// The search of the program on the demo work, under a virtual display, driven
// by keys and clicks as a person would. Waits end on a window appearing, a
// list filling or a page reporting its load, never on time alone.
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

#include "fakes/temp_dir.h"
#include "gui_support/gui_support.h"
#include "gui_support/x11_keys.h"
#include "platform/cp1252.h"
#include "searchui/result_window_view.h"
#include "searchui/search_dialog_view.h"
#include "shell/app_view.h"

namespace tarvik {
namespace {

CtarvikApp* theApp = nullptr;

using gui::Pump;
using gui::WaitFor;

// For looking at the windows: set TARVIK_SCREENSHOTS to a folder.
void Screenshot(const std::string& name) {
    const char* dir = std::getenv("TARVIK_SCREENSHOTS");
    if (!dir) return;
    for (int i = 0; i < 30; ++i) Pump();
    wxExecute(wxString::FromUTF8("import -window root " + std::string(dir) + "/" + name + ".png"),
              wxEXEC_SYNC);
}

std::string Utf8(const wxString& s) {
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
        options.env = [config](const std::string& name) -> std::optional<std::string> {
            if (name == "XDG_CONFIG_HOME") return config;
            return std::nullopt;
        };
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
};

TEST_F(SearchOnDemo, TypingShowsSuggestionsFromTheTypedWordOnAfterAPause) {
    std::vector<std::string> first;
    std::chrono::steady_clock::time_point typed, filled;
    WhenShown<SearchDialogWx> person([&](SearchDialogWx& d) {
        auto* list = dynamic_cast<wxDataViewListCtrl*>(d.FindWindow(kSuggestionListId));
        ASSERT_TRUE(list);
        EXPECT_EQ(d.GetTitle(), "Suchen");
        // The pause counts from the last change of the field, which the
        // typing tool's own finish may follow by a while.
        auto* typedInto = dynamic_cast<wxTextCtrl*>(d.FindWindow(kFieldId));
        ASSERT_TRUE(typedInto);
        typedInto->Bind(wxEVT_TEXT, [&](wxCommandEvent& e) {
            typed = std::chrono::steady_clock::now();
            e.Skip();
        });
        Type("L\xC3\xA4");
        // On a busy machine the pause may come between the two letters; the
        // list of "L" alone does not count.
        ASSERT_TRUE(WaitFor([&] {
            if (list->GetItemCount() == 0) return false;
            const std::string word = Utf8(list->GetTextValue(0, 0));
            return word.size() >= 3 && (word[0] == 'l' || word[0] == 'L') &&
                   word.compare(1, 2, "\xC3\xA4") == 0;
        }));
        filled = std::chrono::steady_clock::now();
        for (int c = 0; c < 2; ++c) first.push_back(Utf8(list->GetTextValue(0, c)));
        EXPECT_EQ(list->GetSelectedRow(), 0);
        EXPECT_LE(list->GetItemCount(), 102);
        Screenshot("search-dialog");
        // A click on the first line, Down to "L\xE4rm", Return takes the word
        // (as a double-click does); Escape closes the dialog.
        {
            wxRect r = list->GetItemRect(list->RowToItem(0));
            sim.MouseMove(list->ClientToScreen(r.GetPosition() + wxPoint(10, r.height / 2)));
            Pump();
            sim.MouseClick();
            for (int i = 0; i < 20; ++i) Pump();
        }
        ASSERT_TRUE(WaitFor([&] { return list->HasFocus(); }));
        for (int row = 0; row < 20; ++row) {
            if (Utf8(list->GetTextValue(list->GetSelectedRow(), 0)) == "L\xC3\xA4rm") break;
            Key(WXK_DOWN);
            ASSERT_TRUE(WaitFor([&] { return list->GetSelectedRow() == row + 1; }));
        }
        Key(WXK_RETURN);
        auto* field = dynamic_cast<wxTextCtrl*>(d.FindWindow(kFieldId));
        EXPECT_TRUE(WaitFor([&] { return Utf8(field->GetValue()) == "L\xC3\xA4rm"; }));
        Key(WXK_ESCAPE);
    });
    AskForSearch();
    ASSERT_TRUE(WaitFor([&] { return person.done && !ShownWindow<SearchDialogWx>(); }));
    // The first word at or after "L\xE4" in the index's order, with its document count.
    EXPECT_EQ(first, (std::vector<std::string>{"l\xC3\xA4nger", "1"}));
    const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(filled - typed);
    // Two ticks of the 100 ms timer after the change; the main loop may run
    // a late tick's successor a few milliseconds early.
    EXPECT_GE(delay.count(), 90);
    EXPECT_LT(delay.count(), 1000);
    // "Abbrechen" kept the earlier query text; the double-click took the word.
    EXPECT_EQ(Search().State().queryText, "L\xE4rm");
}

TEST_F(SearchOnDemo, HitsShowTheResultWindowAndTheFirstPageHighlighted) {
    SearchFor("Vibration");
    ASSERT_TRUE(WaitFor([&] { return Results() != nullptr; }));
    EXPECT_EQ(Results()->GetTitle(), "Suchergebnis (9 Fundstellen)");
    EXPECT_EQ(Results()->HitList()->GetColumnCount(), 3u);
    ASSERT_TRUE(WaitForLoad("vibration_hand.htm#hl_Vibration"));
    ASSERT_TRUE(WaitFor([&] {
        auto marks = Script("document.querySelectorAll('mark.tvk-treffer').length");
        return marks && *marks != "0";
    }));
    EXPECT_EQ(Script("document.querySelector('mark.tvk-treffer').textContent"), "\"Vibration\"");
    Screenshot("result-window");

    // Sorting by a heading, and back by "Nr.".
    wxDataViewCtrl* list = Results()->HitList();
    auto clickHeading = [&](int x) {
        const wxPoint at = list->ClientToScreen(wxPoint(x, 8));
        sim.MouseMove(at);
        Pump();
        sim.MouseClick();
        Pump();
    };
    clickHeading(50);
    ASSERT_TRUE(
        WaitFor([&] { return Column(0).front() == "Arbeitsmedizinische Vorsorge bei L\xE4rm"; }));
    std::vector<std::string> titles = Column(0);
    for (size_t i = 1; i < titles.size(); ++i)
        EXPECT_LE(CompareSortTexts(titles[i - 1], titles[i]), 0) << titles[i];
    clickHeading(200 + 178 + 10);
    ASSERT_TRUE(WaitFor([&] { return Column(2).front() == "1"; }));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));

    // Arrow keys open the hits of the rows they reach.
    list->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return list->HasFocus(); }));
    const size_t before = loads.size();
    Key(WXK_DOWN);
    EXPECT_TRUE(WaitForLoad("vibration_ganzkoerper.htm#hl_Vibration", before));
    EXPECT_EQ(Search().State().currentHit, 1u);
}

// The person's view of the hit list: the open search for "Vibration" with the
// first hit shown and the list holding the keyboard focus.
class ResultListOnDemo : public SearchOnDemo {
  protected:
    wxDataViewCtrl* list = nullptr;

    void SetUp() override {
        SearchOnDemo::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        SearchFor("Vibration");
        ASSERT_TRUE(WaitFor([&] { return Results() != nullptr; }));
        ASSERT_TRUE(WaitForLoad("vibration_hand.htm#hl_Vibration"));
        list = Results()->HitList();
        ASSERT_TRUE(list);
        Results()->Raise();
        list->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return list->HasFocus(); }));
    }

    wxPoint RowCentre(unsigned row) {
        const wxRect r = list->GetItemRect(
            dynamic_cast<wxDataViewVirtualListModel*>(list->GetModel())->GetItem(row));
        return list->ClientToScreen(wxPoint(r.x + 20, r.y + r.height / 2));
    }
    void ClickAt(const wxPoint& at, bool twice = false) {
        sim.MouseMove(at);
        Pump();
        if (twice)
            sim.MouseDblClick();
        else
            sim.MouseClick();
        for (int i = 0; i < 10; ++i) Pump();
    }
    // The content frame shows another page, as after the reader went on.
    void GoElsewhere() {
        const size_t before = loads.size();
        theApp->View()->Content().NavigateContent(std::string(TARVIK_DEMO_WORK) +
                                                  "/daten/kapitel6/hilfe.htm");
        ASSERT_TRUE(WaitForLoad("kapitel6/hilfe.htm", before));
    }
    GtkTreeViewColumn* Native(unsigned column) {
        return GTK_TREE_VIEW_COLUMN(list->GetColumn(column)->GetGtkHandle());
    }
};

TEST_F(ResultListOnDemo, F9AndF8StepAndTheMainWindowsKeysWork) {
    size_t before = loads.size();
    Key(WXK_F9);
    EXPECT_TRUE(WaitForLoad("vibration_ganzkoerper.htm#hl_Vibration", before));
    EXPECT_EQ(Search().State().currentHit, 1u);
    before = loads.size();
    Key(WXK_F8);
    EXPECT_TRUE(WaitForLoad("vibration_hand.htm#hl_Vibration", before));
    EXPECT_EQ(Search().State().currentHit, 0u);
    // Stepping moves neither the list's selection nor its focus.
    EXPECT_TRUE(list->HasFocus());
    // F1 of the key table: the demo's help page.
    before = loads.size();
    Key(WXK_F1);
    EXPECT_TRUE(WaitForLoad("kapitel6/hilfe.htm", before));
    // Before the first hit: the note, and the list keeps its hit.
    std::string seen;
    wxTEST_DIALOG(
        {
            Key(WXK_F8);
            ASSERT_TRUE(WaitFor([&] { return !seen.empty(); }));
        },
        AnswerMessage(&seen));
    EXPECT_EQ(seen, "Hinweis|Keine weiteren Fundstellen");
}

TEST_F(ResultListOnDemo, ReturnADoubleClickOrAClickOnTheSelectedRowOpensItsHitAgain) {
    GoElsewhere();
    size_t before = loads.size();
    Key(WXK_RETURN);
    EXPECT_TRUE(WaitForLoad("vibration_hand.htm#hl_Vibration", before));

    GoElsewhere();
    before = loads.size();
    ClickAt(RowCentre(0));
    EXPECT_TRUE(WaitForLoad("vibration_hand.htm#hl_Vibration", before));

    GoElsewhere();
    before = loads.size();
    ClickAt(RowCentre(0), true);
    EXPECT_TRUE(WaitForLoad("vibration_hand.htm#hl_Vibration", before));

    // A click on another row opens that one, once.
    before = loads.size();
    ClickAt(RowCentre(2));
    EXPECT_TRUE(WaitForLoad("#hl_Vibration", before));
    for (int i = 0; i < 50; ++i) Pump();
    size_t opened = 0;
    for (size_t i = before; i < loads.size(); ++i)
        opened += loads[i].url.find("#hl_Vibration") != std::string::npos;
    EXPECT_EQ(opened, 1u);
    EXPECT_EQ(Search().State().currentHit, 2u);
}

TEST_F(ResultListOnDemo, HeadingsSortAscendingAlwaysAndTheColumnsFitTheWindow) {
    auto clickHeading = [&](int x) { ClickAt(list->ClientToScreen(wxPoint(x, 8))); };
    for (int click = 0; click < 2; ++click) {
        clickHeading(50);
        ASSERT_TRUE(WaitFor(
            [&] { return Column(0).front() == "Arbeitsmedizinische Vorsorge bei L\xE4rm"; }));
        EXPECT_TRUE(gtk_tree_view_column_get_sort_indicator(Native(0))) << click;
        EXPECT_EQ(gtk_tree_view_column_get_sort_order(Native(0)), GTK_SORT_ASCENDING) << click;
    }
    clickHeading(list->GetColumn(0)->GetWidth() + list->GetColumn(1)->GetWidth() + 10);
    ASSERT_TRUE(WaitFor([&] { return Column(2).front() == "1"; }));
    EXPECT_FALSE(gtk_tree_view_column_get_sort_indicator(Native(0)));
    EXPECT_TRUE(gtk_tree_view_column_get_sort_indicator(Native(2)));
    EXPECT_EQ(gtk_tree_view_column_get_sort_order(Native(2)), GTK_SORT_ASCENDING);

    // Long texts end in an ellipsis; "Nr." stands right.
    for (unsigned c = 0; c < 3; ++c) {
        GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(Native(c)));
        ASSERT_TRUE(cells);
        PangoEllipsizeMode mode = PANGO_ELLIPSIZE_NONE;
        float xalign = 0;
        g_object_get(cells->data, "ellipsize", &mode, "xalign", &xalign, nullptr);
        g_list_free(cells);
        EXPECT_EQ(mode, PANGO_ELLIPSIZE_END) << c;
        EXPECT_EQ(xalign, c == 2 ? 1.0f : 0.0f) << c;
    }

    // The Parts' widths to start with, the rest of the list's width to Text
    // and Abschnitt; a wider window widens them, "Nr." stays narrow.
    auto widths = [&] {
        std::vector<int> w;
        for (unsigned c = 0; c < 3; ++c) w.push_back(list->GetColumn(c)->GetWidth());
        return w;
    };
    const std::vector<int> first = widths();
    EXPECT_GE(first[0], 200);
    EXPECT_GE(first[1], 178);
    EXPECT_EQ(first[2], 40);
    const wxSize size = Results()->GetSize();
    Results()->SetSize(size.x + 200, size.y);
    ASSERT_TRUE(WaitFor([&] { return widths()[0] + widths()[1] >= first[0] + first[1] + 200; }))
        << widths()[0] << " " << widths()[1];
    EXPECT_GT(widths()[0], first[0] + 50);
    EXPECT_GT(widths()[1], first[1] + 50);
    EXPECT_EQ(widths()[2], 40);

    // The border between Text and Abschnitt can be dragged.
    const int textWidth = widths()[0];
    const wxPoint border = list->ClientToScreen(wxPoint(textWidth - 1, 8));
    sim.MouseMove(border);
    Pump();
    sim.MouseDown();
    Pump();
    for (int step = 1; step <= 6; ++step) {
        sim.MouseMove(border + wxPoint(-10 * step, 0));
        Pump();
    }
    sim.MouseUp();
    EXPECT_TRUE(WaitFor([&] { return widths()[0] < textWidth - 30; })) << widths()[0];
    Screenshot("result-columns");
}

std::string AccessibleName(GtkWidget* widget) {
    const char* name = widget ? atk_object_get_name(gtk_widget_get_accessible(widget)) : nullptr;
    return name ? name : "";
}

// A label's text as one line, as it reads wrapped or not.
std::string OneLine(const wxString& text) {
    std::string line = Utf8(text);
    for (char& c : line)
        if (c == '\n') c = ' ';
    return line;
}

TEST_F(SearchOnDemo, ScreenReadersReadEveryControlByItsLabel) {
    WhenShown<SearchDialogWx> person([&](SearchDialogWx& d) {
        auto* field = dynamic_cast<wxTextCtrl*>(d.FindWindow(kFieldId));
        auto* areas = dynamic_cast<wxChoice*>(d.FindWindow(kAreaChoiceId));
        auto* list = dynamic_cast<wxDataViewListCtrl*>(d.FindWindow(kSuggestionListId));
        auto* prompt = dynamic_cast<wxStaticText*>(d.FindWindow(kPromptId));
        auto* hint = dynamic_cast<wxStaticText*>(d.FindWindow(kDoubleClickHintId));
        ASSERT_TRUE(field && areas && list && prompt && hint);
        EXPECT_EQ(AccessibleName(static_cast<GtkWidget*>(field->GetHandle())),
                  OneLine(prompt->GetLabelText()));
        EXPECT_FALSE(Utf8(prompt->GetLabelText()).empty());
        EXPECT_EQ(AccessibleName(static_cast<GtkWidget*>(areas->GetHandle())), "Suchen in:");
        EXPECT_EQ(AccessibleName(list->GtkGetTreeView()), OneLine(hint->GetLabelText()));
        // "Suchen in:" has its access key.
        ASSERT_TRUE(WaitFor([&] { return field->HasFocus(); }));
        Key('i', wxMOD_ALT);
        auto* combo = static_cast<GtkWidget*>(areas->GetHandle());
        EXPECT_TRUE(WaitFor(
            [&] {
                GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(d.GetHandle()));
                return focus && (focus == combo || gtk_widget_is_ancestor(focus, combo));
            },
            std::chrono::seconds(5)));
        Key(WXK_ESCAPE);
    });
    AskForSearch();
    ASSERT_TRUE(WaitFor([&] { return person.done && !ShownWindow<SearchDialogWx>(); }));

    SearchFor("Vibration");
    ASSERT_TRUE(WaitFor([&] { return Results() != nullptr; }));
    GtkWidget* table = Results()->HitList()->GtkGetTreeView();
    EXPECT_EQ(AccessibleName(table), "Suchbegriff: Vibration");
    EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(table)), ATK_ROLE_TABLE);
}

// Asked for while the result window is the active window, the dialog is that
// window's; the search then replaces the result window under it.
TEST_F(SearchOnDemo, ASearchFromADialogOfTheResultWindowShowsItsNewResults) {
    SearchFor("Vibration");
    ASSERT_TRUE(WaitFor([&] { return Results() != nullptr; }));
    ASSERT_TRUE(WaitForLoad("vibration_hand.htm#hl_Vibration"));
    ResultWindowView* old = Results();
    // A click into the window, on the row already chosen.
    {
        wxDataViewCtrl* list = old->HitList();
        wxRect r = list->GetItemRect(list->GetSelection());
        sim.MouseMove(list->ClientToScreen(r.GetPosition() + wxPoint(10, r.height / 2)));
        Pump();
        sim.MouseClick();
    }
    ASSERT_TRUE(WaitFor([&] {
        wxWindow* active = wxGetActiveWindow();
        return active && wxGetTopLevelParent(active) == old;
    }));
    wxWindow* owner = nullptr;
    WhenShown<SearchDialogWx> person([&](SearchDialogWx& d) {
        owner = d.GetParent();
        auto* field = dynamic_cast<wxTextCtrl*>(d.FindWindow(kFieldId));
        ASSERT_TRUE(field);
        ASSERT_TRUE(WaitFor([&] { return field->HasFocus(); }));
        field->SelectAll();
        Type("Leitern");
        ASSERT_TRUE(WaitFor([&] { return Utf8(field->GetValue()) == "Leitern"; }));
        Key(WXK_RETURN);
    });
    const size_t before = loads.size();
    AskForSearch();
    ASSERT_TRUE(WaitFor([&] { return person.done && !ShownWindow<SearchDialogWx>(); }));
    EXPECT_EQ(owner, old);
    ASSERT_TRUE(WaitFor([&] { return Results() != nullptr && Results() != old; }));
    EXPECT_EQ(Results()->GetTitle(), "Suchergebnis (1 Fundstellen)");
    EXPECT_TRUE(WaitForLoad("leitern.htm#hl_Leitern", before));
    // Still alive, and the old window is gone once its dialog has ended.
    for (int i = 0; i < 30; ++i) Pump();
    EXPECT_TRUE(Results()->IsShown());
    int resultWindows = 0;
    for (wxWindow* w : wxTopLevelWindows)
        resultWindows += dynamic_cast<ResultWindowView*>(w) != nullptr;
    EXPECT_EQ(resultWindows, 1);
}

TEST_F(SearchOnDemo, NoHitsKeepTheDialogWithTheMessage) {
    std::string seen;
    bool stillShown = false;
    WhenShown<SearchDialogWx> person([&](SearchDialogWx& d) {
        Type("Xyzzy");
        wxTEST_DIALOG(
            {
                Key(WXK_RETURN);
                ASSERT_TRUE(WaitFor([&] { return !seen.empty(); }));
            },
            AnswerMessage(&seen));
        for (int i = 0; i < 10; ++i) Pump();
        stillShown = d.IsShown();
        Key(WXK_ESCAPE);
    });
    AskForSearch();
    ASSERT_TRUE(WaitFor([&] { return person.done && !ShownWindow<SearchDialogWx>(); }));
    // The demo configures search areas, so the message names the chosen area.
    EXPECT_EQ(seen,
              "Hinweis|Der Suchausdruck 'Xyzzy' wurde im ausgew\xC3\xA4hlten Suchbereich nicht "
              "gefunden");
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(Results(), nullptr);
}

TEST_F(SearchOnDemo, SteppingThroughTheHitsStopsAfterTheLast) {
    SearchFor("Leitern");
    ASSERT_TRUE(WaitFor([&] { return Results() != nullptr; }));
    EXPECT_EQ(Results()->GetTitle(), "Suchergebnis (1 Fundstellen)");
    ASSERT_TRUE(WaitForLoad("leitern.htm#hl_Leitern"));
    std::string seen;
    wxTEST_DIALOG(
        {
            theApp->View()->Content().SendPageCommand(10102);
            ASSERT_TRUE(WaitFor([&] { return !seen.empty(); }));
        },
        AnswerMessage(&seen));
    EXPECT_EQ(seen, "Hinweis|Keine weiteren Fundstellen");
    EXPECT_EQ(Search().State().currentHit, 0u);
}

TEST_F(SearchOnDemo, APageSearchesWithItsOwnTextWithoutTheDialog) {
    theApp->View()->Content().NavigateContent(std::string(TARVIK_DEMO_WORK) +
                                              "/daten/kapitel6/hilfe.htm");
    ASSERT_TRUE(WaitForLoad("kapitel6/hilfe.htm"));
    NoSearchDialogShown hook;
    hook.Register();
    // The person clicks the page's link.
    auto box = Script(
        "(function (r) { return [Math.round(r.left + 5), Math.round(r.top + r.height / 2)]; })"
        "(document.querySelector('a[href^=\"#_sucherg_\"]').getBoundingClientRect())");
    ASSERT_TRUE(box);
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(box->c_str(), "[%d,%d]", &x, &y), 2) << *box;
    sim.MouseMove(theApp->View()->Browser().View()->ClientToScreen(wxPoint(x, y)));
    Pump();
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return Results() != nullptr; }));
    hook.Unregister();
    EXPECT_FALSE(hook.searchDialogShown);
    EXPECT_EQ(Search().State().queryText, "L\xE4rm UND Geh\xF6rschutz");
    EXPECT_EQ(Results()->GetTitle(), "Suchergebnis (4 Fundstellen)");
    EXPECT_TRUE(WaitForLoad("#hl_L%C3%A4rm_UND_Geh%C3%B6rschutz"));
}

TEST_F(SearchOnDemo, AnAreaRestrictsTheHits) {
    WhenShown<SearchDialogWx> person([&](SearchDialogWx& d) {
        auto* choice = dynamic_cast<wxChoice*>(d.FindWindow(kAreaChoiceId));
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->GetCount(), 6u);
        EXPECT_EQ(choice->GetSelection(), 0);
        Type("Vibration");
        // A click opens the choice's list; Down twice and Return pick the third entry.
        auto click = [&](wxWindow* w) {
            sim.MouseMove(w->ClientToScreen(wxPoint(w->GetSize().x / 2, w->GetSize().y / 2)));
            Pump();
            sim.MouseClick();
            for (int i = 0; i < 30; ++i) Pump();
        };
        click(choice);
        Key(WXK_DOWN);
        Key(WXK_DOWN);
        Key(WXK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return choice->GetSelection() == 2; }));
        Screenshot("search-dialog-areas");
        click(d.FindWindow(kSearchButtonId));
    });
    AskForSearch();
    ASSERT_TRUE(WaitFor([&] { return person.done && Results() != nullptr; }));
    EXPECT_EQ(Search().State().areaFilter, "kapitel2;");
    EXPECT_EQ(Search().DialogState().selectedAreaPosition, 2);
    EXPECT_EQ(Results()->GetTitle(), "Suchergebnis (8 Fundstellen)");
}

}  // namespace
}  // namespace tarvik

int main(int argc, char** argv) {
    tarvik::theApp = new tarvik::CtarvikApp(tarvik::ProgramOptions{});
    return tarvik::gui::RunGuiTests(argc, argv, tarvik::theApp);
}
