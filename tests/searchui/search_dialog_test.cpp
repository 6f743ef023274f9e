/*
 * Drives the search dialog through SearchUi with a fake view, dialog runner and result port, so
 * typing, timer ticks and button clicks are plain calls. Open hands the runner a function that
 * acts as the person while the dialog is up, and the state, navigations and created windows are
 * checked inside it or afterwards. The index is a small one written to a temporary fixture
 * directory, and the settings come from an ini file beside it. Query text, whole-words setting and
 * chosen area live in SearchUi, so a second Open in the same case sees what the first left behind.
 */
#include "searchui/search_dialog.h"

#include <gtest/gtest.h>

#include "fakes/fake_dialogs.h"
#include "search/index_files.h"
#include "searchui/search_action.h"
#include "searchui/search_ui.h"
#include "searchui_fakes.h"

namespace tarvik {
namespace {

using testing::FakeDialogRunner;
using testing::FakeDialogs;
using testing::FakeResultPort;
using testing::FakeSearchDialogView;
using testing::IndexFixture;

// ui stands last because it is built from the members above it, and the navigation callback writes
// into navigations. An Ini call has to come before the Open whose areas it should supply.
class SearchDialogTest : public ::testing::Test {
  protected:
    // How long a search waits for a locked index. It is short so that the case with an index under
    // construction soon gets its answer.
    static constexpr int kLockWaitMs = 50;
    SearchDialogTest()
        : ui(
              dialogs, runner, port,
              {fx.ProgramDir() + "tarvik.ini", "/home/x/.config/Velmora/tarvik.ini",
               fx.ProgramDir()},
              [this](const std::string& url) { navigations.push_back(url); },
              [] { return std::string("/werk/"); }, kLockWaitMs) {
        testing::WriteSmallWork(fx);
    }

    void Ini(const std::string& text) { fx.Write("tarvik.ini", text); }

    // Opens the dialog; the person's part runs while it is shown.
    void Open(std::function<void(SearchDialog&, FakeSearchDialogView&)> person) {
        // The function runs inside OpenSearchDialog and is finished when that returns, so it may
        // capture a test's locals by reference. An ASSERT in it leaves the function and not the
        // test.
        runner.person = std::move(person);
        ui.OpenSearchDialog();
    }

    // Changing the view's field alone would go unnoticed; OnFieldChanged is what tells the dialog
    // and starts the wait for a refresh anew.
    static void Type(SearchDialog& d, FakeSearchDialogView& v, const std::string& text) {
        v.field = text;
        d.OnFieldChanged();
    }

