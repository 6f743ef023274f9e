/*
 * Turns the word file into a sorted list in memory and finds the words in it that lie close to a
 * mistyped term. Refresh rereads the file when its identity has changed and passes the bytes to
 * Read, which rebuilds the packed strings and both sort orders together, because the entries are
 * offsets into those strings. Candidates walks the orders like letter trees with one row of edit
 * costs per letter, widening the budget while too few words turn up. It then adds words of the
 * same stem, sorts by cost and drops doubles.
 */
#include "search/correction.h"

#include <libstemmer.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/line_reader.h"
#include "search/correction_distance.h"
#include "search/index_format.h"
#include "search/search_key.h"

namespace tarvik {

namespace {

// In bytes. Longer words are not read, terms with a longer form get no candidates, and the walk
// goes no deeper, which bounds its row buffer.
constexpr size_t kMaxKey = 64;
// How far a stem may lie behind the typed key's end for an inflected form.
constexpr size_t kMaxInflection = 5;
// Bounds the work when a short stem begins very many words.
constexpr size_t kMaxStemScan = 4000;

// The budgets to try in turn; a later one is used only when the one before found fewer words than
// wanted. A key of four letters gets one edit, then 6 quarters of an edit; one of twelve goes up
// to three edits.
std::vector<int> BudgetsFor(size_t keyLength) {
    if (keyLength <= 3) return {kEditCost};
    if (keyLength <= 4) return {kEditCost, 6};
    if (keyLength < 12) return {kEditCost, 2 * kEditCost};
    return {kEditCost, 2 * kEditCost, 3 * kEditCost};
}

// "a12b30" gives 12, and a text without digits gives 0. Clamping at each digit keeps a long run of
// digits from overflowing.
int FirstNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] < '0' || text[i] > '9')) ++i;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min<long long>(value * 10 + (text[i] - '0'), INT32_MAX);
    }
    return static_cast<int>(value);
}

}  // namespace

int RankOf(const WordCandidate& c) {
    return c.cost;
}

// A binary search that relies on Read having sorted the entries by form; lower_bound may stop at a
// greater key, hence the test for equality.
bool WordList::HasForm(std::string_view term) const {
    const std::string form = CorrectionForm(term);
    const auto at =
        std::lower_bound(entries_.begin(), entries_.end(), std::string_view(form),
                         [this](const Entry& e, std::string_view f) { return KeyOf(e) < f; });
    return at != entries_.end() && KeyOf(*at) == form;
}

// The German stemmer of the Snowball project, on forms lowered.
struct WordList::Stemmer {
    // The Snowball stemmer keeps its working state and its result in the one object, so the lock
    // is held until the stem has been copied out.
    std::mutex lock;
    // Null when the library lacks this algorithm or encoding; StemOfKey then returns keys
    // unchanged.
    sb_stemmer* stemmer = sb_stemmer_new("german", "ISO_8859_1");

    std::string StemOfKey(std::string_view key) {
        std::string lowered(key);
        for (char& c : lowered) c = static_cast<char>(LowerByte(static_cast<unsigned char>(c)));
        std::lock_guard<std::mutex> held(lock);
        if (stemmer == nullptr) return std::string(key);
        const sb_symbol* stem =
            sb_stemmer_stem(stemmer, reinterpret_cast<const sb_symbol*>(lowered.data()),
                            static_cast<int>(lowered.size()));
        if (stem == nullptr) return std::string(key);
        std::string out(reinterpret_cast<const char*>(stem),
                        static_cast<size_t>(sb_stemmer_length(stemmer)));
        // Back to capitals, so that the stem can be compared with the start of the list's keys.
        for (char& c : out) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
        return out;
    }
    ~Stemmer() {
        if (stemmer) sb_stemmer_delete(stemmer);
    }
};

WordList::WordList() : stemmer_(std::make_unique<Stemmer>()) {}
// Defined here, where Stemmer is a complete type, as unique_ptr needs that to delete it.
WordList::~WordList() = default;

size_t WordList::MemoryBytes() const {
    return keys_.capacity() + reversedKeys_.capacity() + words_.capacity() +
           entries_.capacity() * sizeof(Entry) + byReversedKey_.capacity() * sizeof(uint32_t);
}

// An unchanged file costs only the identity check. A file that does not exist is tried again at
// each call.
bool WordList::Refresh(const std::string& programDir) {
    const std::string path = programDir + kWordsDat;
    const FileIdentity now = FileIdentity::OfPath(path);
    if (now.exists && now == identity_) return readable_;
    identity_ = now;  // before reading: a change meanwhile is seen next time
    const std::optional<ByteFile> file = ByteFile::Open(path);
    readable_ = file.has_value();
    // Read copies what it keeps, so the file may close on return; an empty view empties the list.
    Read(file ? file->Bytes() : std::string_view());
    return readable_;
}

