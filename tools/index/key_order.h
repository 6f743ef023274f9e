// The order in which the index files list keys and words, so that the
// readers' prefix scans (CompareKeyPrefix, CompareWordLine) find them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::index {

// The ranks of a key as the readers compare it: a byte of rank 0 (byte 255,
// like "=") ends the key for every comparison, so the ranks stop there.
void AppendSortRanks(std::string_view key, std::string& out);

// Ascending by the readers' collation: by ranks, a key that begins another
// first; keys of equal ranks (é and è rank alike) follow each other, by bytes.
bool KeyLess(std::string_view a, std::string_view b);

// The ids 0..count-1 sorted by KeyLess of keyOf(id).
std::vector<uint32_t> SortedIds(size_t count, const std::function<std::string_view(uint32_t)>& keyOf);

}  // namespace tarvik::index
