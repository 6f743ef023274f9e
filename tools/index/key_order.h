// The order in which the index files list keys and words, so that the
// readers' prefix scans (CompareKeyPrefix, CompareWordLine) find them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "large_allocator.h"

namespace tarvik::index {

// The ranks of a key as the readers compare it: a byte of rank 0 (byte 255,
// like "=") ends the key for every comparison, so the ranks stop there.
void AppendSortRanks(std::string_view key, std::string& out);

// Ascending by the readers' collation: by ranks, a key that begins another
// first; keys of equal ranks (é and è rank alike) follow each other, by bytes.
int CompareKeys(std::string_view a, std::string_view b);
inline bool KeyLess(std::string_view a, std::string_view b) {
    return CompareKeys(a, b) < 0;
}

// The first eight ranks of a key, big-endian, 0 after its end: keys whose
// prefixes differ are ordered by them alone.
uint64_t RankPrefix(std::string_view key);

// An item to sort by a key text; id and extra tell the caller which text.
struct KeyRef {
    uint64_t prefix;  // RankPrefix of the text
    uint32_t id;
    uint32_t extra;
};

// Sorts refs by CompareKeys of textOf(ref), stable (refs of equal texts keep
// their order): a radix sort on the prefixes, comparisons only among refs with
// equal prefixes.
void SortKeyRefs(LargeVector<KeyRef>& refs,
                 const std::function<std::string_view(const KeyRef&)>& textOf);

// The ids 0..count-1 sorted by CompareKeys of keyOf(id).
LargeVector<uint32_t> SortedIds(size_t count,
                                const std::function<std::string_view(uint32_t)>& keyOf);

}  // namespace tarvik::index
