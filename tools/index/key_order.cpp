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

int CompareKeys(std::string_view a, std::string_view b) {
    const Collation& rank = CollationTable();
    // Ranks first; a rank of 0 ends a key, and so does its last byte.
    for (size_t i = 0;; ++i) {
        const uint8_t ra = i < a.size() ? rank[static_cast<unsigned char>(a[i])] : 0;
        const uint8_t rb = i < b.size() ? rank[static_cast<unsigned char>(b[i])] : 0;
        if (ra != rb) return ra < rb ? -1 : 1;
        if (ra == 0) break;
    }
    const auto ua = std::basic_string_view<unsigned char>(
        reinterpret_cast<const unsigned char*>(a.data()), a.size());
    const auto ub = std::basic_string_view<unsigned char>(
        reinterpret_cast<const unsigned char*>(b.data()), b.size());
    const int c = ua.compare(ub);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

uint64_t RankPrefix(std::string_view key) {
    const Collation& rank = CollationTable();
    uint64_t prefix = 0;
    size_t k = 0;
    for (; k < 8 && k < key.size(); ++k) {
        const uint8_t r = rank[static_cast<unsigned char>(key[k])];
        if (r == 0) break;
        prefix = prefix << 8 | r;
    }
    return k == 0 ? 0 : prefix << (8 * (8 - k));
}

void SortKeyRefs(LargeVector<KeyRef>& refs,
                 const std::function<std::string_view(const KeyRef&)>& textOf) {
    // LSD radix sort on the 64-bit prefix, 16 bits per pass; stable, so equal
    // prefixes keep the order of their ids when the caller gave them ascending.
    constexpr size_t kDigits = 1 << 16;
    LargeVector<KeyRef> scratch(refs.size());
    std::vector<uint32_t> count(kDigits);
    for (int pass = 0; pass < 4; ++pass) {
        const int shift = 16 * pass;
        std::fill(count.begin(), count.end(), 0);
        for (const KeyRef& r : refs) ++count[(r.prefix >> shift) & 0xFFFF];
        bool trivial = false;
        for (uint32_t c : count) {
            if (c == refs.size()) trivial = true;
        }
        if (trivial) continue;  // every ref has the same digit here
        uint32_t sum = 0;
        for (uint32_t& c : count) {
            const uint32_t n = c;
            c = sum;
            sum += n;
        }
        for (const KeyRef& r : refs) scratch[count[(r.prefix >> shift) & 0xFFFF]++] = r;
        refs.swap(scratch);
    }
    // Equal prefixes: the full comparison decides.
    for (size_t begin = 0; begin < refs.size();) {
        size_t end = begin + 1;
        while (end < refs.size() && refs[end].prefix == refs[begin].prefix) ++end;
        bool allEqual = true;
        if (end - begin > 1) {
            const std::string_view first = textOf(refs[begin]);
            for (size_t k = begin + 1; k < end && allEqual; ++k)
                allEqual = textOf(refs[k]) == first;
        }
        // The same text throughout (a common ending): already in id order,
        // as the caller gave it and the stable passes kept it. Otherwise the
        // next eight ranks mostly decide.
        if (end - begin > 1 && !allEqual) {
            struct Tie {
                uint64_t next;  // ranks 8..15, as RankPrefix of the rest
                size_t at;
            };
            std::vector<Tie> ties;
            for (size_t k = begin; k < end; ++k) {
                const std::string_view t = textOf(refs[k]);
                // A key that ended within its first eight ranks ties on all ranks.
                const bool ended = (refs[k].prefix & 0xFF) == 0;
                ties.push_back({ended || t.size() <= 8 ? 0 : RankPrefix(t.substr(8)), k});
            }
            std::stable_sort(ties.begin(), ties.end(), [&](const Tie& x, const Tie& y) {
                if (x.next != y.next) return x.next < y.next;
                return CompareKeys(textOf(refs[x.at]), textOf(refs[y.at])) < 0;
            });
            std::vector<KeyRef> sorted;
            sorted.reserve(ties.size());
            for (const Tie& t : ties) sorted.push_back(refs[t.at]);
            std::copy(sorted.begin(), sorted.end(),
                      refs.begin() + static_cast<std::ptrdiff_t>(begin));
        }
        begin = end;
    }
}

LargeVector<uint32_t> SortedIds(size_t count,
                                const std::function<std::string_view(uint32_t)>& keyOf) {
    LargeVector<KeyRef> refs(count);
    for (uint32_t id = 0; id < count; ++id) refs[id] = {RankPrefix(keyOf(id)), id, 0};
    SortKeyRefs(refs, [&keyOf](const KeyRef& r) { return keyOf(r.id); });
    LargeVector<uint32_t> ids(count);
    for (size_t k = 0; k < count; ++k) ids[k] = refs[k].id;
    return ids;
}

}  // namespace tarvik::index
