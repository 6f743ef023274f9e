// The reader's keys, find in page and the page's context menu, without a display.
#include <gtest/gtest.h>

#include "shell/find_in_page.h"
#include "shell/page_context_menu.h"
#include "shell/reader_keys.h"
#include "shell/view_commands.h"

namespace tarvik {
namespace {

// A chord lists the key, then ctrl, shift and alt; modifiers left out are not pressed. They must
// match exactly, so Alt+Left goes back but Ctrl+Alt+Left does nothing. The one leniency is
// Ctrl+Shift with the plus key, which still zooms in.
TEST(ReaderKeys, RunTheCommandsOfTheirKind) {
    struct Case {
        KeyChord chord;
        std::optional<int> command;
    };
    const Case cases[] = {
        {{'F', true}, reader_cmd::kFind},
        {{kVkF3}, reader_cmd::kFindNext},
        {{kVkF3, false, true}, reader_cmd::kFindPrevious},
        {{kVkLeft, false, false, true}, cmd::kBack},
        {{kVkRight, false, false, true}, reader_cmd::kForward},
        {{'R', true}, reader_cmd::kReload},
        {{kVkOemPlus, true}, reader_cmd::kZoomIn},
        {{kVkOemPlus, true, true}, reader_cmd::kZoomIn},  // plus on a shifted key
        {{kVkAdd, true}, reader_cmd::kZoomIn},
        {{kVkOemMinus, true}, reader_cmd::kZoomOut},
        {{kVkSubtract, true}, reader_cmd::kZoomOut},
        {{kVk0, true}, reader_cmd::kZoomReset},
        {{kVkNumpad0, true}, reader_cmd::kZoomReset},
        // Other modifiers, and keys of the accelerator table, are not these.
        {{'F'}, std::nullopt},
        {{'F', true, true}, std::nullopt},
        {{kVkF3, true}, std::nullopt},
        {{kVkLeft}, std::nullopt},
        {{kVkLeft, true, false, true}, std::nullopt},
        {{'R'}, std::nullopt},
        {{kVkOemPlus}, std::nullopt},
        {{kVkOemPlus, true, false, true}, std::nullopt},
        {{kVk0}, std::nullopt},
        {{kVkF5}, std::nullopt},
        {{'C', true}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReaderKeyCommand(c.chord), c.command)
            << c.chord.key << " ctrl " << c.chord.ctrl << " shift " << c.chord.shift << " alt "
            << c.chord.alt;
    EXPECT_EQ(ReaderPointerCommand(PointerGesture::BackButton), cmd::kBack);
    EXPECT_EQ(ReaderPointerCommand(PointerGesture::ForwardButton), reader_cmd::kForward);
    EXPECT_EQ(ReaderPointerCommand(PointerGesture::CtrlWheelUp), reader_cmd::kZoomIn);
    EXPECT_EQ(ReaderPointerCommand(PointerGesture::CtrlWheelDown), reader_cmd::kZoomOut);
}

// Writes each call down as text and never answers. The tests play the page's part themselves by
// calling Found, NotFound, Counted and Located, which lets them choose the order in which answers
// arrive.
struct RecordingFinder : PageFinder {
    std::vector<std::string> calls;
    void Search(const std::string& text, bool caseSensitive) override {
        calls.push_back("search " + text + (caseSensitive ? " Aa" : ""));
    }
    void SearchNext() override { calls.push_back("next"); }
    void SearchPrevious() override { calls.push_back("previous"); }
    // The case flag is left out of the record, so a count reads the same with the option on or
    // off.
    void CountMatches(const std::string& text, bool, unsigned max) override {
        calls.push_back("count " + text + " " + std::to_string(max));
    }
    void LocateSelected(const std::string& text, bool caseSensitive) override {
        calls.push_back("locate " + text + (caseSensitive ? " Aa" : ""));
    }
    void Finish() override { calls.push_back("finish"); }
};

TEST(FindInPage, SearchesFromTheTopAndCountsItsSteps) {
    RecordingFinder finder;
    FindInPage find(finder);
    EXPECT_EQ(find.StatusText(), "");
    // New text ends the previous search first, then asks for a count limited to 1000, then
    // searches.
    find.SetText("Schutz");
    EXPECT_EQ(finder.calls,
              (std::vector<std::string>{"finish", "count Schutz 1000", "search Schutz"}));
    EXPECT_EQ(find.StatusText(), "");  // nothing known yet
    find.Found();
    find.Counted(3);
    EXPECT_EQ(find.StatusText(), "1 von 3 Treffern");
    // The position starts at 1 and moves with each step without waiting for the page: 2, 3, then
    // round to 1, and back from there to 3.
    find.Step(true);
    find.Step(true);
    EXPECT_EQ(find.StatusText(), "3 von 3 Treffern");
    find.Step(true);  // round to the first
    EXPECT_EQ(find.StatusText(), "1 von 3 Treffern");
    find.Step(false);  // and back to the last
    EXPECT_EQ(find.StatusText(), "3 von 3 Treffern");
    // Only the last four calls are compared, since Found has added a locate call before them.
    EXPECT_EQ(std::vector<std::string>(finder.calls.end() - 4, finder.calls.end()),
              (std::vector<std::string>{"next", "next", "next", "previous"}));

    // The case option searches again from the top.
    finder.calls.clear();
    find.SetCaseSensitive(true);
    EXPECT_EQ(finder.calls,
              (std::vector<std::string>{"finish", "count Schutz 1000", "search Schutz Aa"}));
    // Here the count arrives before the match, the reverse of the first search, and the status
    // must come out right either way. A single match takes the singular "Treffer".
    find.Counted(1);
    find.Found();
    EXPECT_EQ(find.StatusText(), "1 von 1 Treffer");

    find.SetText("Schutzz");
    find.NotFound();
    find.Counted(0);
    EXPECT_EQ(find.StatusText(), "Nicht gefunden");
    // Stepping after a miss searches again rather than stepping nowhere.
    finder.calls.clear();
    // A new search records finish, count and search, so index 2 is the search. It still carries
    // "Aa" because changing the text keeps the case option.
    find.Step(true);
    EXPECT_EQ(finder.calls.at(2), "search Schutzz Aa");

    // An empty field searches nothing and shows nothing.
    finder.calls.clear();
    find.SetText("");
    EXPECT_EQ(finder.calls, std::vector<std::string>{"finish"});
    find.Step(true);
    EXPECT_EQ(find.StatusText(), "");
    EXPECT_EQ(finder.calls, std::vector<std::string>{"finish"});
}

TEST(FindInPage, ManyMatchesAndAClosedBar) {
    RecordingFinder finder;
    FindInPage find(finder);
    find.SetText("e");
    find.Found();
    // This is the largest 32-bit unsigned value and stands for an unknown number above the limit.
    // The status names the limit instead, and stepping back from 1 lands on 1000, not on this
    // value.
    find.Counted(4294967295u);  // the controller's "more than asked for"
    EXPECT_EQ(find.StatusText(), "1 von mehr als 1000 Treffern");
    find.Step(false);
    EXPECT_EQ(find.StatusText(), "1000 von mehr als 1000 Treffern");
    find.Close();
    EXPECT_EQ(finder.calls.back(), "finish");
    EXPECT_EQ(find.StatusText(), "");
    EXPECT_EQ(find.Text(), "e");  // kept for the reopened bar
    finder.calls.clear();
    find.Step(true);  // a reopened bar's first step starts from the top
    EXPECT_EQ(finder.calls, (std::vector<std::string>{"finish", "count e 1000", "search e"}));
}

// The controller starts where the reader clicked, so the page tells which
// match is the current one; counting the steps only fills the time until then.
TEST(FindInPage, TheCurrentMatchIsTheOneThePageNames) {
    RecordingFinder finder;
    FindInPage find(finder);
    find.SetText("Schutz");
    find.Found();
    EXPECT_EQ(finder.calls.back(), "locate Schutz");
    find.Counted(5);
    EXPECT_EQ(find.StatusText(), "1 von 5 Treffern");
    // Located takes an index from 0, so 3 is shown as the fourth match. Later steps go on from
    // there: 5, then round to 1.
    find.Located(3);
    EXPECT_EQ(find.StatusText(), "4 von 5 Treffern");
    find.Step(true);
    EXPECT_EQ(find.StatusText(), "5 von 5 Treffern");
    find.Step(true);
    EXPECT_EQ(find.StatusText(), "1 von 5 Treffern");
    find.Found();
    find.Located(0);
    EXPECT_EQ(find.StatusText(), "1 von 5 Treffern");
    // A page that cannot tell leaves the counted step.
    find.Step(false);
    // The step back has already moved the position from 1 to 5, and an empty answer must not undo
    // that.
    find.Found();
    find.Located(std::nullopt);
    EXPECT_EQ(find.StatusText(), "5 von 5 Treffern");
    // Index 9 would be the tenth of five matches, so it is ignored and the position stays at 5.
    find.Located(9);  // never beyond the count
    EXPECT_EQ(find.StatusText(), "5 von 5 Treffern");
    // The case option asks the page again.
    finder.calls.clear();
    find.SetCaseSensitive(true);
    find.Found();
    EXPECT_EQ(finder.calls.back(), "locate Schutz Aa");
    // A late answer after a miss changes nothing.
    find.NotFound();
    find.Located(2);
    EXPECT_EQ(find.StatusText(), "Nicht gefunden");
}

// The labels of a menu, separators as "-".
std::vector<std::string> Labels(const std::vector<ContextMenuItem>& items) {
    std::vector<std::string> labels;
    for (const ContextMenuItem& item : items)
        labels.push_back(item.action == ContextAction::Separator ? "-" : item.label);
    return labels;
}

TEST(PageContextMenu, ShowsTheReadersItemsForWhatLiesUnderThePointer) {
    using L = std::vector<std::string>;
    // Menu texts are in Windows-1252, one byte per character: \xFC is ü, \x85 the ellipsis, \x84
    // and \x93 the quotation marks.
    const std::string bookmarkAndPrint[] = {"Lesezeichen hinzuf\xFCgen", "Drucken\x85"};
    struct Case {
        ContextFacts facts;
        L labels;
    };
    // Some literals are split after an escape because a hex escape takes in every hex digit that
    // follows: "\xF6" directly before "ffnen" would swallow the two f's. Before a letter such as r
    // no split is needed. In the last case a selection is reported without its text, so the search
    // item quotes just the ellipsis.
    const Case cases[] = {
        {{}, {"Neu laden", "-", bookmarkAndPrint[0], bookmarkAndPrint[1]}},
        {{.canGoBack = true, .canGoForward = true, .inFrame = true},
         {"Zur\xFC"
          "ck",
          "Vorw\xE4rts", "Neu laden",
          "Seite in neuem Fenster \xF6"
          "ffnen",
          "-", bookmarkAndPrint[0], bookmarkAndPrint[1]}},
        // On a link the page's own steps give way to the link's.
        {{.onLink = true, .canGoBack = true},
         {"Link \xF6"
          "ffnen",
          "Link in neuem Fenster \xF6"
          "ffnen",
          "Link-Adresse kopieren", "-", bookmarkAndPrint[0], bookmarkAndPrint[1]}},
        {{.hasSelection = true, .canGoBack = true, .selection = " L\xE4rm\n am  Ort "},
         {"Kopieren", "-", "\x84L\xE4rm am Ort\x93 im Werk suchen", "-", bookmarkAndPrint[0],
          bookmarkAndPrint[1]}},
        {{.editable = true},
         {"Ausschneiden", "Kopieren", "Einf\xFCgen", "-", bookmarkAndPrint[0],
          bookmarkAndPrint[1]}},
        {{.onLink = true, .hasSelection = true},
         {"Link \xF6"
          "ffnen",
          "Link in neuem Fenster \xF6"
          "ffnen",
          "Link-Adresse kopieren", "-", "Kopieren", "-", "\x84\x85\x93 im Werk suchen", "-",
          bookmarkAndPrint[0], bookmarkAndPrint[1]}},
    };
    for (const Case& c : cases) EXPECT_EQ(Labels(PageContextMenu(c.facts)), c.labels);
}

TEST(PageContextMenu, TheSearchItemNamesTheSelectionShortenedWhenLong) {
    // Blanks are collapsed before the text is measured. In the fourth case the three blanks become
    // one, which puts the blank after "Ar" at place 30; it is dropped, and 29 characters stand
    // before the ellipsis. A selection of nothing but white space leaves the ellipsis alone.
    const std::pair<const char*, const char*> cases[] = {
        {"Grundpflichten", "\x84Grundpflichten\x93 im Werk suchen"},
        // 30 characters are shown, a blank before the cut goes.
        {"Pflichten des Arbeitgebers und der Besch\xE4"
         "ftigten",
         "\x84Pflichten des Arbeitgebers und\x85\x93 im Werk suchen"},
        {"Gef\xE4hrdungsbeurteilung der Arbeit",
         "\x84Gef\xE4hrdungsbeurteilung der Arb\x85\x93 im Werk suchen"},
        {"Gef\xE4hrdungsbeurteilung der   Ar beit",
         "\x84Gef\xE4hrdungsbeurteilung der Ar\x85\x93 im Werk suchen"},
        {" \n ", "\x84\x85\x93 im Werk suchen"},
    };
    for (const auto& [selection, label] : cases) EXPECT_EQ(SearchSelectionLabel(selection), label);
}

TEST(PageContextMenu, ItemsRunTheProgramsCommands) {
    // An empty result means that the action has no command number, as with opening a link or
    // searching the work for the selection.
    const std::pair<ContextAction, std::optional<int>> cases[] = {
        {ContextAction::Back, cmd::kBack},
        {ContextAction::Forward, reader_cmd::kForward},
        {ContextAction::Reload, reader_cmd::kReload},
        {ContextAction::AddBookmark, cmd::kAddBookmark},
        {ContextAction::Print, cmd::kPrintWithBackground},
        {ContextAction::OpenLink, std::nullopt},
        {ContextAction::SearchInWork, std::nullopt},
    };
    for (auto [action, command] : cases) EXPECT_EQ(ContextActionCommand(action), command);
}

TEST(PageContextMenu, TheSelectionIsSearchedAsOneLineCutLikeAPresetSearch) {
    // Line breaks, tabs and the no-break space \xA0 count as blanks. Each run of them becomes one
    // blank and those at the ends go, so a selection of white space alone gives an empty query.
    EXPECT_EQ(SelectionQuery("  L\xE4rm\r\n\tund \xA0 Vibration \n"), "L\xE4rm und Vibration");
    EXPECT_EQ(SelectionQuery(" \n "), "");
    // The query keeps at most 127 characters, far more than the 30 shown in the menu label, so a
    // shortened label does not mean a shortened search.
    EXPECT_EQ(SelectionQuery(std::string(200, 'a')).size(), 127u);
}

}  // namespace
}  // namespace tarvik
