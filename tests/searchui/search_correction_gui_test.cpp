// A search without hits offers its correction after the not-found message:
// found, read and taken with the keyboard alone.
#include <wx/button.h>
#include <wx/listbox.h>

#include "search_fixture.h"
#include "searchui/correction_offer_view.h"

namespace tarvik {
namespace {

// Answers the message boxes and lets every other dialog be shown.
class AnswerMessagesOnly : public wxModalDialogHook {
  public:
    // wxWidgets consults registered hooks before it shows a modal dialog. Tying the registration
    // to the object's lifetime limits it to the test that declares one as a local.
    AnswerMessagesOnly() { Register(); }
    ~AnswerMessagesOnly() override { Unregister(); }
    std::vector<std::string> seen;
    // wxID_NONE lets the dialog appear as usual; another value is returned from ShowModal without
    // showing it. Message boxes are therefore answered with OK unseen, and their text is kept for
    // the checks.
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box) return wxID_NONE;
        seen.push_back(Utf8(box->GetMessage()));
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// ATK may have no name for a widget, and building a std::string from a null pointer is undefined,
// so a null widget or name becomes an empty text.
std::string AccessibleName(GtkWidget* widget) {
    const char* name = widget ? atk_object_get_name(gtk_widget_get_accessible(widget)) : nullptr;
    return name ? name : "";
}

// Runs the search twice, with the offer dismissed and then accepted. The WhenShown handlers must
// exist before the search starts, because the dialogs they act on appear while it is running. The
// typed word has two wrong letters, a for \xE4 and m for n.
TEST_F(SearchOnDemo, TheCorrectionIsOfferedAfterTheMessageAndEnterSearchesIt) {
    AnswerMessagesOnly messages;
    const std::string typed = "Gefahrdungsbeurteilumg";
    const std::string question =
        "Meinten Sie: \xE2\x80\x9EGef\xC3\xA4hrdungsbeurteilung\xE2\x80\x9C?";

    // Escape dismisses the offer; the dialog stays with what was typed.
    std::string fieldAfterEscape;
    bool dialogAfterEscape = false;
    WhenShown<CorrectionOfferWx> dismiss([&](CorrectionOfferWx& offer) {
        auto* search = dynamic_cast<wxButton*>(offer.FindWindow(wxID_OK));
        ASSERT_TRUE(search);
        // Keys go to whatever holds the focus, so Escape sent too early could close the search
        // dialog instead of the offer.
        ASSERT_TRUE(WaitFor([&] { return search->HasFocus(); }));
        Key(WXK_ESCAPE);
    });
    WhenShown<SearchDialogWx> person([&](SearchDialogWx& d) {
        auto* field = dynamic_cast<wxTextCtrl*>(d.FindWindow(kFieldId));
        ASSERT_TRUE(field);
        ASSERT_TRUE(WaitFor([&] { return field->HasFocus(); }));
        Type(typed);
        ASSERT_TRUE(WaitFor([&] { return Utf8(field->GetValue()) == typed; }));
        Key(WXK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return dismiss.done && !ShownWindow<CorrectionOfferWx>(); }));
        // Some more event rounds after the offer is gone give a wrongly closing search dialog the
        // time to show itself. The findings go into outer locals because the dialog is closed by
        // the next Escape.
        for (int i = 0; i < 10; ++i) Pump();
        dialogAfterEscape = d.IsShown();
        fieldAfterEscape = Utf8(field->GetValue());
        Key(WXK_ESCAPE);
    });
    AskForSearch();
    ASSERT_TRUE(WaitFor([&] { return person.done && !ShownWindow<SearchDialogWx>(); }));
    EXPECT_TRUE(dialogAfterEscape);
    EXPECT_EQ(fieldAfterEscape, typed);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0], "Der Suchausdruck '" + typed +
                                    "' wurde im ausgew\xC3\xA4hlten Suchbereich nicht "
                                    "gefunden");
    EXPECT_EQ(Results(), nullptr);

    // Enter on the offer searches the correction; the result window names it.
    std::string read, label;
    WhenShown<CorrectionOfferWx> take([&](CorrectionOfferWx& offer) {
        auto* search = dynamic_cast<wxButton*>(offer.FindWindow(wxID_OK));
        ASSERT_TRUE(search);
        ASSERT_TRUE(WaitFor([&] { return search->HasFocus(); }));
        // The button's accessible name is the question followed by its label, so whoever lands on
        // it by focus hears what Enter would search.
        read = AccessibleName(static_cast<GtkWidget*>(search->GetHandle()));
        // Takes the first static text that has a label; the empty() test keeps later ones from
        // replacing it.
        for (wxWindow* child : offer.GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child); text && label.empty())
                label = Utf8(text->GetLabelText());
        Screenshot("correction-offer");
        Key(WXK_RETURN);
    });
    // Counts the page loads so far, so that the wait below looks for one made by this search.
    const size_t before = loads.size();
    SearchFor(typed);
    EXPECT_TRUE(take.done);
    EXPECT_EQ(label, question);
    EXPECT_EQ(read, question + " Suchen");
    ASSERT_TRUE(WaitFor([&] { return Results() != nullptr; }));
    EXPECT_EQ(AccessibleName(Results()->HitList()->GtkGetTreeView()),
              "Suchbegriff: Gef\xC3\xA4hrdungsbeurteilung");
    EXPECT_TRUE(WaitForLoad("#hl_Gef", before));
    // The state holds the text in single bytes, \xE4, while the widgets are compared in UTF-8,
    // \xC3\xA4.
    EXPECT_EQ(Search().State().queryText, "Gef\xE4hrdungsbeurteilung");
}

