// The hits of recent searches, so that the next page of a result list is a
// copy, never a second search. Bounded by the bytes it holds; the least
// recently used searches go first. Keys name the index set they came from,
// so a rebuilt index is never answered from the old one.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "search/search_state.h"

namespace tarvik::serve {

struct CachedSearch {
    int code = 0;
    std::vector<std::string> messages;     // UTF-8 lines "caption: text"
    std::vector<std::string> corrections;  // UTF-8: for no hits, the queries that find some
    std::string queryText;                 // Windows-1252: the spelling that found the hits
    std::string expandedQuery;             // Windows-1252
    std::vector<SearchResult> results;
    std::vector<std::string> paths;  // of each result's page, Windows-1252, as the record holds it
    size_t Bytes() const;
};

class ResultCache {
  public:
    explicit ResultCache(size_t maxBytes) : maxBytes_(maxBytes) {}
    std::shared_ptr<const CachedSearch> Find(const std::string& key);
    void Put(const std::string& key, std::shared_ptr<const CachedSearch> entry);
    size_t HeldBytes() const;

  private:
    using Order = std::list<std::string>;
    struct Slot {
        std::shared_ptr<const CachedSearch> entry;
        Order::iterator position;
        size_t bytes;
    };
    mutable std::mutex lock_;
    size_t maxBytes_;
    size_t heldBytes_ = 0;
    Order order_;  // most recently used first
    std::unordered_map<std::string, Slot> slots_;
};

}  // namespace tarvik::serve
