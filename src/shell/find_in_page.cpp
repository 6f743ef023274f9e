#include "shell/find_in_page.h"

namespace tarvik {

void FindInPage::SetText(const std::string& text) {
    text_ = text;
    SearchAnew();
}

void FindInPage::SetCaseSensitive(bool caseSensitive) {
    caseSensitive_ = caseSensitive;
    SearchAnew();
}

void FindInPage::SearchAnew() {
    finder_.Finish();
    notFound_ = false;
    count_ = 0;
    current_ = 0;
    if (text_.empty()) return;
    // Counting marks the matches and unmarks them after, so it goes first:
    // the search's own marks, every match highlighted, stay.
    finder_.CountMatches(text_, caseSensitive_, kMaxCountedMatches);
    finder_.Search(text_, caseSensitive_);
}

void FindInPage::Step(bool forward) {
    if (text_.empty()) return;
    if (current_ == 0 || notFound_) {
        // Nothing selected yet (the bar was closed, or the page changed).
        SearchAnew();
        return;
    }
    if (forward) {
        finder_.SearchNext();
        current_ = count_ > 0 && current_ >= Limit() ? 1 : current_ + 1;
    } else {
        finder_.SearchPrevious();
        current_ = current_ > 1 ? current_ - 1 : Limit() > 0 ? Limit() : 1;
    }
}

void FindInPage::Close() {
    finder_.Finish();
    notFound_ = false;
    count_ = 0;
    current_ = 0;
}

void FindInPage::Found() {
    notFound_ = false;
    // Counting the steps is a guess until the page tells where the match is.
    if (current_ == 0) current_ = 1;
    finder_.LocateSelected(text_, caseSensitive_);
}

void FindInPage::Located(std::optional<unsigned> matchesBefore) {
    if (!matchesBefore || notFound_ || current_ == 0) return;
    current_ = *matchesBefore + 1;
    if (count_ > 0 && current_ > Limit()) current_ = Limit();
}

void FindInPage::NotFound() {
    notFound_ = true;
    current_ = 0;
    count_ = 0;
}

void FindInPage::Counted(unsigned matches) {
    count_ = matches;
    if (matches == 0) {
        notFound_ = true;
        current_ = 0;
    } else if (current_ > Limit()) {
        current_ = Limit();
    }
}

unsigned FindInPage::Limit() const {
    return count_ > kMaxCountedMatches ? kMaxCountedMatches : count_;
}

std::string FindInPage::StatusText() const {
    if (text_.empty()) return {};
    if (notFound_) return "Nicht gefunden";
    if (current_ == 0 || count_ == 0) return {};
    const std::string total = count_ > kMaxCountedMatches
                                  ? "mehr als " + std::to_string(kMaxCountedMatches) + " Treffern"
                              : count_ == 1 ? "1 Treffer"
                                            : std::to_string(count_) + " Treffern";
    return std::to_string(current_) + " von " + total;
}

}  // namespace tarvik
