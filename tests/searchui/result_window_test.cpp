/*
 * Pins down the search result list from its plain helpers up to the navigator that opens hits. The
 * first cases feed fixed texts and sizes to the comparing, caption, layout and URL functions. The
 * HitNavigatorTest cases write a small index, let a SearchEngine fill a shared SearchState, and
 * drive a HitNavigator that reads its hits from that same state, so a search comes before showing
 * or stepping. What the navigator does is read back from the collected URLs, the fake port's
 * counts of windows created and destroyed, and the fake dialogs' messages.
 */
#include "searchui/result_window.h"

#include <gtest/gtest.h>

#include "fakes/fake_dialogs.h"
#include "searchui/hit_location.h"
#include "searchui_fakes.h"

namespace tarvik {
namespace {

using testing::FakeDialogs;
using testing::FakeResultPort;
using testing::IndexFixture;

// Reduces a comparison result to -1, 0 or 1, so the table fixes the sign of CompareSortTexts and
// not its size: 5 gives 1 - 0 = 1, -3 gives 0 - 1 = -1.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Digit runs compare by value, so "Teil 2" comes before "Teil 10" although the byte '2' is above
// '1'. A result of 0 does not mean equal texts, because equal runs end the comparison; a sort that
// must keep its order among ties therefore has to be stable.
TEST(CompareSortTexts, DigitRunsBytesAndEnds) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // The 20 and 21 digit runs exceed 64 bits, so converting them to an integer would break that
    // row. The umlaut row needs unsigned bytes: 0xC4 is 196 and follows 'z' (122), while as a
    // signed char it would be negative and come first.
    const Case cases[] = {
        {"", "", 0},
        {"abc", "abc", 0},
        {"Teil 2", "Teil 10", -1},
        {"Teil 10", "Teil 2", 1},
        {"Teil 007", "Teil 7", 0},      // leading zeros do not count
        {"Teil 12 a", "Teil 12 b", 0},  // equal runs: whatever follows
        {"Teil 99999999999999999999", "Teil 100000000000000000000", -1},  // no overflow
        {"Zebra", "apfel", -1},                                           // capitals first
        {"zebra", "\xC4pfel", -1},                                        // umlauts after z
        {"ab", "abc", -1},                                                // the end counts as 0
        {"abc", "ab", 1},
        {"a1", "a", 1},
        {"x9", "xa", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CompareSortTexts(c.a, c.b)), c.sign) << c.a << " / " << c.b;
    }
}

// The label "Suchbegriff: " takes 13 of the 56 characters a line may have, which leaves 43 for the
// term. A term of 43 stays whole; one of 44 is cut back to 43 and gets the dots on top, so a cut
// line is 59 long.
TEST(ResultTexts, CaptionAndSearchTermLine) {
    EXPECT_EQ(ResultCaption(3), "Suchergebnis (3 Fundstellen)");
    EXPECT_EQ(SearchTermLine("L\xE4rm"), "Suchbegriff: L\xE4rm");
    const std::string exact(56 - 13, 'q');
    EXPECT_EQ(SearchTermLine(exact), "Suchbegriff: " + exact);
    const std::string oneMore(57 - 13, 'q');
    EXPECT_EQ(SearchTermLine(oneMore), "Suchbegriff: " + exact + "...");
    const std::string longer(80 - 13, 'q');
    EXPECT_EQ(SearchTermLine(longer), "Suchbegriff: " + longer.substr(0, 43) + "...");
}

