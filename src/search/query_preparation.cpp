/*
 * Rewrites query text in two independent passes that keep no state between calls. ExpandSynonyms
 * cuts the query into words and puts a parenthesised ODER group, in the query parser's own syntax,
 * in place of a word found in the synonym file; the file is searched from its top for each word,
 * so the first line holding it wins. AppendJoiningRegulationCodes goes over the bytes once and
 * replaces the blank inside a code, which would otherwise separate two terms.
 */
#include "search/query_preparation.h"

#include <array>
#include <optional>
#include <vector>

#include "platform/line_reader.h"
#include "search/collation.h"

namespace tarvik {

// Digits, ASCII letters and the Windows-1252 bytes of ä ö ü Ä Ö Ü ß. Other bytes, such as a hyphen
// or é, end a word and are copied unchanged.
bool IsSynonymWordChar(unsigned char b) {
    return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
           b == 0xE4 || b == 0xF6 || b == 0xFC || b == 0xC4 || b == 0xD6 || b == 0xDC || b == 0xDF;
}

namespace {

// Bytes count as the same when the collation ranks them alike. The lengths must agree first, so ß
// does not match ss.
bool SameByRank(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Rank(static_cast<unsigned char>(a[i])) != Rank(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The replacement of a word, or nothing when no line of the file holds it.
std::optional<std::string> FindSynonyms(std::string_view synonyms, std::string_view word) {
    LineReader reader(synonyms);
    std::string_view line;
    LineStop stop;
    while (reader.Read(line, kSynonymLineRead, &stop)) {
        if (stop == LineStop::EndOfFile) break;  // a last line without line end is not used
        // The line ends at its first byte below 16; a read that holds none was cut
        // short, and the rest of the file is not searched.
        size_t end = 0;
        while (end < line.size() && static_cast<unsigned char>(line[end]) >= 16) ++end;
        // A tab counts as well; what follows it on the line is ignored.
        const bool hadLineEnd = end < line.size();
        std::vector<std::string_view> fields;
        std::string_view rest = line.substr(0, end);
        for (;;) {
            const size_t eq = rest.find('=');
            // Fields after the tenth are neither compared nor put in the replacement.
            if (fields.size() < kMaxSynonymFields) fields.push_back(rest.substr(0, eq));
            if (eq == std::string_view::npos) break;
            rest.remove_prefix(eq + 1);
        }
        // The whole group is returned in file order, the word itself included: with the line
        // Auto=PKW=Wagen, PKW gives (Auto ODER PKW ODER Wagen).
        for (std::string_view field : fields) {
            if (!SameByRank(field, word)) continue;
            std::string out = "(";
            for (size_t k = 0; k < fields.size(); ++k) {
                if (k > 0) out += " ODER ";
                out += fields[k];
            }
            out += ')';
            return out;
        }
        // Tested only here, so the fields of a cut line have still been compared.
        if (!hadLineEnd) break;
    }
    return std::nullopt;
}

}  // namespace

std::string ExpandSynonyms(std::string_view query, const std::string& synonymFile) {
    const std::optional<ByteFile> file = ByteFile::Open(synonymFile);
    if (!file) return std::string(query.substr(0, kMaxUnexpandedCopy));
    std::string out;
    // The length is tested before each step, so one replacement can overshoot; the cut after the
    // loop brings the text back to the limit, possibly inside a group.
    for (size_t i = 0; i < query.size() && out.size() < kMaxExpandedQuery;) {
        if (!IsSynonymWordChar(static_cast<unsigned char>(query[i]))) {
            out += query[i++];
            continue;
        }
        size_t j = i;
        while (j < query.size() && IsSynonymWordChar(static_cast<unsigned char>(query[j]))) ++j;
        const std::string_view word = query.substr(i, j - i);
        if (auto replacement = FindSynonyms(file->Bytes(), word)) {
            out += *replacement;
        } else {
            out += word;
        }
        i = j;
    }
    if (out.size() > kMaxExpandedQuery) out.resize(kMaxExpandedQuery);
    return out;
}

void NormalizeRegulationCodes(std::string& text) {
    // A second string is needed because the pass reads text while it writes.
    std::string out;
    out.reserve(text.size());
    AppendJoiningRegulationCodes(text, out);
    text = std::move(out);
}

void AppendJoiningRegulationCodes(std::string_view in, std::string& out) {
    auto at = [&in](size_t i) -> unsigned char {
        return i < in.size() ? static_cast<unsigned char>(in[i]) : 0;
    };
    // The set's ending 0 is not compared, so the 0 that at() gives past the end matches no set and
    // no rule runs over the end of the text.
    auto isOneOf = [](unsigned char b, const char* set) {
        for (; *set; ++set)
            if (static_cast<unsigned char>(*set) == b) return true;
        return false;
    };
    // The bytes a rule begins with, and the zero byte that ends the text.
    static constexpr auto kStarts = [] {
        std::array<bool, 256> starts{};
        constexpr int kBytes[] = {0x00, 0xA7, 'V', 'v', 'B', 'b'};
        for (int b : kBytes) starts[static_cast<unsigned char>(b)] = true;
        return starts;
    }();
    auto starts = [](unsigned char b) { return kStarts[b]; };
    for (size_t r = 0; r < in.size(); ++r) {
        // Other bytes are copied a run at a time.
        size_t run = r;
        while (run < in.size() && !starts(static_cast<unsigned char>(in[run]))) ++run;
        if (run > r) {
            out.append(in, r, run - r);
            r = run;
            if (r == in.size()) break;
        }
        const unsigned char b = at(r);
        if (b == 0) break;
        out += static_cast<char>(b);
        // Two bytes become two: "§ 5" gives "PG5". The byte appended just above is overwritten.
        if (b == 0xA7 && at(r + 1) == ' ') {
            out.back() = 'P';
            out += 'G';
            r += 1;
        } else if ((b == 'V' || b == 'v') && isOneOf(at(r + 1), "Bb") && isOneOf(at(r + 2), "Gg") &&
                   at(r + 3) == ' ') {
            // The first letter keeps its case and the other two are written in upper case: "vbg
            // 100" gives "vBG_100".
            out += "BG_";
            r += 3;
        } else if ((b == 'B' || b == 'b') && isOneOf(at(r + 1), "Gg") &&
                   isOneOf(at(r + 2), "VIGRvigr") && at(r + 3) == ' ') {
            out += static_cast<char>(at(r + 1));
            out += static_cast<char>(at(r + 2));
            out += '_';
            r += 3;
            // A single byte from 65 to 100 with a blank after it is pulled up too: "BGV A 1" gives
            // "BGV_A1", one byte shorter. r then stands on the second blank and the loop steps
            // past it.
            if (at(r + 1) >= 65 && at(r + 1) <= 100 && at(r + 2) == ' ') {
                out += static_cast<char>(at(r + 1));
                r += 2;
            }
        }
    }
}

}  // namespace tarvik
