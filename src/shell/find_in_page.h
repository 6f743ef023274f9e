// Find in page: what the find bar asks of the browser's find controller and
// what it shows ("3 von 12 Treffern", "Nicht gefunden"). The controller
// searches the top document and its frames, highlights every match and
// selects the current one; its answers arrive later, through the reports below.
// It starts at the selection of the frame that has the focus (where the reader
// clicked), so which match is the current one is asked of the page.
#pragma once

#include <optional>
#include <string>

namespace tarvik {

// The browser's find controller. Texts are UTF-8, as typed in the bar.
class PageFinder {
  public:
    virtual ~PageFinder() = default;
    // Searches from the focused frame's selection (else its top), wrapping
    // around at the end.
    virtual void Search(const std::string& text, bool caseSensitive) = 0;
    virtual void SearchNext() = 0;
    virtual void SearchPrevious() = 0;
    // Counts the matches of text, up to maxMatches.
    virtual void CountMatches(const std::string& text, bool caseSensitive, unsigned maxMatches) = 0;
    // Asks how many matches of text come before the selected one, in the
    // order in which the controller steps through them.
    virtual void LocateSelected(const std::string& text, bool caseSensitive) = 0;
    // Ends the search: the highlights go.
    virtual void Finish() = 0;
};

inline constexpr unsigned kMaxCountedMatches = 1000;

class FindInPage {
  public:
    explicit FindInPage(PageFinder& finder) : finder_(finder) {}

    // The typed text or the case option changed: a new search.
    void SetText(const std::string& text);
    void SetCaseSensitive(bool caseSensitive);
    // "Weiter" (Enter, F3) and "Zurück" (Shift+Enter, Shift+F3).
    void Step(bool forward);
    // The bar closes: the highlights go, and a reopened bar searches anew.
    void Close();

    // Reports of the find controller.
    void Found();
    void NotFound();
    // More than kMaxCountedMatches arrives as any larger number.
    void Counted(unsigned matches);
    // The answer to LocateSelected; nothing when the page could not tell.
    void Located(std::optional<unsigned> matchesBefore);

    // What the bar shows beside the buttons.
    std::string StatusText() const;
    const std::string& Text() const { return text_; }

  private:
    void SearchAnew();
    unsigned Limit() const;  // the last position that can be told

    PageFinder& finder_;
    std::string text_;
    bool caseSensitive_ = false;
    bool notFound_ = false;
    unsigned count_ = 0;    // 0 until counted
    unsigned current_ = 0;  // 1-based position of the selected match; 0: none yet
};

}  // namespace tarvik
