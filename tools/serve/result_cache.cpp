/*
 * Keeps finished searches under a byte budget, with slots_ finding an entry by key and order_
 * ranking the keys by last use. Each slot holds its key's position in order_, so the two must
 * change together under lock_. Entries are shared and const, so one that is evicted stays valid
 * for a caller still reading it.
 */
#include "result_cache.h"

namespace tarvik::serve {

size_t CachedSearch::Bytes() const {
    size_t n = sizeof(CachedSearch) + queryText.size() + expandedQuery.size();
    for (const std::string& m : messages) n += sizeof m + m.size();
    for (const std::string& c : corrections) n += sizeof c + c.size();
    for (const SearchResult& r : results) n += sizeof r + r.title.size() + r.section.size();
    for (const std::string& p : paths) n += sizeof p + p.size();
    return n;
}

std::shared_ptr<const CachedSearch> ResultCache::Find(const std::string& key) {
    std::lock_guard<std::mutex> held(lock_);
    const auto it = slots_.find(key);
    if (it == slots_.end()) return nullptr;
    // Moving the node keeps the slot's iterator valid.
    order_.splice(order_.begin(), order_, it->second.position);
    return it->second.entry;
}

void ResultCache::Put(const std::string& key, std::shared_ptr<const CachedSearch> entry) {
    const size_t bytes = entry->Bytes() + 2 * key.size() + 64;
    if (bytes > maxBytes_) return;  // larger than the whole cache: answered, not kept
    std::lock_guard<std::mutex> held(lock_);
    // An old entry gives back its bytes first, or they would count twice.
    const auto found = slots_.find(key);
    if (found != slots_.end()) {
        heldBytes_ -= found->second.bytes;
        order_.erase(found->second.position);
        slots_.erase(found);
    }
    while (heldBytes_ + bytes > maxBytes_ && !order_.empty()) {
        const auto last = slots_.find(order_.back());
        heldBytes_ -= last->second.bytes;
        slots_.erase(last);
        order_.pop_back();
    }
    // The slot stores order_.begin(), so the key goes in first.
    order_.push_front(key);
    slots_.emplace(key, Slot{std::move(entry), order_.begin(), bytes});
    heldBytes_ += bytes;
}

size_t ResultCache::HeldBytes() const {
    std::lock_guard<std::mutex> held(lock_);
    return heldBytes_;
}

}  // namespace tarvik::serve
