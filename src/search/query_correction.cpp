// The corrections of a whole query: its unfound terms replaced by close words.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "search/correction.h"
#include "search/correction_distance.h"
#include "search/search_key.h"

namespace tarvik {

namespace {

constexpr size_t kMaxTermsCorrected = 4;
constexpr size_t kMaxQueryChecks = 24;

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperByte(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsOperatorWord(std::string_view word) {
    return EqualsAsciiNoCase(word, "UND") || EqualsAsciiNoCase(word, "ODER") ||
           EqualsAsciiNoCase(word, "NICHT");
}

// A term of the query: where it stands in the text.
struct TermPlace {
    size_t at;
    size_t length;
};

// The terms of a query as the parser would cut them: between blanks, without
// the parentheses, quotation marks, asterisks and paragraph signs around them;
// operator words are no terms.
std::vector<TermPlace> TermsOf(std::string_view query) {
    std::vector<TermPlace> terms;
    size_t pos = 0;
    while (pos < query.size()) {
        while (pos < query.size() && query[pos] == ' ') ++pos;
        size_t end = pos;
        while (end < query.size() && query[end] != ' ') ++end;
        size_t a = pos, b = end;
        for (;;) {
            while (a < b && std::strchr("(\"*\xA7", query[a]) != nullptr) ++a;
            // "UND(" opens a group after the operator.
            const std::string_view rest = query.substr(a, b - a);
            const size_t paren = rest.find('(');
            if (paren != std::string_view::npos && paren > 0 &&
                IsOperatorWord(rest.substr(0, paren))) {
                a += paren;
                continue;
            }
            break;
        }
        while (b > a && std::strchr(")\"*", query[b - 1]) != nullptr) --b;
        // A term ends at a quotation mark, an asterisk or a parenthesis inside it.
        for (size_t k = a; k < b; ++k) {
            if (query[k] == '"' || query[k] == '*' || query[k] == ')') {
                b = k;
                break;
            }
        }
        if (b > a && !IsOperatorWord(query.substr(a, b - a))) terms.push_back({a, b - a});
        pos = end;
    }
    return terms;
}

bool HasDigit(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<std::string> CorrectQuery(std::string_view query, const WordList& words,
                                      const std::function<bool(const std::string&)>& findsHits) {
    struct Unfound {
        TermPlace place;
        std::vector<WordCandidate> candidates;
        bool keepable = false;
    };
    std::vector<Unfound> unfound, partOnly;
    for (const TermPlace& t : TermsOf(query)) {
        const std::string term(query.substr(t.at, t.length));
        // Codes and numbers are not words to correct.
        if (HasDigit(term) || CorrectionForm(term).size() < kMinCorrected) continue;
        if (findsHits(term)) {
            // Found only inside other words, it may still be what went wrong.
            if (!words.HasForm(term)) partOnly.push_back({t, {}, false});
            continue;
        }
        unfound.push_back({t, {}, false});
        if (unfound.size() == kMaxTermsCorrected) break;
    }
    // A term found only inside other words beside one found nowhere may be
    // mistyped too: kept as typed it counts as one edit.
    for (Unfound& p : partOnly) {
        if (unfound.size() == kMaxTermsCorrected) break;
        p.keepable = true;
        unfound.push_back(std::move(p));
    }
    if (unfound.empty()) return {};
    // Replaced from the end of the query backwards, so that places stay valid.
    std::sort(unfound.begin(), unfound.end(),
              [](const Unfound& a, const Unfound& b) { return a.place.at < b.place.at; });
    const size_t perTerm = unfound.size() == 1 ? kMaxCorrections : unfound.size() == 2 ? 4 : 3;
    for (Unfound& u : unfound) {
        u.candidates = words.Candidates(query.substr(u.place.at, u.place.length), perTerm);
        // A term without a close word stays as typed (another may still help an ODER).
        if (u.candidates.empty() || u.keepable) {
            u.candidates.push_back({std::string(query.substr(u.place.at, u.place.length)),
                                    u.keepable ? kEditCost : 0, 0});
            std::stable_sort(u.candidates.begin(), u.candidates.end(),
                             [](const WordCandidate& a, const WordCandidate& b) {
                                 return RankOf(a) < RankOf(b);
                             });
        }
    }

    // Every combination of the terms' candidates, cheapest first. Beside other
    // terms a word's documents weigh in as well: a quarter edit for each power of
    // ten, so that a common word one plain edit away beats a rare one a cheap
    // edit away.
    const bool severalTerms = TermsOf(query).size() > 1;
    auto costOf = [severalTerms](const WordCandidate& c) {
        const double cost = RankOf(c);
        if (!severalTerms || c.documents <= 1) return cost;
        return cost - std::log10(static_cast<double>(c.documents));
    };
    struct Choice {
        std::vector<size_t> pick;
        double cost = 0;
        size_t ranks = 0;
    };
    std::vector<Choice> choices(1);
    for (const Unfound& u : unfound) {
        std::vector<Choice> next;
        for (const Choice& c : choices) {
            for (size_t k = 0; k < u.candidates.size(); ++k) {
                Choice d = c;
                d.pick.push_back(k);
                d.cost += costOf(u.candidates[k]);
                d.ranks += k;
                next.push_back(std::move(d));
            }
        }
        choices = std::move(next);
    }
    std::stable_sort(choices.begin(), choices.end(), [](const Choice& a, const Choice& b) {
        return a.cost != b.cost ? a.cost < b.cost : a.ranks < b.ranks;
    });

    std::vector<std::string> offers;
    size_t checks = 0;
    for (const Choice& c : choices) {
        if (offers.size() == kMaxCorrections || checks == kMaxQueryChecks) break;
        std::string corrected(query);
        for (size_t k = unfound.size(); k-- > 0;) {
            const TermPlace& p = unfound[k].place;
            corrected.replace(p.at, p.length, unfound[k].candidates[c.pick[k]].word);
        }
        if (corrected == query ||
            std::find(offers.begin(), offers.end(), corrected) != offers.end()) {
            continue;
        }
        ++checks;
        if (findsHits(corrected)) offers.push_back(std::move(corrected));
    }
    return offers;
}

}  // namespace tarvik
