#include "shell/find_in_page.h"

namespace tarvik {

void FindInPage::SetText(const std::string& text) {
    text_ = text;
    SearchFromTop();
}

void FindInPage::SetCaseSensitive(bool caseSensitive) {
    caseSensitive_ = caseSensitive;
    SearchFromTop();
}

void FindInPage::SearchFromTop() {
    // The search starts at the top, so the first match is number 1.
    finder_.Finish();
    notFound_ = false;
    count_ = 0;
    current_ = 0;
    if (text_.empty()) return;
    finder_.Search(text_, caseSensitive_);
    finder_.CountMatches(text_, caseSensitive_, kMaxCountedMatches);
}

void FindInPage::Step(bool forward) {
    if (text_.empty()) return;
    if (current_ == 0 || notFound_) {
        // Nothing selected yet (the bar was closed, or the page changed).
        SearchFromTop();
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
    if (current_ == 0) current_ = 1;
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
