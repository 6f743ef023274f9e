// The query classes of the search benchmarks, picked from a corpus's
// words.dat by their document counts: the same words for every benchmark
// that compares the search (in process, over HTTP) with a peer.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp1252.h"
#include "platform/line_reader.h"

namespace tarvik::bench {

struct Query {
    std::string name;    // query class
    std::string tarvik;  // Windows-1252, as typed
    std::string fts5;    // UTF-8 MATCH expression
};

inline std::string LowerUtf8(const std::string& cp1252) {
    std::string s = cp1252;
    for (char& c : s) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || b == 0xC4 || b == 0xD6 || b == 0xDC)
            c = static_cast<char>(b + 32);
    }
    return Cp1252ToUtf8(s);
}

// Words of words.dat with their document counts.
inline std::vector<std::pair<std::string, int>> ReadWords(const std::string& path) {
    std::vector<std::pair<std::string, int>> words;
    const auto file = ByteFile::Open(path);
    if (!file) return words;
    LineReader reader(file->Bytes());
    std::string_view line;
    while (reader.Read(line, 179)) {
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        words.emplace_back(std::string(line.substr(0, eq)),
                           std::atoi(std::string(line.substr(eq + 1)).c_str()));
    }
    return words;
}

// A plain word (letters only, at least 6) whose document count lies in [low, high].
inline std::string PickWord(const std::vector<std::pair<std::string, int>>& words, int low,
                            int high, size_t skip = 0) {
    for (const auto& [w, n] : words) {
        if (n < low || n > high || w.size() < 6) continue;
        bool letters = true;
        for (char c : w) {
            const auto b = static_cast<unsigned char>(c);
            letters = letters && ((b | 0x20) >= 'a' && (b | 0x20) <= 'z');
        }
        if (!letters) continue;
        if (skip-- == 0) return w;
    }
    return {};
}

inline std::vector<Query> MakeQueries(const std::vector<std::pair<std::string, int>>& words) {
    const std::string rare = PickWord(words, 3, 10);
    const std::string medium = PickWord(words, 300, 900);
    const std::string medium2 = PickWord(words, 300, 900, 1);
    const std::string frequent = PickWord(words, 6000, 30000);
    const std::string frequent2 = PickWord(words, 6000, 30000, 1);
    const std::string prefix = medium.substr(0, 4);
    auto fts = [](const std::string& w) { return LowerUtf8(w) + "*"; };
    return {
        {"rare", rare, fts(rare)},
        {"medium", medium, fts(medium)},
        {"frequent", frequent, fts(frequent)},
        {"prefix", prefix, fts(prefix)},
        {"and", frequent + " UND " + medium, fts(frequent) + " AND " + fts(medium)},
        {"or", medium + " ODER " + medium2, fts(medium) + " OR " + fts(medium2)},
        {"not", frequent + " NICHT " + frequent2, fts(frequent) + " NOT " + fts(frequent2)},
    };
}

}  // namespace tarvik::bench
