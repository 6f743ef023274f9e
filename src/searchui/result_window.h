// The result window and the hit navigation: the hit list as rows of hit
// indexes with cell texts on demand, its sorting, its layout, and the opening
// of hits in the content frame with the highlight anchor.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/dialogs.h"
#include "resources/frame_resources.h"
#include "search/search_state.h"

namespace tarvik {

class ResultWindow;

// The window system's side of the result window: the wx view, or a fake.
class ResultWindowPort {
  public:
    virtual ~ResultWindowPort() = default;
    // Creates and shows the window for logic, owned by the main frame.
    virtual void Create(ResultWindow& logic) = 0;
    // Destroys the window; it calls back nothing.
    virtual void Destroy() = 0;
};

// Negative: a first; positive: b first; 0: equal. Equal bytes are passed over
// until the texts differ or reach the same digit; there the values of the two
// digit runs decide, else the unsigned bytes (the end of a text as 0).
int CompareSortTexts(std::string_view a, std::string_view b);

enum class ResultColumn { Text = 0, Section = 1, Rank = 2 };

struct ColumnSpec {
    const char* heading;
    int widthPixels;
};
inline constexpr std::array<ColumnSpec, 3> kResultColumns = {{
    {"Text", 200},
    {"Abschnitt", 178},
    {"Nr.", 40},
}};

// Characters of "Suchbegriff: …" shown before "..." is appended.
inline constexpr size_t kSearchTermLineChars = 56;

// "Suchbegriff: " + the expanded query, cut after 56 characters + "...".
std::string SearchTermLine(std::string_view expandedQuery);
// "Suchergebnis (N Fundstellen)".
std::string ResultCaption(size_t resultCount);

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};
struct ResultLayout {
    Rect closeButton, newSearchButton, hitList;
};
// The places of the controls for a client area of W × H pixels and the
// dialog base units bx, by.
ResultLayout LayoutResultWindow(int width, int height, int bx, int by);
// A window wider than the screen becomes three quarters of the screen wide.
int LimitResultWindowWidth(int width, int screenWidth);

enum class HitMode { Normal, FirstHit };

// The hits of the last search and the one result window: what the search
// dialog and the pages' hash commands call.
class HitNavigator {
  public:
    HitNavigator(SearchState& state, Dialogs& dialogs, ResultWindowPort& port,
                 std::function<void(const std::string&)> navigateContent,
                 std::function<std::string()> contentRoot, std::string programDir = "");
    ~HitNavigator();

    void ShowSearchResults();
    void ShowResultWindow();
    // True when the hit's page was handed to the content frame.
    bool OpenHit(size_t hit, HitMode mode);
    void StepHit(int step);
    void CloseResultWindow();

    // The window with that serial number was destroyed by the window system
    // (with the main frame); a report about an earlier window is ignored.
    void ResultWindowGone(unsigned long serial);
    ResultWindow* Window() { return window_.get(); }
    SearchState& State() { return state_; }
    // Sent by "&Neue Suche..." once the window is gone: view command 137.
    void SetNewSearchCommand(std::function<void()> command) { newSearch_ = std::move(command); }
    // Runs a step once the page just handed to the content frame has had its
    // chance to load (reported loaded, or a short while later). Unset: at once.
    using AfterPageLoad = std::function<void(std::function<void()>)>;
    void SetAfterPageLoad(AfterPageLoad after) { afterPageLoad_ = std::move(after); }
    void RequestNewSearch();

  private:
    SearchState& state_;
    Dialogs& dialogs_;
    ResultWindowPort& port_;
    std::function<void(const std::string&)> navigateContent_;
    std::function<std::string()> contentRoot_;
    std::string programDir_;
    std::function<void()> newSearch_;
    std::unique_ptr<ResultWindow> window_;
    unsigned long windowsMade_ = 0;
    AfterPageLoad afterPageLoad_;
    // The window of the last search is still to be built.
    bool windowPending_ = false;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

// One result window: its rows in display order, each the index of its hit.
class ResultWindow {
  public:
    ResultWindow(HitNavigator& navigator, const SearchState& state, unsigned long serial);

    // Tells this window from earlier and later ones.
    unsigned long Serial() const { return serial_; }
    std::string Caption() const { return caption_; }
    std::string TermLine() const { return termLine_; }
    size_t RowCount() const { return rows_.size(); }
    size_t HitAt(size_t row) const { return rows_[row]; }
    // The display row of a hit, or nothing.
    std::optional<size_t> RowOf(size_t hit) const;
    // Windows-1252; empty for a row or column out of range.
    std::string CellText(size_t row, int column) const;

    // A heading was clicked: ascending order of that column, rank for "Nr.".
    void SortBy(int column);
    // The selection moved to a row (nothing: no row selected). A row newly
    // selected opens its hit and makes it the current hit.
    void OnRowSelected(std::optional<size_t> row);
    // Return, a double click, or a click on the row already selected: its
    // hit opens again, even when it is the one opened last.
    void OnRowActivated(size_t row);
    // F9 and F8 step to the next and the previous hit; true when the key was one of them.
    bool OnKey(const KeyChord& chord);
    // The row the list starts with under its cursor: the current hit's.
    size_t InitialRow() const;
    // The list shows a row selected without a person choosing it (the row of
    // the hit just opened): recorded, nothing opened.
    void MarkSelected(size_t row);
    // "&Schließen", the close box, Escape.
    void OnClose();
    // "&Neue Suche...".
    void OnNewSearch();
    // The toolkit destroyed the window (with the main frame).
    void OnWindowGone();

  private:
    HitNavigator& navigator_;
    const SearchState& state_;
    unsigned long serial_;
    std::string caption_;
    std::string termLine_;
    std::vector<size_t> rows_;
    std::optional<size_t> selectedHit_;
};

}  // namespace tarvik