TEST(ResultLayout, ProductsAreTruncatedOneByOne) {
    // bx 7, by 15: 7*119/8 = 104, 15*27/16 = 25, 7*78/8 = 68, 15*23/16 = 21,
    // 7*254/8 = 222, 7*87/8 = 76, 7*5/8 = 4, 15*20/16 = 18, 7*10/8 = 8, 15*52/16 = 48.
    ResultLayout l = LayoutResultWindow(600, 500, 7, 15);
    // The buttons' top is measured from the lower edge, 500 - 25 = 475. The list takes what its
    // margins leave: 600 - 8 = 592 wide and 500 - 48 = 452 high.
    EXPECT_EQ(l.closeButton, (Rect{104, 475, 68, 21}));
    EXPECT_EQ(l.newSearchButton, (Rect{222, 475, 76, 21}));
    EXPECT_EQ(l.hitList, (Rect{4, 18, 592, 452}));
    // A width equal to the second argument is still kept. One more is not clipped to it but falls
    // to three quarters of it, 1280 * 3 / 4 = 960.
    EXPECT_EQ(LimitResultWindowWidth(1280, 1280), 1280);
    EXPECT_EQ(LimitResultWindowWidth(1281, 1280), 960);
    EXPECT_EQ(LimitResultWindowWidth(2000, 1366), 1024);  // 1024.5 toward zero
}

// The anchor joins the words with underscores and keeps 60 characters after "#hl_": of the 70
// given, 30 + 1 + 29 remain. An empty query still yields the bare prefix.
TEST(HitLocation, AnchorAndUrl) {
    EXPECT_EQ(HighlightAnchor(""), "#hl_");
    EXPECT_EQ(HighlightAnchor("L\xE4rm UND Schutz"), "#hl_L\xE4rm_UND_Schutz");
    const std::string seventy = std::string(30, 'a') + " " + std::string(39, 'b');
    EXPECT_EQ(HighlightAnchor(seventy), "#hl_" + std::string(30, 'a') + "_" + std::string(29, 'b'));

    // Case is ignored and something must precede the extension, so ".htm" alone fails. A dot
    // before "html" is not required, which is why "abhtml" passes.
    EXPECT_TRUE(IsHtmlPath("a.HTML"));
    EXPECT_TRUE(IsHtmlPath("x.htm"));
    EXPECT_FALSE(IsHtmlPath(".htm"));
    EXPECT_FALSE(IsHtmlPath("a.pdf"));
    EXPECT_TRUE(IsHtmlPath("abhtml"));

    // Backslashes turn into slashes and stay unescaped as separators. The single byte 0xC4 becomes
    // UTF-8 first and is escaped after that, giving %C3%84. In the anchor the leading # stays as
    // the delimiter, while a later one becomes %23.
    EXPECT_EQ(HitUrl("/w/", "k1\\Seite mit #, 100% und \xC4.htm", "#hl_a_\"<b>#%"),
              "file:///w/daten/k1/Seite%20mit%20%23%2C%20100%25%20und%20%C3%84.htm"
              "#hl_a_%22%3Cb%3E%23%25");
    EXPECT_EQ(HitUrl("/w/", "a.pdf", ""), "file:///w/daten/a.pdf");
}

// Members are built in declaration order, whatever the initializer list says, so fx, dialogs,
// state and port must stay above the engine and hits that are handed them. The index is written in
// the constructor's body, after both exist, so building them must not depend on its files.
class HitNavigatorTest : public ::testing::Test {
  protected:
    HitNavigatorTest()
        : engine(dialogs, state, fx.ProgramDir()),
          hits(
              state, dialogs, port, [this](const std::string& url) { urls.push_back(url); },
              [] { return std::string("/w/"); }, fx.ProgramDir()) {
        testing::WriteSmallWork(fx);
    }

    // Sets the typed and the expanded query alike, since no dialog does the expanding here. The
    // ASSERT leaves this helper alone on failure, not the calling test, which would go on with
    // whatever the state holds.
    void Search(const std::string& query) {
        state.queryText = query;
        state.expandedQuery = query;
        ASSERT_EQ(engine.RunSearch(), 0);
    }

    IndexFixture fx;
    FakeDialogs dialogs;
    SearchState state;
    SearchEngine engine;
    FakeResultPort port;
    // What the navigator asked to open, in order. Cases clear it after the first show to look at
    // later openings alone.
    std::vector<std::string> urls;
    HitNavigator hits;
};

