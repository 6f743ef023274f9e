// Interning of byte strings: each distinct string gets a dense id (0, 1, ...)
// in the order of first insertion, so ids are deterministic.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "large_allocator.h"

namespace tarvik::index {

class StringTable {
  public:
    StringTable() {
        // Grown from a huge page's size on: the steps below it would each be
        // faulted in anew, 4 KiB at a time.
        offsets_.push_back(0);
        arena_.reserve(kInitialBytes);
        offsets_.reserve(kInitialBytes / sizeof(size_t));
        hashes_.reserve(kInitialBytes / sizeof(uint64_t));
        slots_.assign(kInitialBytes / sizeof(Slot), Slot{0, kEmpty});
    }

    // The id of s; inserted is set when s was new.
    uint32_t Intern(std::string_view s, bool& inserted) { return Intern(s, Hash(s), inserted); }

    // The same with the string's Hash already known.
    uint32_t Intern(std::string_view s, uint64_t h, bool& inserted) {
        const auto tag = static_cast<uint32_t>(h >> 32);
        const size_t mask = slots_.size() - 1;
        for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
            const Slot entry = slots_[slot];
            if (entry.id == kEmpty) break;
            if (entry.tag == tag && Get(entry.id) == s) {
                inserted = false;
                return entry.id;
            }
        }
        const auto id = static_cast<uint32_t>(offsets_.size() - 1);
        arena_.append(s.data(), s.size());
        offsets_.push_back(arena_.size());
        hashes_.push_back(h);
        if (Size() * 2 > slots_.size()) {
            Grow();
        } else {
            Place(id, h);
        }
        inserted = true;
        return id;
    }

    // Asks the processor to fetch the slot a later Intern of hash h starts at.
    void Prefetch(uint64_t h) const { __builtin_prefetch(&slots_[h & (slots_.size() - 1)]); }

    // The id a later Intern of hash h will likely find, to fetch ahead; NoId()
    // when none. Reads only the slots, which Prefetch(h) fetched.
    uint32_t Candidate(uint64_t h) const {
        const auto tag = static_cast<uint32_t>(h >> 32);
        const size_t mask = slots_.size() - 1;
        for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
            const Slot entry = slots_[slot];
            if (entry.id == kEmpty || entry.tag == tag) return entry.id;
        }
    }
    static constexpr uint32_t NoId() { return kEmpty; }

    // Fetch ahead for a later Get(id): first the entry, later its bytes.
    void PrefetchEntry(uint32_t id) const { __builtin_prefetch(&offsets_[id]); }
    void PrefetchBytes(uint32_t id) const { __builtin_prefetch(arena_.data() + offsets_[id]); }

    // Gives up the memory that only Intern needs: after this, only Get and
    // Size may be called.
    void EndInterning() {
        hashes_ = {};
        LargeVector<Slot>().swap(slots_);
    }

    std::string_view Get(uint32_t id) const {
        return std::string_view(arena_.data() + offsets_[id], offsets_[id + 1] - offsets_[id]);
    }
    size_t Size() const { return offsets_.size() - 1; }

    static uint64_t Hash(std::string_view s) {
        // 8 bytes at a time, mixed by multiplication.
        uint64_t h = 0x9E3779B97F4A7C15ull ^ (s.size() * 0xC2B2AE3D27D4EB4Full);
        size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            uint64_t v;
            std::memcpy(&v, s.data() + i, 8);
            h = (h ^ v) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        uint64_t tail = 0;
        std::memcpy(&tail, s.data() + i, s.size() - i);
        h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 29);
    }

  private:
    struct Slot {
        uint32_t tag;  // high half of the hash
        uint32_t id;
    };
    static constexpr uint32_t kEmpty = UINT32_MAX;
    static constexpr size_t kInitialBytes = 1 << 20;

    void Place(uint32_t id, uint64_t h) {
        const size_t mask = slots_.size() - 1;
        size_t slot = h & mask;
        while (slots_[slot].id != kEmpty) slot = (slot + 1) & mask;
        slots_[slot] = {static_cast<uint32_t>(h >> 32), id};
    }
    void Grow() {
        slots_.assign(slots_.size() * 2, Slot{0, kEmpty});
        for (uint32_t id = 0; id < Size(); ++id) Place(id, hashes_[id]);
    }

    GrowingArray<char> arena_;
    GrowingArray<size_t> offsets_;
    GrowingArray<uint64_t> hashes_;  // of each string, so that growing reads no string
    LargeVector<Slot> slots_;
};

}  // namespace tarvik::index
