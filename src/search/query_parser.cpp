/*
 * Evaluates a boolean query into one posting list by recursive descent. EvaluateQuery alternates
 * ReadOperand and ReadOperator and folds each operand into an accumulator at once, so no operator
 * binds tighter than another: A ODER B UND C means (A ODER B) UND C. A group calls EvaluateQuery
 * again on the same buffer and cursor, while a plain term goes to LookupTerm. The merges walk both
 * lists forward once and rely on ascending order.
 */
#include "search/query_parser.h"

#include <cstring>

namespace tarvik {

namespace {
// The end of a list reads as its ending 0.
inline Posting At(const PostingList& list, size_t i) {
    return i < list.size() ? list[i] : 0;
}
}  // namespace

// Left {41, 43} and right {42, 50} give {41, 43, 42}: document 5 is in both, 50 belongs to
// document 6. Within a document left's postings come before right's, and duplicates stay.
void MergeAnd(PostingList& left, const PostingList& right) {
    if (left.empty() || right.empty()) {
        left.clear();
        return;
    }
    PostingList out;
    out.reserve(left.size() + right.size());
    size_t i = 0, j = 0;
    const size_t ln = left.size(), rn = right.size();
    for (;;) {
        while (DocumentOf(left[i]) < DocumentOf(right[j])) {
            // Once one side runs out, no further document can occur in both.
            if (++i == ln) goto done;
        }
        while (DocumentOf(right[j]) < DocumentOf(left[i])) {
            if (++j == rn) goto done;
        }
        if (DocumentOf(left[i]) == DocumentOf(right[j])) {
            const int d = DocumentOf(left[i]);
            while (i < ln && DocumentOf(left[i]) == d) out.push_back(left[i++]);
            while (j < rn && DocumentOf(right[j]) == d) out.push_back(right[j++]);
            if (i == ln || j == rn) break;
        }
    }
done:
    if (out.size() > kMaxAndPostings) out.resize(kMaxAndPostings);
    left = std::move(out);
}

void MergeOr(PostingList& left, const PostingList& right) {
    PostingList out;
    out.reserve(left.size() + right.size());
    size_t i = 0, j = 0;
    const size_t ln = left.size(), rn = right.size();
    // At() gives 0 past the end, so with postings above 0 the inner loops stop when a side is used
    // up, and the last two lines of the pass move the rest over. {41, 50} and {41, 43} give {41,
    // 43, 50}.
    while (i < ln || j < rn) {
        while (j < rn && At(right, j) < At(left, i)) out.push_back(right[j++]);
        while (i < ln && At(left, i) < At(right, j)) out.push_back(left[i++]);
        if (i < ln && j < rn && left[i] == right[j]) {
            out.push_back(left[i]);
            ++i, ++j;
        }
        if (j == rn && i < ln) out.push_back(left[i++]);
        if (i == ln && j < rn) out.push_back(right[j++]);
    }
    if (out.size() > kMaxOrPostings) out.resize(kMaxOrPostings);
    left = std::move(out);
}

// Compacts left in place: r reads, and w writes without passing r. {41, 43, 50} without {43}
// leaves {41, 50}, so document 5 stays through its other hit kind.
void MergeNot(PostingList& left, const PostingList& right) {
    if (right.empty() || left.empty()) return;
    size_t r = 0, w = 0, j = 0;
    const size_t ln = left.size(), rn = right.size();
    for (;;) {
        while (left[r] < At(right, j)) {
            left[w++] = left[r++];
            if (r == ln) goto done;
        }
        while (r < ln && left[r] > At(right, j)) {
            if (j == rn) {
                left[w++] = left[r++];
            } else {
                ++j;
            }
        }
        // j stays where it is, so a repeated value in left is dropped too.
        if (r < ln && j < rn && left[r] == right[j]) ++r;
        if (r == ln) break;
    }
done:
    left.resize(w);
}

PostingList QueryParser::EvaluateQuery() {
    PostingList accumulator;
    PostingList operand;
    bool ends = ReadOperand(accumulator);
    while (!ends) {
        const int op = ReadOperator();
        ends = ReadOperand(operand);
        switch (op) {
            case kOpAnd:
                MergeAnd(accumulator, operand);
                break;
            case kOpOr:
                MergeOr(accumulator, operand);
                break;
            case kOpNot:
                MergeNot(accumulator, operand);
                break;
            default:
                break;  // read, not used
        }
    }
    return accumulator;
}

bool QueryParser::ReadOperand(PostingList& list) {
    while (At(cursor_) == ' ' || At(cursor_) == '*' || At(cursor_) == 0xA7) ++cursor_;
    if (At(cursor_) == '(') {
        ++cursor_;
        list = EvaluateQuery();
        // When the group's last term has already taken the group's own ')', one found here closes
        // the group around it: in ((A)) the term takes the first and this branch the second.
        // Returning true ends that outer evaluation.
        if (At(cursor_) == ')') {
            ++cursor_;
            return true;
        }
        return At(cursor_) == 0;
    }
    while (At(cursor_) == '"') ++cursor_;
    const size_t start = cursor_;
    size_t end = start;
    // Quotes only delimit: "a b" is read as two terms joined by the implied UND.
    for (;; ++end) {
        const unsigned char c = At(end);
        if (c == 0 || c == ' ' || c == '"' || c == '*' || c == ')') break;
    }
    // Has to be noted before the delimiter is overwritten below.
    const bool endedByParen = At(end) == ')';
    std::string term = buffer_.substr(start, end - start);
    if (At(end) != 0) {
        buffer_[end] = '\0';
        cursor_ = end + 1;
    } else {
        cursor_ = end;
    }
    if (LookupTerm(context_, term, list) == LookupStatus::Stop) return true;
    // The cursor is already past the ')', so the test at the end could not see that the group is
    // over.
    if (endedByParen) return true;
    while (At(cursor_) == ' ' || At(cursor_) == '*' || At(cursor_) == '"') ++cursor_;
    return At(cursor_) == ')' || At(cursor_) == 0;
}

int QueryParser::ReadOperator() {
    while (At(cursor_) == ' ' || At(cursor_) == '*') ++cursor_;
    if (At(cursor_) == 0) return kOpNone;
    struct Word {
        const char* text;
        int code;
    };
    static constexpr Word kWords[] = {{"UND", kOpAnd}, {"ODER", kOpOr}, {"NICHT", kOpNot}};
    for (const Word& w : kWords) {
        const size_t len = std::strlen(w.text);
        size_t k = 0;
        for (; k < len; ++k) {
            if (AsciiUpper(At(cursor_ + k)) != static_cast<unsigned char>(w.text[k])) break;
        }
        if (k < len) continue;
        // Without a blank or '(' behind it the word is a term: UNDINE, or a UND at the very end of
        // the query, leaves the cursor alone and is looked up under the implied UND. A '(' is left
        // for ReadOperand.
        const unsigned char after = At(cursor_ + len);
        if (after != ' ' && after != '(') continue;
        cursor_ += len;
        if (after == ' ') ++cursor_;
        return w.code;
    }
    return kOpAnd;
}

}  // namespace tarvik
