/*
 * Runs a whole search from the typed text to its outcome: cut the query, expand synonyms, search,
 * retry with umlauts, then report or show. The hooks record their calls in one list, so the tests
 * can check the order of closing the old result window and showing the new one. Query, filter and
 * results stay in state between two runs of a test, which several tests use to see that a later
 * run replaces them.
 */
#include "searchui/search_action.h"

#include <gtest/gtest.h>

#include "fakes/fake_dialogs.h"
#include "searchui/result_window.h"
#include "searchui_fakes.h"

namespace tarvik {
namespace {

using testing::FakeDialogs;
using testing::IndexFixture;

class SearchActionTest : public ::testing::Test {
  protected:
    SearchActionTest() : engine(dialogs, state, fx.ProgramDir()) {
        testing::WriteSmallWork(fx);
        fx.Write("synonym.dat", "Pegel=Schallpegel\r\n");
        // The lambda reads the members when it is called, so a test can change areaFilter between
        // two runs. The recorded positions show whether the filter was asked for at all.
        hooks.areaFilterOf = [this](int position) {
            areaAsked.push_back(position);
            return areaFilter;
        };
        hooks.closeResultWindow = [this] { calls.push_back("close"); };
        hooks.showSearchResults = [this] { calls.push_back("show"); };
    }

    // No area means a dialog without an area list, which is not the same as area 0, its first
    // entry: both search everything, but the message for no hits differs.
    SearchActionResult Run(const std::string& text, std::optional<int> area = std::nullopt) {
        SearchActionInput input{text, area, fx.ProgramDir() + "synonym.dat"};
        return RunSearchAction(input, engine, dialogs, hooks);
    }

    IndexFixture fx;
    FakeDialogs dialogs;
    SearchState state;
    SearchEngine engine;
    SearchActionHooks hooks;
    std::string areaFilter = "kapitel2;";
    std::vector<int> areaAsked;
    std::vector<std::string> calls;
};

TEST_F(SearchActionTest, HitsCloseTheOldWindowFirstAndShowTheNewOnes) {
    // 105 bytes, cut to 79: the word and 75 blanks remain and the "x" is gone, so the search is
    // for the one word and finds its three documents.
    const std::string longQuery = "L\xE4rm" + std::string(100, ' ') + "x";
    SearchActionResult r = Run(longQuery);
    EXPECT_EQ(r.outcome, SearchOutcome::Found);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(state.queryText, longQuery.substr(0, 79));
    EXPECT_EQ(state.results.size(), 3u);
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "show"}));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.waitCount, 1);
    // Depth 0 after one wait means the wait display was ended again; the failure test checks the
    // same for the error path.
    EXPECT_EQ(dialogs.waitDepth, 0);
    EXPECT_TRUE(areaAsked.empty());
}

TEST_F(SearchActionTest, SynonymsAreExpanded) {
    Run("Pegel");
    // The typed text and the expanded one are kept apart: the dialog shows the first again, the
    // engine searches the second.
    EXPECT_EQ(state.queryText, "Pegel");
    EXPECT_EQ(state.expandedQuery, "(Pegel ODER Schallpegel)");
}

TEST_F(SearchActionTest, NotFoundNamesTheQueryAndKeepsTheDialog) {
    struct Case {
        std::optional<int> area;
        const char* text;
    };
    const Case cases[] = {
        {std::nullopt, "Der Suchausdruck 'Wasser' wurde nicht gefunden"},
        {0, "Der Suchausdruck 'Wasser' wurde im ausgew\xE4hlten Suchbereich nicht gefunden"},
        {2, "Der Suchausdruck 'Wasser' wurde im ausgew\xE4hlten Suchbereich nicht gefunden"},
    };
    for (const Case& c : cases) {
        // Both lists grow over the runs of this loop and must be emptied for the counts below to
        // hold.
        dialogs.messages.clear();
        calls.clear();
        EXPECT_EQ(Run("Wasser", c.area).outcome, SearchOutcome::NotFound);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        const Message& m = dialogs.messages[0];
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.caption, "Hinweis");
        EXPECT_EQ(m.icon, Icon::Information);
        EXPECT_EQ(m.owner, Owner::Active);
        // The old window is closed even when the search finds nothing, and "show" is missing.
        EXPECT_EQ(calls, std::vector<std::string>{"close"});
    }
}

