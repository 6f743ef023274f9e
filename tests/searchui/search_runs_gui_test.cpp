// The dialog read by a screen reader, and searches from the result window,
// from a page, without hits, stepped to the end and restricted to an area.
#include "search_fixture.h"

#include <wx/weakref.h>

namespace tarvik {
namespace {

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
    // The new window may be made at the old one's address once that is freed:
    // only a live old window can be mistaken for the new one.
    wxWeakRef<ResultWindowView> oldAlive(old);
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
    ASSERT_TRUE(WaitFor(
        [&] { return Results() != nullptr && (oldAlive.get() == nullptr || Results() != old); }));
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