void WordList::Read(std::string_view lines) {
    struct Raw {
        std::string key;
        std::string form;
        std::string_view word;
        int documents;
    };
    std::vector<Raw> raw;
    size_t pos = 0;
    while (pos < lines.size()) {
        const size_t lf = lines.find('\n', pos);
        if (lf == std::string_view::npos) break;  // a last line without its end is not used
        std::string_view line = lines.substr(pos, lf - pos);
        pos = lf + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t eq = line.find('=');
        const std::string_view word = line.substr(0, eq);
        const std::string_view note = eq == std::string_view::npos ? "" : line.substr(eq + 1);
        // The length limit also lets the word's length fit the uint8_t of Entry.
        if (word.empty() || word.size() > kMaxKey || word.find('\0') != std::string_view::npos) {
            continue;
        }
        std::string key = SearchKeyOf(std::string(word));
        std::string form = CorrectionForm(word);
        if (key.empty() || form.empty()) continue;
        // The word stays a view into lines until it is copied to words_ below.
        raw.push_back({std::move(key), std::move(form), word, FirstNumber(note)});
    }
    // One word per search key (the others find the same), the one in the
    // most documents; then in the order of their forms.
    std::sort(raw.begin(), raw.end(), [](const Raw& a, const Raw& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.documents > b.documents;
    });
    raw.erase(std::unique(raw.begin(), raw.end(),
                          [](const Raw& a, const Raw& b) { return a.key == b.key; }),
              raw.end());
    // A second sort is needed because the search key that picked the spellings is not the form
    // that HasForm and the walks search by.
    std::sort(raw.begin(), raw.end(), [](const Raw& a, const Raw& b) { return a.form < b.form; });
    keys_.clear();
    words_.clear();
    entries_.clear();
    reversedKeys_.clear();
    byReversedKey_.clear();
    size_t keyBytes = 0, wordBytes = 0, distinct = 0;
    for (size_t k = 0; k < raw.size(); ++k) {
        keyBytes += raw[k].form.size();
        wordBytes += raw[k].word.size();
        ++distinct;
    }
    keys_.reserve(keyBytes);
    words_.reserve(wordBytes);
    entries_.reserve(distinct);
    for (size_t k = 0; k < raw.size(); ++k) {
        Entry e;
        // Offsets are taken before the append. They stay right if the strings are moved, as
        // pointers would not.
        e.key = static_cast<uint32_t>(keys_.size());
        e.word = static_cast<uint32_t>(words_.size());
        e.keyLength = static_cast<uint8_t>(raw[k].form.size());
        e.wordLength = static_cast<uint8_t>(raw[k].word.size());
        e.documents = raw[k].documents;
        keys_ += raw[k].form;
        words_ += raw[k].word;
        entries_.push_back(e);
    }
    // This only gives reversedKeys_ its length; the loop overwrites the bytes. Keys ABCD and XY,
    // stored as ABCDXY, become DCBAYX, so an entry's offset and length serve both strings.
    reversedKeys_.assign(keys_.rbegin(), keys_.rend());
    // Each key reversed in the place of the key itself.
    for (const Entry& e : entries_) {
        std::reverse_copy(keys_.begin() + e.key, keys_.begin() + e.key + e.keyLength,
                          reversedKeys_.begin() + e.key);
    }
    byReversedKey_.resize(entries_.size());
    for (size_t k = 0; k < entries_.size(); ++k) byReversedKey_[k] = static_cast<uint32_t>(k);
    auto reversedOf = [this](uint32_t k) {
        return std::string_view(reversedKeys_.data() + entries_[k].key, entries_[k].keyLength);
    };
    std::sort(byReversedKey_.begin(), byReversedKey_.end(),
              [&](uint32_t a, uint32_t b) { return reversedOf(a) < reversedOf(b); });
}

struct WordList::Walk {
    std::string_view q;
    // Cost of leaving out each letter of q, counted from 1; element 0 belongs to no letter.
    std::vector<int> del;
    bool reverse = false;
    int budget = 0;
    // A word within the budget is within half of it on one half of q: the
    // forward walk takes the words whose path reaches q's middle (column
    // half) at most halfBudget, the reverse walk those whose path from the
    // end does. Without a half budget every path counts.
    size_t half = 0;
    int halfBudget = INT32_MAX;
    std::vector<int> rows;     // one row of q.size() + 1 per depth
    std::vector<char> passed;  // per depth: the middle was reached within halfBudget
    // The index is into entries_ in both directions, so that the results of the two walks can be
    // compared.
    std::vector<std::pair<size_t, int>> found;  // entry index, cost
    int* Row(size_t depth) { return rows.data() + depth * (q.size() + 1); }
};