TEST_F(SearchActionTest, AreaFilterComesFromThePositionAboveZero) {
    // Position 0 is handled without asking the hook and leaves the filter empty.
    Run("L\xE4rm", 0);
    EXPECT_TRUE(areaAsked.empty());
    EXPECT_EQ(state.areaFilter, "");
    // Area 2 holds chapter 2 only: L\xE4rm is not there.
    EXPECT_EQ(Run("L\xE4rm", 2).outcome, SearchOutcome::NotFound);
    EXPECT_EQ(areaAsked, std::vector<int>{2});
    EXPECT_EQ(state.areaFilter, "kapitel2;");
    EXPECT_EQ(Run("Pegel", 2).outcome, SearchOutcome::Found);
    // Without areas, or with the first entry chosen, the filter is empty again.
    Run("Pegel", -1);
    EXPECT_EQ(state.areaFilter, "");
    // Longer than the limit: the filter is cut to kMaxAreaFilter, not refused.
    areaFilter = std::string(3000, 'k');
    Run("Pegel", 1);
    EXPECT_EQ(state.areaFilter.size(), kMaxAreaFilter);
}

TEST(UmlautSpellingTest, WritesUmlautsWhereTheKeyChanges) {
    struct Case {
        const char* typed;
        std::optional<std::string> spelled;
    };
    // The first letter of a pair decides the case, so "Oel" gives a capital umlaut. No value means
    // that nothing would change and a second search is pointless. In "Maerz Feuer" one word
    // changes while the "ue" after "e" in the other stays.
    const Case cases[] = {
        {"Laerm", "L\xE4rm"},
        {"LAERM UND Oel", "L\xC4RM UND \xD6l"},
        {"Tuer ODER Aerger", "T\xFCr ODER \xC4rger"},
        {"Maerz Feuer", "M\xE4rz Feuer"},
        // Diphthongs and "qu" keep their "ue"; "ss" is looked up as "\xDF" anyway.
        {"Dauer Feuer Quelle", std::nullopt},
        {"Strasse", std::nullopt},
        {"Wasser", std::nullopt},
        {"L\xE4rm", std::nullopt},
        {"", std::nullopt},
        {"e", std::nullopt},
        {"a", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(UmlautSpelling(c.typed), c.spelled) << c.typed;
}

TEST_F(SearchActionTest, AQueryTypedWithoutUmlautsIsTriedWithThem) {
    SearchActionResult r = Run("Laerm");
    EXPECT_EQ(r.outcome, SearchOutcome::Found);
    EXPECT_EQ(state.results.size(), 3u);
    // The spelling that found the hits is the query: the result window names it.
    EXPECT_EQ(state.queryText, "L\xE4rm");
    EXPECT_EQ(SearchTermLine(state.expandedQuery), "Suchbegriff: L\xE4rm");
    EXPECT_TRUE(dialogs.messages.empty());
    // One "close" and one "show", although two searches ran: the retry does not repeat the hooks.
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "show"}));
    EXPECT_EQ(dialogs.waitDepth, 0);

    // Found neither way: the message names what was typed, which stays the query.
    calls.clear();
    // The retry puts the umlaut spelling into the state. When it fails too, both query fields must
    // go back to the typed text, or the dialog would next show a word nobody entered.
    EXPECT_EQ(Run("Laerm", 2).outcome, SearchOutcome::NotFound);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Der Suchausdruck 'Laerm' wurde im ausgew\xE4hlten Suchbereich nicht gefunden");
    EXPECT_EQ(state.queryText, "Laerm");
    EXPECT_EQ(state.expandedQuery, "Laerm");
    EXPECT_TRUE(state.results.empty());
}

TEST_F(SearchActionTest, ErrorsAreReportedWithTheirCode) {
    // The directory is removed after the engine was built, so its absence shows up during the
    // search, as code 11.
    fx.Remove("index/dateien.idx");
    SearchActionResult r = Run("L\xE4rm");
    EXPECT_EQ(r.outcome, SearchOutcome::Failed);
    EXPECT_EQ(r.code, kNoDocumentDirectory);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Fehler 11 aufgetreten");
    EXPECT_EQ(dialogs.messages[0].caption, "Fehler");
    EXPECT_EQ(dialogs.messages[0].owner, Owner::None);
    EXPECT_EQ(dialogs.waitDepth, 0);
}

}  // namespace
}  // namespace tarvik
