// The result window's hit list: keys, clicks and columns.
#include "search_fixture.h"

namespace tarvik {
namespace {

// Searches the demo work for "Vibration" and hands each test the result list, raised, focused and
// with the first hit loaded. The tests then act by simulated keys and clicks and judge by the
// loads recorded, the list's cells or the state of its GTK columns. `loads` keeps growing through
// a test, so the size taken before an action goes to WaitForLoad as its start; otherwise an
// earlier load of the same page would satisfy the wait.
class ResultListOnDemo : public SearchOnDemo {
  protected:
    // Borrowed from the result window; stays null when SetUp ends early.
    wxDataViewCtrl* list = nullptr;

    void SetUp() override {
        SearchOnDemo::SetUp();
        // A skip or failed assertion in the base leaves only that function, so without this check
        // the search would run on a program that was not started.
        if (IsSkipped() || HasFatalFailure()) return;
        SearchFor("Vibration");
        ASSERT_TRUE(WaitFor([&] { return Results() != nullptr; }));
        // Waited for here so that this load cannot arrive later and pass for the answer to a
        // test's first key.
        ASSERT_TRUE(WaitForLoad("vibration_hand.htm#hl_Vibration"));
        list = Results()->HitList();
        ASSERT_TRUE(list);
        // Simulated keys go to the window that has the focus, so it is confirmed before a test
        // sends one.
        Results()->Raise();
        list->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return list->HasFocus(); }));
    }

    // Screen point 20 pixels in from the row's left edge, at half its height; rows count from 0.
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
        // Lets the click's events be handled; callers still wait for the effect they expect.
        for (int i = 0; i < 10; ++i) Pump();
    }
    // The content frame shows another page, as after the reader went on.
    void GoElsewhere() {
        // A failed wait here ends only this helper, not the test that called it.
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
    // The hook answers the modal box from inside its own loop; the wait covers a box that appears
    // only after Key has returned.
    wxTEST_DIALOG(
        {
            Key(WXK_F8);
            ASSERT_TRUE(WaitFor([&] { return !seen.empty(); }));
        },
        AnswerMessage(&seen));
    EXPECT_EQ(seen, "Hinweis|Keine weiteren Fundstellen");
}

// Leaving the hit's page first makes its next load attributable to the key or click under test.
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
    // Gives a second load time to show itself; counting at once would give 1 even if the click
    // opened the hit twice.
    for (int i = 0; i < 50; ++i) Pump();
    size_t opened = 0;
    for (size_t i = before; i < loads.size(); ++i)
        opened += loads[i].url.find("#hl_Vibration") != std::string::npos;
    EXPECT_EQ(opened, 1u);
    EXPECT_EQ(Search().State().currentHit, 2u);
}

TEST_F(ResultListOnDemo, HeadingsSortAscendingAlwaysAndTheColumnsFitTheWindow) {
    auto clickHeading = [&](int x) { ClickAt(list->ClientToScreen(wxPoint(x, 8))); };
    // On the second click the first cell already matches, so that round rests on the indicator and
    // order: ascending again, not reversed.
    for (int click = 0; click < 2; ++click) {
        clickHeading(50);
        ASSERT_TRUE(
            WaitFor([&] { return FirstCell(0) == "Arbeitsmedizinische Vorsorge bei L\xE4rm"; }));
        EXPECT_TRUE(gtk_tree_view_column_get_sort_indicator(Native(0))) << click;
        EXPECT_EQ(gtk_tree_view_column_get_sort_order(Native(0)), GTK_SORT_ASCENDING) << click;
    }
    // Ten pixels into the third column: with widths 200 and 178, x is 388.
    clickHeading(list->GetColumn(0)->GetWidth() + list->GetColumn(1)->GetWidth() + 10);
    ASSERT_TRUE(WaitFor([&] { return FirstCell(2) == "1"; }));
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
        // Frees the list only; the renderers still belong to the column.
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
    // The two columns must take up the whole 200 pixels between them: from 200 and 178, a sum of
    // at least 578.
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
    // Moves 60 pixels left in steps while the button is held; a border starting at 300 must end
    // below 270, which leaves slack for the drag's start.
    for (int step = 1; step <= 6; ++step) {
        sim.MouseMove(border + wxPoint(-10 * step, 0));
        Pump();
    }
    sim.MouseUp();
    EXPECT_TRUE(WaitFor([&] { return widths()[0] < textWidth - 30; })) << widths()[0];
    Screenshot("result-columns");
}

}  // namespace
}  // namespace tarvik
