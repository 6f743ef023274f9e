// Fakes of the search UI's window ports and a small work with indexes.
#pragma once

#include <string>
#include <vector>

#include "search/fixture.h"
#include "searchui/result_window.h"
#include "searchui/search_dialog.h"
#include "searchui/search_ui.h"

namespace tarvik::testing {

class FakeSearchDialogView : public SearchDialogView {
  public:
    std::string field;
    std::vector<std::string> suggestions;
    std::optional<size_t> selected;
    bool wholeWords = false;
    bool focused = false;
    int timerPeriod = 0;
    std::vector<std::pair<int, std::string>> texts;
    std::vector<std::string> areas;
    int area = -1;
    bool ended = false;
    int suggestionUpdates = 0;

    std::string FieldText() override { return field; }
    void SetFieldText(const std::string& text) override { field = text; }
    void SetSuggestions(const std::vector<std::string>& lines) override {
        suggestions = lines;
        selected.reset();
        ++suggestionUpdates;
    }
    void SelectSuggestion(size_t index) override {
        if (index < suggestions.size()) selected = index;
    }
    std::optional<std::string> SelectedSuggestion() override {
        if (!selected) return std::nullopt;
        return suggestions[*selected];
    }
    void SetWholeWords(bool checked) override { wholeWords = checked; }
    void FocusField() override { focused = true; }
    void StartTimer(int periodMs) override { timerPeriod = periodMs; }
    void SetControlText(int id, const std::string& text) override { texts.emplace_back(id, text); }
    void SetAreas(const std::vector<std::string>& names, int selection) override {
        areas = names;
        area = selection >= 0 && static_cast<size_t>(selection) < names.size() ? selection : -1;
    }
    int SelectedArea() override { return area; }
    void EndDialog() override { ended = true; }
    std::vector<CorrectionOffer> offers;
    OfferAnswer answer;  // what the reader does with an offer
    OfferAnswer OfferCorrections(const CorrectionOffer& offer) override {
        offers.push_back(offer);
        return answer;
    }
    // "In allen Werken suchen": shown (with its state) or not, and chosen.
    std::optional<bool> allWorksShown;
    bool allWorksChosen = false;
    void ShowAllWorksChoice(bool checked) override { allWorksShown = checked; }
    bool AllWorksChosen() override { return allWorksChosen; }
};

// Runs the dialog like the toolkit: initialisation, then (unless it closed
// already) the person's part, given by the test.
class FakeDialogRunner : public SearchDialogRunner {
  public:
    std::vector<std::string> templates;  // names of the dialogs run
    bool shown = false;                  // the last dialog became visible
    std::function<void(SearchDialog&, FakeSearchDialogView&)> person;
    FakeSearchDialogView lastView;

    void RunModal(const DialogTemplate& dialogTemplate, SearchDialog& logic) override {
        templates.push_back(dialogTemplate.name);
        FakeSearchDialogView view;
        logic.Initialize(view);
        shown = !logic.Closed();
        if (shown && person) person(logic, view);
        lastView = view;
    }
};

class FakeResultPort : public ResultWindowPort {
  public:
    int created = 0;
    int destroyed = 0;
    ResultWindow* window = nullptr;
    void Create(ResultWindow& logic) override {
        ++created;
        window = &logic;
    }
    void Destroy() override {
        ++destroyed;
        window = nullptr;
    }
};

// A work of five pages: "L\xE4rm" is found in documents 1, 2, 5 (5 a PDF),
// "Pegel" in document 3 only (chapter 2).
inline void WriteSmallWork(const IndexFixture& fx) {
    fx.Documents({{"kapitel1\\laerm.htm", "L\xE4rm, Wirkungen"},
                  {"kapitel1\\Seite mit #.HTML", "L\xE4rm, Grenzwerte 10"},
                  {"kapitel2\\pegel.htm", "Pegel, Messung"},
                  {"kapitel2\\x.htm", "Vierte"},
                  {"kapitel1\\merkblatt.pdf", "Merkblatt"}});
    // Document 1 kind 5 (15 points), 2 kind 0, 5 kind 0; document 3 kind 0.
    fx.KeyIndex("phon0", {"LARM=D,10,28", "MERKBLATT=28", "PEGEL=18"});
    fx.KeyIndex("fts", {});
    fx.KeyIndex("words", {"L\xE4rm=3", "Pegel=1", "Schall=2=x"}, true);
}

}  // namespace tarvik::testing
