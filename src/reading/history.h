// The history ring: the last 40 pages whose loading completed in this run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvik {

inline constexpr size_t kHistorySlots = 40;
inline constexpr size_t kVisitUrlCopyMax = 511;  // first copy of a reported URL
inline constexpr size_t kVisitPathMax = 510;     // a file URL's path taken from it
inline constexpr size_t kHistoryUrlMax = 258;
inline constexpr size_t kHistoryTitleMax = 79;

struct HistoryEntry {
    std::string url;    // Windows-1252
    std::string title;  // Windows-1252
};

// A reported URL as the history keeps it: a file URL becomes its local path
// (leading "/" kept, escapes decoded, UTF-8 names turned into Windows-1252,
// the fragment dropped, a query kept as written); other URLs stay as they are.
std::string CleanVisitUrl(std::string_view url);

// A stored URL as the URL to navigate to: a local path becomes a file URL of
// the UTF-8 name on disk, with a "?" or "#" that belongs to the file's name
// encoded and a query or fragment behind it kept as written; anything else
// stays as it is.
std::string VisitLocation(std::string_view stored);

class History {
  public:
    void RecordVisit(std::string_view url, std::string_view title);
    // The newest entry; an empty one before the first visit.
    const HistoryEntry& CurrentVisit() const { return Slot(visitCounter_); }
    // How many entries exist (at most 40).
    size_t Count() const;
    // The entry k places back from the newest (k = 0 is the newest), counted
    // from the visits recorded so far; the slot is used whether or not it was filled.
    const HistoryEntry& Back(size_t k) const {
        return Slot(visitCounter_ - static_cast<int64_t>(k));
    }
    int64_t VisitCounter() const { return visitCounter_; }

  private:
    const HistoryEntry& Slot(int64_t n) const {
        int64_t s = n % static_cast<int64_t>(kHistorySlots);
        if (s < 0) s += kHistorySlots;
        return ring_[static_cast<size_t>(s)];
    }
    std::array<HistoryEntry, kHistorySlots> ring_{};
    int64_t visitCounter_ = 0;
};

}  // namespace tarvik