TEST_F(HitNavigatorTest, ShowSearchResultsOpensTheFirstHitWithTheAnchor) {
    Search("l\xE4rm");
    // Rank order: document 1 (16 points), then 5 and 2 (1 point, higher number first).
    hits.ShowSearchResults();
    ASSERT_EQ(port.created, 1);
    ResultWindow& w = *port.window;
    EXPECT_EQ(w.Caption(), "Suchergebnis (3 Fundstellen)");
    EXPECT_EQ(w.TermLine(), "Suchbegriff: l\xE4rm");
    // Column 2 shows the rank counted from 1, so row 2 reads "3". Row 3 lies past the end and
    // gives an empty text instead of failing.
    ASSERT_EQ(w.RowCount(), 3u);
    EXPECT_EQ(w.CellText(0, 0), "L\xE4rm");
    EXPECT_EQ(w.CellText(0, 1), " Wirkungen");
    EXPECT_EQ(w.CellText(2, 2), "3");
    EXPECT_EQ(w.CellText(3, 0), "");
    // The anchor carries the query as searched, with its small l, and not the title's spelling
    // "L\xE4rm".
    EXPECT_EQ(urls, std::vector<std::string>{"file:///w/daten/kapitel1/laerm.htm#hl_l%C3%A4rm"});
    EXPECT_EQ(state.currentHit, 0u);
    EXPECT_EQ(w.InitialRow(), 0u);
    // A second show while it exists changes nothing.
    hits.ShowResultWindow();
    EXPECT_EQ(port.created, 1);
}

TEST_F(HitNavigatorTest, WindowFollowsTheFirstHitsPageLoad) {
    std::vector<std::function<void()>> later;
    // The hook stores the step instead of running it, so the case itself decides when the page
    // load is over.
    hits.SetAfterPageLoad([&](std::function<void()> step) { later.push_back(std::move(step)); });
    // The steps are moved out before they run: a step that queues another would otherwise change
    // the vector being walked. The clear gives the moved-from vector a known empty state.
    auto runLater = [&] {
        auto steps = std::move(later);
        later.clear();
        for (auto& step : steps) step();
    };

    // The page is handed over at once; the window once its load had its chance.
    Search("l\xE4rm");
    hits.ShowSearchResults();
    EXPECT_EQ(urls.size(), 1u);
    EXPECT_EQ(port.created, 0);
    EXPECT_EQ(hits.Window(), nullptr);
    runLater();
    ASSERT_EQ(port.created, 1);
    EXPECT_EQ(port.window->Caption(), "Suchergebnis (3 Fundstellen)");
    EXPECT_EQ(port.window->InitialRow(), 0u);
    runLater();
    EXPECT_EQ(port.created, 1);

    // Closed before it was built, it stays away; shown on demand, it comes at once and once.
    hits.CloseResultWindow();
    // This show queues a step and the close that follows cancels it. The step still runs in
    // runLater, but the count of created windows stays at 1.
    hits.ShowSearchResults();
    hits.CloseResultWindow();
    runLater();
    EXPECT_EQ(port.created, 1);
    hits.ShowSearchResults();
    // Builds the window at once while the step of the show before is still queued. That step then
    // finds a window in place and must not make a second, so the count stays at 2.
    hits.ShowResultWindow();
    EXPECT_EQ(port.created, 2);
    runLater();
    EXPECT_EQ(port.created, 2);

    // A first hit that is no page loads nothing: the window comes at once.
    hits.CloseResultWindow();
    Search("merkblatt");
    hits.ShowSearchResults();
    EXPECT_EQ(port.created, 3);  // its first hit is no page: nothing to wait for
    EXPECT_EQ(port.window->Caption(), "Suchergebnis (1 Fundstellen)");
    runLater();
    EXPECT_EQ(port.created, 3);
}