    IndexFixture fx;
    FakeDialogs dialogs;
    FakeDialogRunner runner;
    FakeResultPort port;
    std::vector<std::string> navigations;
    SearchUi ui;
};

// The refresh comes on the second tick of 100 ms after the text was set, and once per text: the
// third tick leaves the count at 1.
TEST_F(SearchDialogTest, OpeningShowsTheLastQueryAndRefreshesOnTheSecondTick) {
    ui.State().queryText = "Pegel";
    ui.State().wholeWords = 1;
    Open([](SearchDialog& d, FakeSearchDialogView& v) {
        EXPECT_EQ(v.field, "Pegel");
        EXPECT_TRUE(v.wholeWords);
        EXPECT_TRUE(v.focused);
        EXPECT_EQ(v.timerPeriod, 100);
        EXPECT_TRUE(v.suggestions.empty());
        d.OnTimer();
        EXPECT_EQ(v.suggestionUpdates, 0);
        d.OnTimer();
        ASSERT_EQ(v.suggestionUpdates, 1);
        // From the first word at or after the prefix, "=" as tabs.
        EXPECT_EQ(v.suggestions, (std::vector<std::string>{"Pegel\t1", "Schall\t2\tx"}));
        EXPECT_EQ(v.selected, 0u);
        d.OnTimer();
        EXPECT_EQ(v.suggestionUpdates, 1);
    });
    EXPECT_EQ(runner.templates, std::vector<std::string>{"SuchenDialog"});
    EXPECT_TRUE(runner.shown);
}

// Each change restarts the two-tick wait: "P", tick, "L\xE4", tick gives nothing, and one further
// tick refreshes for "L\xE4". An empty field or one with a leading blank starts no lookup and
// keeps the old suggestions.
TEST_F(SearchDialogTest, TypingPostponesTheRefreshAndBlankOrEmptyFieldsLeaveTheList) {
    Open([](SearchDialog& d, FakeSearchDialogView& v) {
        d.OnTimer();
        d.OnTimer();  // the empty opening text: no refresh
        EXPECT_EQ(v.suggestionUpdates, 0);
        Type(d, v, "P");
        d.OnTimer();
        Type(d, v, "L\xE4");
        d.OnTimer();
        EXPECT_EQ(v.suggestionUpdates, 0);
        d.OnTimer();
        ASSERT_EQ(v.suggestionUpdates, 1);
        ASSERT_FALSE(v.suggestions.empty());
        EXPECT_EQ(v.suggestions.front(), "L\xE4rm\t3");
        Type(d, v, " Pegel");
        d.OnTimer();
        d.OnTimer();
        Type(d, v, "");
        d.OnTimer();
        d.OnTimer();
        EXPECT_EQ(v.suggestionUpdates, 1);
        EXPECT_EQ(v.suggestions.front(), "L\xE4rm\t3");
    });
}

TEST_F(SearchDialogTest, MissingWordIndexIsReportedAtEveryRefresh) {
    fx.Remove("index/words.idx");
    Open([this](SearchDialog& d, FakeSearchDialogView& v) {
        // A marker entry: it must survive both failed lookups, which shows that a missing index
        // does not empty the list.
        v.suggestions = {"alt"};
        for (int round = 0; round < 2; ++round) {
            Type(d, v, "Pe");
            d.OnTimer();
            d.OnTimer();
        }
        EXPECT_EQ(v.suggestions, std::vector<std::string>{"alt"});
        ASSERT_EQ(dialogs.messages.size(), 2u);
        EXPECT_EQ(dialogs.messages[1].text, "Indexdatei INDEX\\WORDS.IDX nicht gefunden");
    });
}

// Taking a suggestion writes the word into the field and at once into the state's query, without a
// search. An entry without a tab is taken whole, and with no selection the field stays as it is.
TEST_F(SearchDialogTest, DoubleClickTakesTheWordBeforeTheTab) {
    Open([this](SearchDialog& d, FakeSearchDialogView& v) {
        d.OnSuggestionDoubleClicked();  // nothing selected
        EXPECT_EQ(v.field, "");
        v.suggestions = {"L\xE4rm\t3", "Schall\t2\tx", "Wort"};
        v.selected = 1;
        d.OnSuggestionDoubleClicked();
        EXPECT_EQ(v.field, "Schall");
        EXPECT_EQ(ui.State().queryText, "Schall");
        v.selected = 2;
        d.OnSuggestionDoubleClicked();
        EXPECT_EQ(v.field, "Wort");
        d.OnTimer();
        d.OnTimer();
        // Two words were taken but one refresh follows, since the second choice restarted the
        // wait.
        EXPECT_EQ(v.suggestionUpdates, 1);  // refreshed from the chosen word
    });
}

// Off is stored as 2 and not 0, so the setting must be compared with 1 and not tested for truth.
TEST_F(SearchDialogTest, WholeWordsBoxSetsTheSetting) {
    Open([this](SearchDialog& d, FakeSearchDialogView&) {
        d.OnWholeWordsClicked(true);
        EXPECT_EQ(ui.State().wholeWords, 1);
        d.OnWholeWordsClicked(false);
        EXPECT_EQ(ui.State().wholeWords, 2);
    });
}

TEST_F(SearchDialogTest, SearchWithHitsClosesAndOpensTheFirstHit) {
    Open([](SearchDialog& d, FakeSearchDialogView& v) {
        Type(d, v, "L\xE4rm");
        d.OnSearch();
        EXPECT_TRUE(v.ended);
        EXPECT_TRUE(d.Closed());
    });
    // The result window and the first page belong to the finished search, so they are checked once
    // the dialog has returned.
    EXPECT_EQ(port.created, 1);
    ASSERT_EQ(navigations.size(), 1u);
    EXPECT_EQ(navigations[0], "file:///werk/daten/kapitel1/laerm.htm#hl_L%C3%A4rm");
    EXPECT_EQ(ui.State().currentHit, 0u);
}

TEST_F(SearchDialogTest, TheChoiceOfAllWorksIsOfferedOnlyWithALibraryAndSearchesThere) {
    Open([](SearchDialog&, FakeSearchDialogView& v) { EXPECT_FALSE(v.allWorksShown); });
    std::vector<std::pair<std::string, int>> across;
    // Installing this callback is what makes the dialog offer the choice. It receives the text and
    // the whole-words value, here 1, in place of a search in this work.
    ui.SetSearchAllWorks(
        [&](const std::string& text, int wholeWords) { across.emplace_back(text, wholeWords); });
    Open([](SearchDialog& d, FakeSearchDialogView& v) {
        EXPECT_EQ(v.allWorksShown, false);
        Type(d, v, "L\xE4rm");
        d.OnWholeWordsClicked(true);
        v.allWorksChosen = true;
        d.OnSearch();
        EXPECT_TRUE(d.Closed());
    });
    EXPECT_EQ(across, (std::vector<std::pair<std::string, int>>{{"L\xE4rm", 1}}));
    // Chosen, the suggestions are those of every work.
    ui.SetSuggestAllWorks(
        [](const std::string& prefix) { return std::vector<std::string>{prefix + "\t7"}; });
    Open([](SearchDialog& d, FakeSearchDialogView& v) {
        v.allWorksChosen = true;
        Type(d, v, "Ger");
        d.OnTimer();
        d.OnTimer();
        EXPECT_EQ(v.suggestions, std::vector<std::string>{"Ger\t7"});
        // Cancelling discards both the cleared choice and the typed "Ger": the next opening still
        // has all works chosen, and its search uses "L\xE4rm".
        v.allWorksChosen = false;
        d.OnCancel();
    });
    EXPECT_EQ(port.created, 0);  // this work's own search did not run
    EXPECT_TRUE(navigations.empty());
    // Chosen last time: chosen again; not chosen, the work's own search.
    Open([](SearchDialog& d, FakeSearchDialogView& v) {
        EXPECT_EQ(v.allWorksShown, true);
        d.OnSearch();
    });
    // In the last opening the fake view's own allWorksChosen was not set, so the search stays in
    // this work: across keeps its one entry and the port creates its first window.
    EXPECT_EQ(across.size(), 1u);
    EXPECT_EQ(port.created, 1);
}

// A search without hits still replaces the old result. The window from "L\xE4rm" is destroyed,
// stepping finds nothing to go to, and "Wasser" stays both in the field and as the stored query.
TEST_F(SearchDialogTest, SearchWithoutHitsKeepsTheDialogAndClosesTheOldWindow) {
    Open([](SearchDialog& d, FakeSearchDialogView& v) {
        Type(d, v, "L\xE4rm");
        d.OnSearch();
    });
    EXPECT_EQ(port.created, 1);
    Open([this](SearchDialog& d, FakeSearchDialogView& v) {
        EXPECT_EQ(v.field, "L\xE4rm");
        Type(d, v, "Wasser");
        d.OnSearch();
        EXPECT_FALSE(v.ended);
        EXPECT_EQ(port.destroyed, 1);
        ASSERT_FALSE(dialogs.messages.empty());
        EXPECT_EQ(dialogs.messages.back().text, "Der Suchausdruck 'Wasser' wurde nicht gefunden");
        EXPECT_EQ(v.field, "Wasser");
        ui.Hits().StepHit(1);
        EXPECT_EQ(dialogs.messages.back().text, "Keine weiteren Fundstellen");
    });
    EXPECT_EQ(ui.State().queryText, "Wasser");
}

// After the not-found message, the corrections are offered; the one chosen is
// searched as if typed, and a dismissed offer leaves the dialog as it was.
TEST_F(SearchDialogTest, ACorrectionChosenAfterTheMessageIsSearched) {
    Open([this](SearchDialog& d, FakeSearchDialogView& v) {
        // No value stands for a dismissed offer. Further down, 0 picks the word named in the
        // question.
        v.answer = std::nullopt;
        Type(d, v, "Lerm");
        d.OnSearch();
        ASSERT_EQ(v.offers.size(), 1u);
        EXPECT_EQ(dialogs.messages.back().text, "Der Suchausdruck 'Lerm' wurde nicht gefunden");
        // \x84 and \x93 are the German quotation marks in Windows-1252, the single-byte form of
        // the text.
        EXPECT_EQ(v.offers[0].question, "Meinten Sie: \x84L\xE4rm\x93?");
        EXPECT_TRUE(v.offers[0].alternatives.empty());
        EXPECT_FALSE(v.ended);
        EXPECT_EQ(v.field, "Lerm");
        // No offer without a close word.
        Type(d, v, "Xyzzy");
        d.OnSearch();
        EXPECT_EQ(v.offers.size(), 1u);
        v.answer = 0;
        Type(d, v, "Lerm");
        d.OnSearch();
        EXPECT_TRUE(v.ended);
        EXPECT_EQ(v.field, "L\xE4rm");
    });
    // The chosen word replaces the mistyped one in the field, the query and the expanded query, so
    // the result is the same three hits as if "L\xE4rm" had been typed.
    EXPECT_EQ(ui.State().queryText, "L\xE4rm");
    EXPECT_EQ(ui.State().expandedQuery, "L\xE4rm");
    EXPECT_EQ(port.created, 1);
    EXPECT_EQ(ui.State().results.size(), 3u);
}

// Of the seven words the first goes into the question and the next five are listed; "f", the
// seventh, is dropped.
TEST(CorrectionOffer, TheBestIsAskedForAndFiveAlternativesFollow) {
    const CorrectionOffer offer =
        MakeCorrectionOffer({"Gef\xE4hrdung", "a", "b", "c", "d", "e", "f"});
    EXPECT_EQ(offer.question, "Meinten Sie: \x84Gef\xE4hrdung\x93?");
    EXPECT_EQ(offer.alternatives, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(offer.caption, "Hinweis");
}

TEST_F(SearchDialogTest, AnIndexBeingRebuiltIsToldAndTheDialogStaysForAnotherTry) {
    {
        // Holds the index as a running build would. The block matters: its end releases the lock,
        // and without it the second Open would meet the same busy index.
        const IndexSetLock building = IndexSetLock::Exclusive(fx.ProgramDir() + "index");
        Open([this](SearchDialog& d, FakeSearchDialogView& v) {
            Type(d, v, "L\xE4rm");
            d.OnSearch();
            EXPECT_FALSE(v.ended);
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, kIndexBusyText);
            EXPECT_EQ(dialogs.messages[0].caption, "Hinweis");
            // The query survives this cancel because OnSearch had already stored it; the next
            // opening shows it again.
            d.OnCancel();
        });
    }
    EXPECT_EQ(port.created, 0);
    // Once the build is done, the same query finds its hits.
    Open([](SearchDialog& d, FakeSearchDialogView& v) {
        EXPECT_EQ(v.field, "L\xE4rm");
        d.OnSearch();
        EXPECT_TRUE(v.ended);
    });
    EXPECT_EQ(port.created, 1);
}

// Typed text reaches the state on a search, not on a cancel, so "anders" is gone and "Pegel"
// remains.
TEST_F(SearchDialogTest, CancelKeepsTheEarlierQueryText) {
    ui.State().queryText = "Pegel";
    Open([](SearchDialog& d, FakeSearchDialogView& v) {
        Type(d, v, "anders");
        d.OnCancel();
        EXPECT_TRUE(v.ended);
    });
    EXPECT_EQ(ui.State().queryText, "Pegel");
    EXPECT_TRUE(navigations.empty());
}

// Empty slots are left out of the list, and the filter key is numbered by the position in that
// list. "Kapitel zwei" is slot 2 but position 1, so verz1 applies and the filter is "kapitel2;".
// With areas present the second template is used.
TEST_F(SearchDialogTest, AreasListNonEmptySlotsAndTheFilterKeyCountsListPositions) {
    Ini("[Suchbereiche]\n0=Alles\n1=\n2=Kapitel zwei\n3=Kapitel eins\nverz1=kapitel2;\n"
        "verz2=kapitel1;\nverz3=nirgends;\n");
    Open([this](SearchDialog& d, FakeSearchDialogView& v) {
        EXPECT_EQ(v.areas, (std::vector<std::string>{"Alles", "Kapitel zwei", "Kapitel eins"}));
        EXPECT_EQ(v.area, 0);
        Type(d, v, "Pegel");
        v.area = 1;  // "Kapitel zwei", slot 2, key verz1
        d.OnSearch();
        EXPECT_TRUE(v.ended);
        EXPECT_EQ(ui.State().areaFilter, "kapitel2;");
    });
    EXPECT_EQ(runner.templates, std::vector<std::string>{"SuchenDialog1"});
    EXPECT_EQ(ui.DialogState().selectedAreaPosition, 1);
    // The next opening preselects it; the first entry searches everything.
    Open([this](SearchDialog& d, FakeSearchDialogView& v) {
        EXPECT_EQ(v.area, 1);
        // Position 0 clears the filter left by the search before, and all three hits are found
        // again.
        v.area = 0;
        Type(d, v, "L\xE4rm");
        d.OnSearch();
        EXPECT_EQ(ui.State().areaFilter, "");
        EXPECT_EQ(ui.State().results.size(), 3u);
    });
}

// Slot 0 decides for the whole section: with it empty, "Eins" and "Zwei" are ignored, the plain
// template is used, and the message does not speak of a search area.
TEST_F(SearchDialogTest, AnEmptyFirstSlotMeansNoAreas) {
    Ini("[Suchbereiche]\n0=\n1=Eins\n2=Zwei\nverz1=kapitel2;\n");
    Open([this](SearchDialog& d, FakeSearchDialogView& v) {
        EXPECT_TRUE(v.areas.empty());
        Type(d, v, "Wasser");
        d.OnSearch();
        ASSERT_FALSE(dialogs.messages.empty());
        EXPECT_EQ(dialogs.messages.back().text, "Der Suchausdruck 'Wasser' wurde nicht gefunden");
    });
    EXPECT_EQ(runner.templates, std::vector<std::string>{"SuchenDialog"});
}

// With an area in force the entry reads "Pegel" and not "Pegel\t1", so code that reads suggestions
// must cope with entries that have no tab.
TEST_F(SearchDialogTest, SuggestionsShowTheWordAloneAfterAnAreaSearch) {
    Ini("[Suchbereiche]\n0=Alles\n1=Zwei\nverz1=kapitel2;\n");
    Open([](SearchDialog& d, FakeSearchDialogView& v) {
        Type(d, v, "Pegel");
        v.area = 1;
        d.OnSearch();
    });
    Open([](SearchDialog& d, FakeSearchDialogView& v) {
        d.OnTimer();
        d.OnTimer();
        ASSERT_FALSE(v.suggestions.empty());
        EXPECT_EQ(v.suggestions.front(), "Pegel");
        d.OnCancel();
    });
}

// The file name alone decides, whatever its case, and it has to match in full: a further ending
// such as ".bak" does not count. The informal form replaces three texts of the view; otherwise
// none are set.
TEST_F(SearchDialogTest, InformalWordingFollowsTheUserIniName) {
    const std::pair<const char*, bool> cases[] = {{"QUORVEL.INI", true},
                                                  {"quorvel.ini", true},
                                                  {"tarvik.ini", false},
                                                  {"quorvel.ini.bak", false}};
    for (const auto& [name, informal] : cases) {
        SearchUi other(dialogs, runner, port, {"", std::string("/h/Velmora/") + name, ""}, {}, {});
        // Clears the person's part, so the dialog opens and returns with nothing done. The texts
        // are then read from the view the runner kept.
        runner.person = {};
        other.OpenSearchDialog();
        ASSERT_EQ(runner.lastView.texts.size(), informal ? 3u : 0u) << name;
        if (informal) {
            EXPECT_EQ(runner.lastView.texts[0],
                      std::make_pair(kPromptId, std::string("&Gebe einen Begriff oder einen Teil "
                                                            "des zu suchenden Begriffs ein:")));
            EXPECT_EQ(runner.lastView.texts[1].second,
                      "Du kannst mehrere Begriffe mit ODER bzw. UND verkn\xFCpfen.");
            EXPECT_EQ(runner.lastView.texts[2].second,
                      "Mit Doppelklick kannst du einen Begriff aus der Liste ausw\xE4hlen.");
        }
    }
}

// A preset text is searched before anything is shown, and the dialog appears when that finds
// nothing. autoStart has to be false again afterwards, or the next ordinary opening would search
// at once.
TEST_F(SearchDialogTest, PresetTextSearchesWithoutShowingTheDialog) {
    ui.StartSearchWithText("L\xE4rm");
    EXPECT_FALSE(runner.shown);
    EXPECT_EQ(port.created, 1);
    EXPECT_EQ(navigations.size(), 1u);
    // Without hits the dialog stays, showing the text.
    ui.StartSearchWithText("Wasser");
    EXPECT_TRUE(runner.shown);
    EXPECT_EQ(runner.lastView.field, "Wasser");
    EXPECT_FALSE(ui.DialogState().autoStart);
}

// Tab order is the order of the controls in the template, so inserting one shifts the positions
// checked here. The area template has 10 controls against 8, with the area choice and its label at
// 8 and 9.
TEST_F(SearchDialogTest, TemplatesHoldTheirControlsInTabOrder) {
    const DialogTemplate& plain = SearchDialogTemplate();
    EXPECT_EQ(plain.width, 190);
    EXPECT_EQ(plain.height, 238);
    ASSERT_EQ(plain.controls.size(), 8u);
    EXPECT_EQ(plain.controls[0].id, kFieldId);
    EXPECT_EQ(plain.controls[2].id, kSearchButtonId);
    const DialogTemplate& areas = SearchDialogAreaTemplate();
    ASSERT_EQ(areas.controls.size(), 10u);
    EXPECT_EQ(areas.controls[8].id, kAreaChoiceId);
    // The text is a C string: EXPECT_STREQ compares the characters, where EXPECT_EQ would compare
    // pointers.
    EXPECT_STREQ(areas.controls[9].text, "Suchen &in:");
}

}  // namespace
}  // namespace tarvik
