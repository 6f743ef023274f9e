// The collation order of the index files: byte ranks, key and word
// comparison, the letters keys are bucketed by, and bucket numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ascii.h"
#include "search/index_format.h"

namespace tarvik {

using Collation = std::array<uint8_t, 256>;

// Computes the 256 byte ranks.
Collation BuildCollation();

// The table, built once for the process (building it again gives the same table).
const Collation& CollationTable();

inline uint8_t Rank(unsigned char byte) {
    return CollationTable()[byte];
}

// Whether the line's key begins with the first n bytes of key: 0 when it does,
// -1 when the line sorts before the key, +1 when it sorts after it.
int CompareKeyPrefix(std::string_view line, std::string_view key, size_t n);

// Negative when the line's word sorts before the prefix; otherwise the word
// begins with the prefix or sorts after it.
int CompareWordLine(std::string_view line, std::string_view prefix);
// The same with the table at hand, for loops over many lines.
inline int CompareWordLine(std::string_view line, std::string_view prefix, const Collation& rank) {
    size_t i = 0;
    for (;; ++i) {
        const unsigned char lb = ByteAt(line, i);
        const unsigned char pb = ByteAt(prefix, i);
        if (rank[lb] != rank[pb]) break;
        if (rank[lb] == 0) return 0;
        if (lb == 0 && pb == 0) return 1;  // the prefix is used up: the word begins with it
    }
    unsigned char lb = ByteAt(line, i);
    const unsigned char pb = ByteAt(prefix, i);
    if (lb == '=') lb = 0;
    if (pb == '=' || pb == 0) return 1;
    if (lb == 0) return -1;
    return rank[pb] < rank[lb] ? 1 : -1;
}

unsigned char FoldLetter(unsigned char byte);

// 0..1023 from the first two bytes of a key (0 where the key is shorter).
int BucketNumber(unsigned char first, unsigned char second);
int BucketNumberOf(std::string_view key);

}  // namespace tarvik