// The alternatives are a list the label's access key reaches; Enter on one
// searches it.
TEST_F(SearchOnDemo, AnAlternativeIsChosenFromItsListWithTheKeyboard) {
    AnswerMessagesOnly messages;
    std::vector<std::string> rows;
    std::string listName;
    WhenShown<CorrectionOfferWx> take([&](CorrectionOfferWx& offer) {
        wxListBox* list = offer.Alternatives();
        ASSERT_TRUE(list);
        for (unsigned k = 0; k < list->GetCount(); ++k) rows.push_back(Utf8(list->GetString(k)));
        // The native tree view inside the list box is the widget that takes the GTK focus and
        // carries the accessible name, so both checks use it and not the wx object.
        GtkWidget* tree = GTK_WIDGET(list->m_treeview);
        listName = AccessibleName(tree);
        auto* search = dynamic_cast<wxButton*>(offer.FindWindow(wxID_OK));
        ASSERT_TRUE(search);
        ASSERT_TRUE(WaitFor([&] { return search->HasFocus(); }));
        // Alt+W is the access key of the label "Weitere Vorschl\xC3\xA4ge:", which hands the focus
        // on to the list.
        Key('w', wxMOD_ALT);
        ASSERT_TRUE(
            WaitFor([&] { return gtk_window_get_focus(GTK_WINDOW(offer.GetHandle())) == tree; },
                    std::chrono::seconds(5)));
        // Entering the list selects no row yet: the first Down takes row 0, the second row 1,
        // "Vibrationen", and that is what Enter searches.
        Key(WXK_DOWN);
        Key(WXK_DOWN);
        ASSERT_TRUE(WaitFor([&] { return list->GetSelection() == 1; }));
        Key(WXK_RETURN);
    });
    SearchFor("Vibratien");
    EXPECT_TRUE(take.done);
    EXPECT_EQ(rows, (std::vector<std::string>{"Vibrations", "Vibrationen"}));
    EXPECT_EQ(listName, "Weitere Vorschl\xC3\xA4ge:");
    ASSERT_TRUE(WaitFor([&] { return Results() != nullptr; }));
    EXPECT_EQ(Search().State().queryText, "Vibrationen");
    EXPECT_EQ(AccessibleName(Results()->HitList()->GtkGetTreeView()), "Suchbegriff: Vibrationen");
}

}  // namespace
}  // namespace tarvik
