/*
 * Keeps the logic of the hit list apart from the window system. HitNavigator opens hits and owns
 * the single ResultWindow, which maps display rows to hit indexes and passes the person's choices
 * back to the navigator. Both work on the same SearchState: its results supply the rows, its
 * currentHit is where F8 and F9 step from. The port builds and destroys the visible window, and it
 * must be destroyed before the logic it points to. Closing frees the ResultWindow from within its
 * own methods, so these do nothing after that call.
 */
#include "searchui/result_window.h"

#include <algorithm>
#include <cstdio>

#include "searchui/hit_location.h"

namespace tarvik {
namespace {

// Reading past the end gives 0, so the comparisons need no length checks and a text sorts before
// its own continuations.
unsigned char ByteAt(std::string_view s, size_t i) {
    return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Compares the values of the digit runs starting at a[i] and b[j] without
// converting them, so that runs of any length compare right.
int CompareDigitRuns(std::string_view a, size_t i, std::string_view b, size_t j) {
    while (ByteAt(a, i) == '0' && IsDigit(ByteAt(a, i + 1))) ++i;
    while (ByteAt(b, j) == '0' && IsDigit(ByteAt(b, j + 1))) ++j;
    // With leading zeros passed over, the longer run is the larger value: "10" has two digits and
    // beats "9", while "007" and "7" both count one. Only runs of equal length need a look at
    // their digits.
    size_t lengthA = 0, lengthB = 0;
    while (IsDigit(ByteAt(a, i + lengthA))) ++lengthA;
    while (IsDigit(ByteAt(b, j + lengthB))) ++lengthB;
    if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
    for (size_t k = 0; k < lengthA; ++k) {
        if (a[i + k] != b[j + k]) return a[i + k] < b[j + k] ? -1 : 1;
    }
    return 0;
}

// Stable merge sort of row indexes; it never leaves its ranges, whatever the
// comparison says.
template <typename Less>
void MergeSort(std::vector<size_t>& rows, Less less) {
    std::vector<size_t> buffer(rows.size());
    // Runs of 1, 2, 4 and so on are merged in pairs; std::min clips the last pair. Five rows take
    // three passes.
    for (size_t width = 1; width < rows.size(); width *= 2) {
        for (size_t left = 0; left < rows.size(); left += 2 * width) {
            const size_t mid = std::min(left + width, rows.size());
            const size_t right = std::min(left + 2 * width, rows.size());
            // The right run wins only when strictly smaller, so equal rows keep their order:
            // sorting by "Text" and then by "Abschnitt" leaves the texts ordered within a section.
            size_t i = left, j = mid, k = left;
            while (i < mid && j < right)
                buffer[k++] = less(rows[j], rows[i]) ? rows[j++] : rows[i++];
            while (i < mid) buffer[k++] = rows[i++];
            while (j < right) buffer[k++] = rows[j++];
        }
        rows.swap(buffer);
    }
}

}  // namespace

int CompareSortTexts(std::string_view a, std::string_view b) {
    size_t i = 0;
    for (;; ++i) {
        const unsigned char x = ByteAt(a, i), y = ByteAt(b, i);
        if (x != y) break;
        if (x == 0) return 0;
        // An equal digit stops the scan as well, because the whole numbers must be compared: "12"
        // and "103" share the "1", yet 12 comes first by its shorter run.
        if (IsDigit(x)) break;
    }
    const unsigned char x = ByteAt(a, i), y = ByteAt(b, i);
    if (IsDigit(x) && IsDigit(y)) return CompareDigitRuns(a, i, b, i);
    return x < y ? -1 : 1;
}

std::string SearchTermLine(std::string_view expandedQuery) {
    std::string line = "Suchbegriff: " + std::string(expandedQuery);
    // "Suchbegriff: " takes 13 of the 56 characters, so a query of 43 still fits whole; one of 44
    // loses its last character and gets the dots.
    if (line.size() > kSearchTermLineChars) {
        line.resize(kSearchTermLineChars);
        line += "...";
    }
    return line;
}

std::string ResultCaption(size_t resultCount) {
    return "Suchergebnis (" + std::to_string(resultCount) + " Fundstellen)";
}

// Base units of 8 by 16 make the fractions plain pixels: the buttons sit 27 above the bottom and
// are 23 high, the list starts at (5, 20) and leaves 52 of the height. Multiplying before dividing
// keeps the precision for other units.
ResultLayout LayoutResultWindow(int width, int height, int bx, int by) {
    ResultLayout layout;
    const int buttonY = height - by * 27 / 16;
    const int buttonHeight = by * 23 / 16;
    layout.closeButton = {bx * 119 / 8, buttonY, bx * 78 / 8, buttonHeight};
    layout.newSearchButton = {bx * 254 / 8, buttonY, bx * 87 / 8, buttonHeight};
    layout.hitList = {bx * 5 / 8, by * 20 / 16, width - bx * 10 / 8, height - by * 52 / 16};
    return layout;
}

int LimitResultWindowWidth(int width, int screenWidth) {
    return width > screenWidth ? screenWidth * 3 / 4 : width;
}

HitNavigator::HitNavigator(SearchState& state, Dialogs& dialogs, ResultWindowPort& port,
                           std::function<void(const std::string&)> navigateContent,
                           std::function<std::string()> contentRoot, std::string programDir)
    : state_(state),
      dialogs_(dialogs),
      port_(port),
      navigateContent_(std::move(navigateContent)),
      contentRoot_(std::move(contentRoot)),
      programDir_(std::move(programDir)) {}

// Defined here, where ResultWindow is a complete type, as the unique_ptr needs that to delete it.
HitNavigator::~HitNavigator() = default;

void HitNavigator::ShowSearchResults() {
    state_.currentHit = 0;
    // The window comes at once when the first hit opened nothing (no results, an unreadable path,
    // no page) or when no hook is set to wait for the page.
    if (!OpenHit(0, HitMode::FirstHit) || !afterPageLoad_) {
        ShowResultWindow();
        state_.currentHit = 0;
        return;
    }
    // Building thousands of rows would keep the browser's answers and its
    // report of the page waiting: the page comes first, the window right after.
    windowPending_ = true;
    // The step may run after the navigator is gone. The weak pointer is therefore tested before
    // windowPending_, which is read through this; a window closed or built meanwhile has cleared
    // that flag, and the step then does nothing.
    afterPageLoad_([this, alive = std::weak_ptr<char>(alive_)] {
        if (alive.expired() || !windowPending_) return;
        ShowResultWindow();
    });
}

void HitNavigator::ShowResultWindow() {
    windowPending_ = false;
    // A window already there is kept with its old rows, so CloseResultWindow must come before the
    // results of a new search are shown.
    if (window_) return;
    // window_ is set before the port is called, so that Window() already answers while the view is
    // being built.
    window_ = std::make_unique<ResultWindow>(*this, state_, ++windowsMade_);
    port_.Create(*window_);
}

bool HitNavigator::OpenHit(size_t hit, HitMode mode) {
    if (hit >= state_.results.size()) return false;
    const std::optional<std::string> url =
        HitPageUrl(dialogs_, state_.results[hit].documentNumber, state_.queryText,
                   contentRoot_ ? contentRoot_() : "", mode == HitMode::FirstHit, programDir_);
    if (!url || !navigateContent_) return false;
    navigateContent_(*url);
    return true;
}

void HitNavigator::StepHit(int step) {
    // Signed arithmetic lets a step of -1 from hit 0 give -1 and end in the message instead of
    // wrapping to a huge index.
    const long long next = static_cast<long long>(state_.currentHit) + step;
    if (next >= 0 && next < static_cast<long long>(state_.results.size())) {
        // The current hit moves even if its page then fails to open, so the next key press gets
        // past an unreadable document.
        state_.currentHit = static_cast<size_t>(next);
        OpenHit(state_.currentHit, HitMode::Normal);
        return;
    }
    dialogs_.ShowMessage(
        {"Keine weiteren Fundstellen", "Hinweis", Buttons::Ok, Icon::Information, Owner::None});
}

void HitNavigator::CloseResultWindow() {
    windowPending_ = false;
    if (!window_) return;
    // The visible window goes first, because it still refers to the logic object freed on the next
    // line.
    port_.Destroy();
    window_.reset();
}

void HitNavigator::ResultWindowGone(unsigned long serial) {
    if (window_ && window_->Serial() == serial) window_.reset();
}

// Usually reached from a method of the very window that is closed here; newSearch_ belongs to the
// navigator and is still valid afterwards.
void HitNavigator::RequestNewSearch() {
    CloseResultWindow();
    if (newSearch_) newSearch_();
}

ResultWindow::ResultWindow(HitNavigator& navigator, const SearchState& state, unsigned long serial)
    : navigator_(navigator),
      state_(state),
      serial_(serial),
      caption_(ResultCaption(state.results.size())),
      termLine_(SearchTermLine(state.expandedQuery)) {
    // Rows start in rank order, row j showing hit j; SortBy permutes only this vector and leaves
    // the results alone.
    rows_.resize(state.results.size());
    for (size_t j = 0; j < rows_.size(); ++j) rows_[j] = j;
}

std::optional<size_t> ResultWindow::RowOf(size_t hit) const {
    for (size_t row = 0; row < rows_.size(); ++row) {
        if (rows_[row] == hit) return row;
    }
    return std::nullopt;
}

std::string ResultWindow::CellText(size_t row, int column) const {
    // The second test covers results that have shrunk under an open window, since state_ is a
    // reference and not a copy.
    if (row >= rows_.size() || rows_[row] >= state_.results.size()) return {};
    const size_t hit = rows_[row];
    switch (column) {
        case static_cast<int>(ResultColumn::Text):
            return state_.results[hit].title;
        case static_cast<int>(ResultColumn::Section):
            return state_.results[hit].section;
        case static_cast<int>(ResultColumn::Rank):
            // The rank comes from the hit and not from the row, so hit 4 remains "5" in any sort
            // order.
            return std::to_string(hit + 1);
        default:
            return {};
    }
}

void ResultWindow::SortBy(int column) {
    const auto& results = state_.results;
    auto text = [&](size_t hit) -> std::string_view {
        if (hit >= results.size()) return {};
        return column == static_cast<int>(ResultColumn::Text) ? results[hit].title
                                                              : results[hit].section;
    };
    switch (column) {
        case static_cast<int>(ResultColumn::Text):
        case static_cast<int>(ResultColumn::Section):
            MergeSort(rows_,
                      [&](size_t a, size_t b) { return CompareSortTexts(text(a), text(b)) < 0; });
            break;
        case static_cast<int>(ResultColumn::Rank):
            MergeSort(rows_, [](size_t a, size_t b) { return a < b; });
            break;
        default:
            break;
    }
}

void ResultWindow::OnRowSelected(std::optional<size_t> row) {
    if (!row || *row >= rows_.size()) {
        // Forgetting the hit lets the same row open it again when it is selected next.
        selectedHit_.reset();
        return;
    }
    const size_t hit = rows_[*row];
    // The hit is remembered instead of the row, so the test still holds after sorting has moved
    // it.
    if (selectedHit_ == hit) return;
    selectedHit_ = hit;
    // A message box of OpenHit may outlive this window; nothing of it is used after.
    HitNavigator& navigator = navigator_;
    navigator.State().currentHit = hit;
    navigator.OpenHit(hit, HitMode::Normal);
}

void ResultWindow::OnRowActivated(size_t row) {
    if (row >= rows_.size()) return;
    const size_t hit = rows_[row];
    selectedHit_ = hit;
    HitNavigator& navigator = navigator_;
    navigator.State().currentHit = hit;
    navigator.OpenHit(hit, HitMode::Normal);
}

bool ResultWindow::OnKey(const KeyChord& chord) {
    // Chords with a modifier are declined, which leaves them to the caller.
    if (chord.ctrl || chord.shift || chord.alt) return false;
    if (chord.key == kVkF9) {
        navigator_.StepHit(+1);
        return true;
    }
    if (chord.key == kVkF8) {
        navigator_.StepHit(-1);
        return true;
    }
    return false;
}

size_t ResultWindow::InitialRow() const {
    // Uses the hit index as a row, which fits while the rows are in rank order, as they are for a
    // new window.
    return state_.currentHit < rows_.size() ? state_.currentHit : 0;
}

void ResultWindow::MarkSelected(size_t row) {
    if (row < rows_.size()) selectedHit_ = rows_[row];
}

void ResultWindow::OnClose() {
    navigator_.CloseResultWindow();
}

void ResultWindow::OnWindowGone() {
    navigator_.ResultWindowGone(serial_);
}

void ResultWindow::OnNewSearch() {
    navigator_.RequestNewSearch();
}

}  // namespace tarvik