std::string_view WordList::KeyAt(bool reverse, size_t k) const {
    const Entry& e = entries_[reverse ? byReversedKey_[k] : k];
    return {(reverse ? reversedKeys_ : keys_).data() + e.key, e.keyLength};
}

// Handles the entries lo to hi, which share their first depth letters, and calls itself for each
// run with the same next letter. HAUS and HAUT thus share the rows for H, A and U. Row(depth) must
// be filled before the call.
void WordList::WalkNode(Walk& walk, size_t lo, size_t hi, size_t depth) const {
    const size_t n = walk.q.size();
    const bool reverse = walk.reverse;
    const char* bytes = (reverse ? reversedKeys_ : keys_).data();
    auto entryAt = [&](size_t k) -> const Entry& {
        return entries_[reverse ? byReversedKey_[k] : k];
    };
    // The entries of the range share their first depth letters; one that ends
    // here sorts first.
    for (; lo < hi && entryAt(lo).keyLength == depth; ++lo) {
        // The last cell of the row is the cost of turning all of q into this whole key.
        const int cost = walk.Row(depth)[n];
        if (cost <= walk.budget && walk.passed[depth]) {
            walk.found.emplace_back(reverse ? byReversedKey_[lo] : lo, cost);
        }
    }
    if (depth >= kMaxKey || lo >= hi) return;
    // One value serves the whole range, as its entries agree in the letter at depth - 1.
    const unsigned char before =
        depth > 0 ? static_cast<unsigned char>(KeyAt(reverse, lo)[depth - 1]) : 0;
    while (lo < hi) {
        // Compared as unsigned bytes, the order string_view sorts by; signed chars would put
        // umlauts before A and break the search below. Keys ending at this depth were skipped
        // above, so the letter exists.
        const auto c = static_cast<unsigned char>(KeyAt(reverse, lo)[depth]);
        size_t a = lo, b = hi;  // the first entry whose letter here is greater than c
        while (a < b) {
            const size_t mid = a + (b - a) / 2;
            if (static_cast<unsigned char>(bytes[entryAt(mid).key + depth]) <= c) {
                a = mid + 1;
            } else {
                b = mid;
            }
        }
        const size_t next = a;
        int* row = walk.Row(depth + 1);
        NextRow(walk.q, walk.del, walk.Row(depth), depth >= 1 ? walk.Row(depth - 1) : nullptr, c,
                before, depth + 1, row, reverse);
        // A branch is left as soon as its row has no cell within the budget, which keeps the walk
        // far smaller than the list.
        bool viable = *std::min_element(row, row + n + 1) <= walk.budget;
        if (viable && walk.halfBudget != INT32_MAX) {
            // Once the middle was reached cheaply, this holds for all longer keys of the branch.
            // Until then some cell up to the middle must still be within halfBudget.
            const bool passed = walk.passed[depth] || row[walk.half] <= walk.halfBudget;
            walk.passed[depth + 1] = passed;
            viable = passed || *std::min_element(row, row + walk.half + 1) <= walk.halfBudget;
        } else {
            walk.passed[depth + 1] = 1;
        }
        if (viable) WalkNode(walk, lo, next, depth + 1);
        lo = next;
    }
}

// Adds inflected forms that may be too many edits away for the walk. Words sharing the stem's
// letters lie together in the forward order, so the scan starts at the first and ends at the first
// key that begins otherwise.
void WordList::AddStemCandidates(std::string_view key, std::vector<WordCandidate>& out) const {
    if (key.size() < 5) return;
    const std::string stem = stemmer_->StemOfKey(key);
    if (stem.size() < 4 || stem.size() > key.size()) return;
    auto at = std::lower_bound(entries_.begin(), entries_.end(), std::string_view(stem),
                               [this](const Entry& e, std::string_view s) { return KeyOf(e) < s; });
    for (size_t scanned = 0; at != entries_.end() && scanned < kMaxStemScan; ++at, ++scanned) {
        const std::string_view k = KeyOf(*at);
        if (k.substr(0, stem.size()) != stem) break;
        if (k.size() > stem.size() + kMaxInflection || k == key) continue;
        // The same beginning does not prove the same stem. This test comes after the cheap ones
        // because it locks and runs the stemmer.
        if (stemmer_->StemOfKey(k) != stem) continue;
        if (SearchKeyOf(std::string(WordOf(*at))) == SearchKeyOf(std::string(key))) continue;
        // The cap lets a distant ending rank no worse than kLikely, while a closer word keeps its
        // lower cost.
        const int cost = std::min(CorrectionDistance(key, k), kLikely);
        out.push_back({std::string(WordOf(*at)), cost, at->documents});
    }
}