// The first hit here is a PDF, which the show lists without opening. Choosing its row does open
// it, and the URL then ends at the file name because the highlight anchor belongs to HTML paths.
TEST_F(HitNavigatorTest, FirstHitThatIsNoPageIsNotOpened) {
    Search("merkblatt");
    hits.ShowSearchResults();
    EXPECT_EQ(port.created, 1);
    EXPECT_TRUE(urls.empty());
    // Selected in the list it opens, without an anchor.
    port.window->OnRowSelected(0);
    EXPECT_EQ(urls, std::vector<std::string>{"file:///w/daten/kapitel1/merkblatt.pdf"});
}

// Stepping moves currentHit through the results by index and opens what it lands on, a PDF
// included, unlike the automatic opening of a first hit. At either end it reports and leaves the
// index alone.
TEST_F(HitNavigatorTest, SteppingFollowsRankOrderAndStopsAtTheEnds) {
    Search("l\xE4rm");
    hits.ShowSearchResults();
    urls.clear();
    hits.StepHit(-1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Keine weiteren Fundstellen");
    EXPECT_EQ(dialogs.messages[0].caption, "Hinweis");
    EXPECT_EQ(dialogs.messages[0].icon, Icon::Information);
    EXPECT_EQ(dialogs.messages[0].owner, Owner::None);
    EXPECT_EQ(state.currentHit, 0u);
    hits.StepHit(+1);
    hits.StepHit(+1);
    EXPECT_EQ(urls, (std::vector<std::string>{"file:///w/daten/kapitel1/merkblatt.pdf",
                                              "file:///w/daten/kapitel1/Seite%20mit%20%23.HTML"
                                              "#hl_l%C3%A4rm"}));
    hits.StepHit(+1);
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(state.currentHit, 2u);
    // Stepping works with the window closed, and with no hits at all.
    hits.CloseResultWindow();
    hits.StepHit(-1);
    EXPECT_EQ(state.currentHit, 1u);
    // Shown again, the list starts at the current hit, recorded as chosen.
    hits.ShowResultWindow();
    // The window has to be fetched from the port again, as the earlier one was closed and this is
    // a new object.
    ResultWindow& again = *port.window;
    EXPECT_EQ(again.InitialRow(), 1u);
    // Records the row as selected without opening it. The list's own report for row 1 then counts
    // as no change and opens nothing, whereas row 0 is a real change and adds one URL.
    again.MarkSelected(1);
    const size_t opened = urls.size();
    again.OnRowSelected(1);
    EXPECT_EQ(urls.size(), opened);
    again.OnRowSelected(0);
    EXPECT_EQ(urls.size(), opened + 1);
    // Empties the results behind the navigator's back. With no hits even index 0 is invalid, and a
    // "last index" computed as size() - 1 would wrap around, so the step has to end in the
    // message.
    state.results.clear();
    state.currentHit = 0;
    hits.StepHit(+1);
    EXPECT_EQ(dialogs.messages.size(), 3u);
}

// Sorting reorders rows, not results: a row is translated to its hit before anything opens, and
// currentHit stays an index in rank order.
TEST_F(HitNavigatorTest, SortingKeepsRowsWithTheirHitsAndSteppingIgnoresIt) {
    Search("l\xE4rm");
    hits.ShowSearchResults();
    ResultWindow& w = *port.window;
    w.SortBy(0);  // "L\xE4rm" (1), "L\xE4rm" (3), "Merkblatt" (2): equal titles keep rank order
    EXPECT_EQ(w.CellText(0, 2), "1");
    EXPECT_EQ(w.CellText(1, 2), "3");
    EXPECT_EQ(w.CellText(2, 0), "Merkblatt");
    w.SortBy(1);  // "", " Grenzwerte 10", " Wirkungen"
    EXPECT_EQ(w.CellText(0, 2), "2");
    EXPECT_EQ(w.CellText(1, 1), " Grenzwerte 10");
    EXPECT_EQ(w.CellText(2, 1), " Wirkungen");
    // Selecting the row of rank 3 opens it; the next step goes past the end.
    urls.clear();
    // By column 1 the rows hold ranks 2, 3, 1, so row 1 means rank 3 and currentHit becomes 2. The
    // step back then goes to rank 2 by index, whatever the rows look like.
    w.OnRowSelected(1);
    EXPECT_EQ(state.currentHit, 2u);
    EXPECT_EQ(urls.size(), 1u);
    w.OnRowSelected(1);  // still selected: nothing new
    ASSERT_EQ(urls.size(), 1u);
    hits.StepHit(-1);
    EXPECT_EQ(urls.back(), "file:///w/daten/kapitel1/merkblatt.pdf");
    // Sorting by rank brings rows and hit indexes into line again, checked both ways: HitAt leads
    // from row to hit, RowOf from hit to row.
    w.SortBy(2);
    for (size_t row = 0; row < 3; ++row) EXPECT_EQ(w.HitAt(row), row);
    EXPECT_EQ(w.RowOf(2), 2u);
}

// Activating differs from selecting in that an already selected row opens again. The selection
// follows the hit through the sort: rank 1, marked at row 0, sits at row 2 afterwards, and two
// activations there give two URLs.
TEST_F(HitNavigatorTest, AnActivatedRowOpensItsHitAgain) {
    Search("l\xE4rm");
    hits.ShowSearchResults();
    ResultWindow& w = *port.window;
    w.MarkSelected(0);
    w.SortBy(1);  // rows: ranks 2, 3, 1
    urls.clear();
    w.OnRowActivated(2);
    w.OnRowActivated(2);
    ASSERT_EQ(urls,
              (std::vector<std::string>(2, "file:///w/daten/kapitel1/laerm.htm#hl_l%C3%A4rm")));
    w.OnRowActivated(0);
    EXPECT_EQ(state.currentHit, 1u);
    EXPECT_EQ(urls.back(), "file:///w/daten/kapitel1/merkblatt.pdf");
    // The activated row counts as selected: the selection's report opens nothing more.
    w.OnRowSelected(0);
    EXPECT_EQ(urls.size(), 3u);
    // Row 3 is past the last of three rows, so nothing opens.
    w.OnRowActivated(3);
    EXPECT_EQ(urls.size(), 3u);
}

TEST_F(HitNavigatorTest, F9AndF8StepLikeTheHashCommands) {
    Search("l\xE4rm");
    hits.ShowSearchResults();
    ResultWindow& w = *port.window;
    urls.clear();
    EXPECT_TRUE(w.OnKey({kVkF9}));
    EXPECT_EQ(state.currentHit, 1u);
    EXPECT_TRUE(w.OnKey({kVkF8}));
    EXPECT_EQ(state.currentHit, 0u);
    EXPECT_EQ(urls.size(), 2u);
    // At the first hit the key still counts as handled: it returns true and the message appears,
    // with no move.
    EXPECT_TRUE(w.OnKey({kVkF8}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Keine weiteren Fundstellen");
    // Other keys and chords are left to the main window's table.
    for (KeyChord other : {KeyChord{kVkF9, true}, KeyChord{kVkF8, false, true}, KeyChord{kVkF5},
                           KeyChord{'P', true}})
        EXPECT_FALSE(w.OnKey(other)) << other.key;
    EXPECT_EQ(state.currentHit, 0u);
}

// The files vanish after the search, so the hits exist but their paths cannot be looked up.
// ShowResultWindow is used because it opens no page by itself, which lets urls stay empty to the
// end.
TEST_F(HitNavigatorTest, MissingDocumentFilesAreReportedAndNothingOpens) {
    Search("l\xE4rm");
    hits.ShowResultWindow();
    fx.Remove("index/dateien.idx");
    port.window->OnRowSelected(2);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages.back().text, "Indexdatei DATEIEN.IDX nicht gefunden");
    EXPECT_EQ(state.currentHit, 2u);  // taken all the same
    fx.Remove("index/dateien.dat");
    // DATEIEN.IDX is still missing here, yet the message names DATEIEN.DAT: the data file is
    // checked first.
    hits.StepHit(-1);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages.back().text, "Indexdatei DATEIEN.DAT nicht gefunden");
    EXPECT_EQ(dialogs.messages.back().caption, "Fehler");
    EXPECT_EQ(state.currentHit, 1u);
    EXPECT_TRUE(urls.empty());
}

// The hits are documents 1, 5 and 2 in that order. Offset 0 points document 1 at the empty line,
// and offset 2, just past its "\r\n", points document 2 at a real path. Bad entries are passed
// over without a message.
TEST_F(HitNavigatorTest, BrokenDocumentEntriesOpenNothing) {
    Search("l\xE4rm");
    // A directory too short for document 5, and a record that is an empty line.
    fx.Write("index/dateien.idx", IndexFixture::Directory({0, 2}));
    fx.Write("index/dateien.dat", "\r\nkapitel1\\b.htm\r\n");
    hits.OpenHit(0, HitMode::Normal);  // document 1: empty path
    hits.OpenHit(1, HitMode::Normal);  // document 5: no entry
    hits.OpenHit(7, HitMode::Normal);  // no such hit
    EXPECT_TRUE(urls.empty());
    EXPECT_TRUE(dialogs.messages.empty());
    hits.OpenHit(2, HitMode::Normal);  // document 2
    EXPECT_EQ(urls, std::vector<std::string>{"file:///w/daten/kapitel1/b.htm#hl_l%C3%A4rm"});
}

// The tab ends the path, so "Rest" is left out, and the 300 bytes that follow the record do not
// matter. All five directory entries point at offset 0, so document 1 reads this record.
TEST_F(HitNavigatorTest, PathEndsAtTheFirstControlByte) {
    Search("l\xE4rm");
    std::string record = "kapitel1\\a.htm\tRest\r\n";
    record += std::string(300, 'x');
    fx.Write("index/dateien.dat", record);
    fx.Write("index/dateien.idx", IndexFixture::Directory({0, 0, 0, 0, 0}));
    hits.OpenHit(0, HitMode::Normal);
    EXPECT_EQ(urls, std::vector<std::string>{"file:///w/daten/kapitel1/a.htm#hl_l%C3%A4rm"});
}

TEST_F(HitNavigatorTest, ClosingAndNewSearch) {
    Search("l\xE4rm");
    int commands = 0;
    // The check sits inside the command because the order counts: by the time a new search starts,
    // Window() must already be null.
    hits.SetNewSearchCommand([&] {
        EXPECT_EQ(hits.Window(), nullptr);  // the window is gone first
        ++commands;
    });
    hits.ShowResultWindow();
    port.window->OnNewSearch();
    EXPECT_EQ(port.destroyed, 1);
    EXPECT_EQ(commands, 1);
    hits.ShowResultWindow();
    port.window->OnClose();
    EXPECT_EQ(port.destroyed, 2);
    hits.CloseResultWindow();  // none open: nothing
    EXPECT_EQ(port.destroyed, 2);
    // A window gone with the main frame; an outdated report is ignored.
    hits.ShowResultWindow();
    // The serial tells one window from the next. The first report matches the open window and
    // clears it; repeated after another show, the same number is outdated and must not drop the
    // newer window.
    const unsigned long first = hits.Window()->Serial();
    hits.ResultWindowGone(first);
    EXPECT_EQ(hits.Window(), nullptr);
    hits.ShowResultWindow();
    hits.ResultWindowGone(first);
    EXPECT_NE(hits.Window(), nullptr);
    EXPECT_EQ(port.created, 4);
}

}  // namespace
}  // namespace tarvik
