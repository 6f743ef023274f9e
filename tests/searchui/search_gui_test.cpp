// Typing in the search dialog and the hits it shows. The suite's files run in
// the order of searchui/CMakeLists.txt.
#include "search_fixture.h"

namespace tarvik {
namespace {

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
        WaitFor([&] { return FirstCell(0) == "Arbeitsmedizinische Vorsorge bei L\xE4rm"; }));
    std::vector<std::string> titles = Column(0);
    for (size_t i = 1; i < titles.size(); ++i)
        EXPECT_LE(CompareSortTexts(titles[i - 1], titles[i]), 0) << titles[i];
    clickHeading(list->GetColumn(0)->GetWidth() + list->GetColumn(1)->GetWidth() + 10);
    ASSERT_TRUE(WaitFor([&] { return FirstCell(2) == "1"; }));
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

}  // namespace
}  // namespace tarvik

int main(int argc, char** argv) {
    tarvik::theApp = new tarvik::CtarvikApp(tarvik::ProgramOptions{});
    return tarvik::gui::RunGuiTests(argc, argv, tarvik::theApp);
}