std::vector<WordCandidate> WordList::Candidates(std::string_view term, size_t maxCount) const {
    const std::string key = CorrectionForm(term);
    const std::string typedKey = SearchKeyOf(std::string(term));
    if (key.size() < kMinCorrected || key.size() > kMaxKey || entries_.empty() || maxCount == 0)
        return {};
    std::string reversed(key.rbegin(), key.rend());
    std::vector<std::pair<size_t, int>> found;
    auto walk = [&](bool reverse, int budget, int halfBudget) {
        Walk w;
        w.q = reverse ? std::string_view(reversed) : std::string_view(key);
        w.del = DeleteCosts(key);
        // Follows the reversed letters; element 0 stays where it is.
        if (reverse) std::reverse(w.del.begin() + 1, w.del.end());
        w.reverse = reverse;
        w.budget = budget;
        // Both directions must cut the key at the same place. With five letters the forward middle
        // is 2 and the reverse one 3, both between the second and third letter.
        w.half = reverse ? key.size() - key.size() / 2 : key.size() / 2;
        w.halfBudget = halfBudget;
        w.rows.resize((kMaxKey + 2) * (key.size() + 1));
        w.passed.assign(kMaxKey + 2, halfBudget == INT32_MAX ? 1 : 0);
        // Row 0 is the cost against an empty word: the first i letters of q all left out.
        for (size_t i = 0; i <= key.size(); ++i) {
            w.Row(0)[i] = i == 0 ? 0 : w.Row(0)[i - 1] + w.del[i];
        }
        if (halfBudget != INT32_MAX) w.passed[0] = w.Row(0)[w.half] <= halfBudget;
        WalkNode(w, 0, entries_.size(), 0);
        for (auto& [index, cost] : w.found) {
            // The reverse walk's costs are a lower bound.
            if (reverse) cost = CorrectionDistance(key, KeyOf(entries_[index]));
            // The cost is tested again since the recomputed one may exceed the budget. Cost 0 is
            // the typed form itself and no correction.
            if (cost > 0 && cost <= budget) found.emplace_back(index, cost);
        }
    };
    for (const int budget : BudgetsFor(key.size())) {
        found.clear();
        if (budget <= kEditCost) {
            walk(false, budget, INT32_MAX);
        } else {
            // With budget 6 each walk allows 3 up to the middle. A word spending 5 on the first
            // half and 1 on the second is missed forwards but found from its end.
            walk(false, budget, budget / 2);
            walk(true, budget, budget / 2);
            // Both walks may find the same word; sorting by index puts the two side by side for
            // unique, the lower cost first.
            std::sort(found.begin(), found.end());
            found.erase(
                std::unique(found.begin(), found.end(),
                            [](const auto& x, const auto& y) { return x.first == y.first; }),
                found.end());
        }
        if (found.size() >= maxCount) break;
    }
    std::vector<WordCandidate> out;
    out.reserve(found.size());
    for (const auto& [index, cost] : found) {
        // A spelling of the typed key itself finds what it found.
        if (SearchKeyOf(std::string(WordOf(entries_[index]))) == typedKey) continue;
        out.push_back({std::string(WordOf(entries_[index])), cost, entries_[index].documents});
    }
    AddStemCandidates(key, out);
    // The word itself decides last, so that equal candidates come out in the same order each time.
    std::sort(out.begin(), out.end(), [](const WordCandidate& a, const WordCandidate& b) {
        if (RankOf(a) != RankOf(b)) return RankOf(a) < RankOf(b);
        if (a.documents != b.documents) return a.documents > b.documents;
        return a.word < b.word;
    });
    // A word found by its stem and by its letters counts once, at its lower cost.
    std::vector<WordCandidate> unique;
    for (WordCandidate& c : out) {
        const bool seen = std::any_of(unique.begin(), unique.end(),
                                      [&](const WordCandidate& u) { return u.word == c.word; });
        if (!seen) unique.push_back(std::move(c));
        // Testing for equality after an insertion is enough, as a maxCount of 0 has returned at
        // the top.
        if (unique.size() == maxCount) break;
    }
    return unique;
}
}  // namespace tarvik
