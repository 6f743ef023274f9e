// Interning of byte strings: each distinct string gets a dense id (0, 1, ...)
// in the order of first insertion, so ids are deterministic.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::index {

class StringTable {
public:
    StringTable() { slots_.assign(kInitialSlots, kEmpty); }

    // The id of s; inserted is set when s was new.
    uint32_t Intern(std::string_view s, bool& inserted) {
        const uint64_t h = Hash(s);
        size_t mask = slots_.size() - 1;
        for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
            const uint32_t id = slots_[slot];
            if (id == kEmpty) break;
            if (hashes_[id] == static_cast<uint32_t>(h) && Get(id) == s) {
                inserted = false;
                return id;
            }
        }
        const auto id = static_cast<uint32_t>(offsets_.size() - 1);
        arena_.append(s);
        offsets_.push_back(arena_.size());
        hashes_.push_back(static_cast<uint32_t>(h));
        if ((offsets_.size() - 1) * 2 > slots_.size()) {
            Grow();
        } else {
            Place(id, h);
        }
        inserted = true;
        return id;
    }

    std::string_view Get(uint32_t id) const {
        return std::string_view(arena_).substr(offsets_[id], offsets_[id + 1] - offsets_[id]);
    }
    size_t Size() const { return offsets_.size() - 1; }

    static uint64_t Hash(std::string_view s) {
        uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
        for (unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
        return h ^ (h >> 29);
    }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    static constexpr size_t kInitialSlots = 1 << 16;

    void Place(uint32_t id, uint64_t h) {
        const size_t mask = slots_.size() - 1;
        size_t slot = h & mask;
        while (slots_[slot] != kEmpty) slot = (slot + 1) & mask;
        slots_[slot] = id;
    }
    void Grow() {
        slots_.assign(slots_.size() * 2, kEmpty);
        for (uint32_t id = 0; id < Size(); ++id) Place(id, Hash(Get(id)));
    }

    std::string arena_;
    std::vector<size_t> offsets_{0};
    std::vector<uint32_t> hashes_;
    std::vector<uint32_t> slots_;
};

}  // namespace tarvik::index
