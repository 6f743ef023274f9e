#include "key_order.h"

#include <algorithm>

#include "search/collation.h"

namespace tarvik::index {

void AppendSortRanks(std::string_view key, std::string& out) {
    const Collation& rank = CollationTable();
    for (unsigned char b : key) {
        const uint8_t r = rank[b];
        if (r == 0) break;
        out += static_cast<char>(r);
    }
}

namespace {
int CompareRanks(std::string_view a, std::string_view b) {
    // Ranks are 1..255 here, so byte order is rank order and a prefix comes first.
    const auto ua = std::basic_string_view<unsigned char>(
        reinterpret_cast<const unsigned char*>(a.data()), a.size());
    const auto ub = std::basic_string_view<unsigned char>(
        reinterpret_cast<const unsigned char*>(b.data()), b.size());
    return ua.compare(ub);
}
}  // namespace

bool KeyLess(std::string_view a, std::string_view b) {
    std::string ra, rb;
    AppendSortRanks(a, ra);
    AppendSortRanks(b, rb);
    const int c = CompareRanks(ra, rb);
    if (c != 0) return c < 0;
    return CompareRanks(a, b) < 0;
}

std::vector<uint32_t> SortedIds(size_t count,
                                const std::function<std::string_view(uint32_t)>& keyOf) {
    std::string ranks;
    std::vector<size_t> offsets;
    offsets.reserve(count + 1);
    offsets.push_back(0);
    struct Entry {
        uint64_t prefix;  // the first 8 ranks, big-endian; 0 pads a shorter key
        uint32_t id;
    };
    std::vector<Entry> entries(count);
    for (uint32_t id = 0; id < count; ++id) {
        const size_t begin = ranks.size();
        AppendSortRanks(keyOf(id), ranks);
        offsets.push_back(ranks.size());
        uint64_t prefix = 0;
        for (size_t k = 0; k < 8; ++k) {
            prefix <<= 8;
            if (begin + k < ranks.size()) prefix |= static_cast<unsigned char>(ranks[begin + k]);
        }
        entries[id] = {prefix, id};
    }
    auto ranksOf = [&](uint32_t id) {
        return std::string_view(ranks).substr(offsets[id], offsets[id + 1] - offsets[id]);
    };
    std::sort(entries.begin(), entries.end(), [&](const Entry& x, const Entry& y) {
        if (x.prefix != y.prefix) return x.prefix < y.prefix;
        const int c = CompareRanks(ranksOf(x.id), ranksOf(y.id));
        if (c != 0) return c < 0;
        return CompareRanks(keyOf(x.id), keyOf(y.id)) < 0;
    });
    std::vector<uint32_t> ids(count);
    for (size_t k = 0; k < count; ++k) ids[k] = entries[k].id;
    return ids;
}

}  // namespace tarvik::index
