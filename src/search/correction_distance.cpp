// The weighted distance of two correction forms and the rows it is built of.
#include "search/correction_distance.h"

#include <algorithm>
#include <array>

namespace tarvik {

namespace {

constexpr size_t kFirstPart = 3;     // a Fugen-s follows a first part at least this long
constexpr size_t kFirstLetters = 2;  // the letters a reader is least sure of

bool IsVowel(unsigned char c) {
    return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y';
}

// Key positions of the letters on a German keyboard, in quarter keys: rows are
// staggered by a quarter and a half key.
struct KeyPlace {
    int row = -1;
    int column = 0;
};

constexpr std::array<KeyPlace, 256> MakeKeyboard() {
    std::array<KeyPlace, 256> places{};
    const char* rows[] = {"QWERTZUIOP", "ASDFGHJKL", "YXCVBNM"};
    const int offsets[] = {0, 1, 3};
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; rows[r][k] != 0; ++k) {
            places[static_cast<unsigned char>(rows[r][k])] = {r, offsets[r] + 4 * k};
        }
    }
    return places;
}
constexpr std::array<KeyPlace, 256> kKeyboard = MakeKeyboard();

bool Neighbours(unsigned char a, unsigned char b) {
    const KeyPlace pa = kKeyboard[a], pb = kKeyboard[b];
    if (pa.row < 0 || pb.row < 0) return false;
    const int rows = pa.row > pb.row ? pa.row - pb.row : pb.row - pa.row;
    const int columns = pa.column > pb.column ? pa.column - pb.column : pb.column - pa.column;
    return rows == 0 ? columns == 4 : rows == 1 && columns <= 4;
}

// Letters that sound alike or are written for each other.
bool SoundAlike(unsigned char a, unsigned char b) {
    static constexpr const char* kPairs[] = {"DT", "BP", "GK", "FV", "CK", "CZ", "SZ", "IY", "AE"};
    for (const char* p : kPairs) {
        if ((a == p[0] && b == p[1]) || (a == p[1] && b == p[0])) return true;
    }
    return false;
}

int ReplaceCost(unsigned char a, unsigned char b) {
    if (a == b) return 0;
    if (SoundAlike(a, b)) return kCheap;
    if (Neighbours(a, b) || (IsVowel(a) && IsVowel(b))) return kLikely;
    return kEditCost;
}

// The cost of a letter that one text has and the other lacks. before: the
// letter before it in its own text; next: the letter that follows in the other
// text (0 at the end), against which it would stand.
int GapCost(unsigned char c, unsigned char before, unsigned char next, bool nearStart) {
    if (c == 'H') return kCheap;
    if (c == before || c == next) return kCheap;  // doubled or single
    if (c == 'S' && !nearStart) return kCheap;    // Fugen-s, behind a first part
    if ((c == 'T' && next == 'Z') || (c == 'C' && next == 'K')) return kCheap;
    if (c == 'E' || c == 'N') return kLikely;
    return kEditCost;
}

// Swapped neighbours are among the commonest slips of typing.
int SwapCost(unsigned char a, unsigned char b) {
    return (a == 'I' && b == 'E') || (a == 'E' && b == 'I') ? kCheap : kLikely;
}

}  // namespace

std::vector<int> DeleteCosts(std::string_view q) {
    std::vector<int> costs(q.size() + 1, 0);
    for (size_t i = 1; i <= q.size(); ++i) {
        const auto c = static_cast<unsigned char>(q[i - 1]);
        const unsigned char before = i >= 2 ? static_cast<unsigned char>(q[i - 2]) : 0;
        const unsigned char next = i < q.size() ? static_cast<unsigned char>(q[i]) : 0;
        costs[i] = GapCost(c, before, next, i <= kFirstPart);
    }
    return costs;
}

void NextRow(std::string_view q, const std::vector<int>& del, const int* above, const int* twoAbove,
             unsigned char c, unsigned char before, size_t j, int* row, bool reverse) {
    const size_t n = q.size();
    auto insert = [&](size_t i) {
        const unsigned char next = i < n ? static_cast<unsigned char>(q[i]) : 0;
        const int forward = GapCost(c, j >= 2 ? before : 0, next, !reverse && j <= kFirstPart);
        if (!reverse || i == 0) return forward;
        return std::min(
            forward, GapCost(c, j >= 2 ? before : 0, static_cast<unsigned char>(q[i - 1]), false));
    };
    row[0] = above[0] + insert(0);
    for (size_t i = 1; i <= n; ++i) {
        const auto qc = static_cast<unsigned char>(q[i - 1]);
        int replace = ReplaceCost(qc, c);
        // The first letters are the ones a reader is least sure of.
        if (replace > kLikely &&
            (reverse ? i + 1 >= n : i <= kFirstLetters && j <= kFirstLetters)) {
            replace = kLikely;
        }
        int best = above[i - 1] + replace;
        best = std::min(best, above[i] + insert(i));
        best = std::min(best, row[i - 1] + del[i]);
        if (twoAbove && i >= 2 && qc == before && static_cast<unsigned char>(q[i - 2]) == c &&
            qc != c) {
            best = std::min(best, twoAbove[i - 2] + SwapCost(c, before));
        }
        row[i] = best;
    }
}

unsigned char LowerByte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    return c;
}
unsigned char UpperByte(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    return c;
}

std::string CorrectionForm(std::string_view word) {
    std::string form;
    form.reserve(word.size());
    for (const char ch : word) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case 0xE4:
            case 0xC4:
                form += 'A';
                break;
            case 0xF6:
            case 0xD6:
                form += 'O';
                break;
            case 0xFC:
            case 0xDC:
                form += 'U';
                break;
            case 0xDF:
                form += 'S';
                break;
            default:
                form += static_cast<char>(UpperByte(c));
        }
    }
    return form;
}

int CorrectionDistance(std::string_view q, std::string_view w) {
    const size_t n = q.size();
    const std::vector<int> del = DeleteCosts(q);
    std::vector<int> rows(3 * (n + 1));
    int* twoAbove = rows.data();
    int* above = rows.data() + (n + 1);
    int* row = rows.data() + 2 * (n + 1);
    for (size_t i = 0; i <= n; ++i) above[i] = i == 0 ? 0 : above[i - 1] + del[i];
    for (size_t j = 1; j <= w.size(); ++j) {
        const auto c = static_cast<unsigned char>(w[j - 1]);
        const unsigned char before = j >= 2 ? static_cast<unsigned char>(w[j - 2]) : 0;
        NextRow(q, del, above, j >= 2 ? twoAbove : nullptr, c, before, j, row, false);
        std::swap(twoAbove, above);
        std::swap(above, row);
    }
    return above[n];
}

}  // namespace tarvik
