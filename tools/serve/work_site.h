// One work the server serves: its program folder, its pages' folder, the
// start page and the search areas of its tarvik.ini, and its search.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "result_cache.h"
#include "search/ranking.h"
#include "search_run.h"
#include "work/settings.h"

namespace tarvik::serve {

struct Answer {
    int status = 200;
    std::string contentType;
    std::string body;
    bool noStore = false;  // an answer no cache may keep
};

struct SearchParams {
    std::string query;        // UTF-8
    std::optional<int> area;  // position in "Suchen in:"
    bool wholeWords = false;
    size_t start = 0;
    size_t count = 25;
};

inline constexpr size_t kMaxPageCount = 1000;

class Work {
  public:
    // Nothing, with the reason in error, when the folder is no program folder.
    // lockWaitMs: how long a search waits for a build to put its files in place.
    static std::unique_ptr<Work> Open(const std::string& programDir, std::string& error,
                                      int lockWaitMs = IndexFiles::kDefaultLockWaitMs);

    const std::string& Name() const { return name_; }
    const std::string& Prefix() const { return prefix_; }
    void SetPrefix(std::string name, std::string prefix) {
        name_ = std::move(name);
        prefix_ = std::move(prefix);
    }
    const std::string& PagesFolder() const { return pagesFolder_; }  // real path, no "/" at the end
    const std::string& StartPage() const { return startPage_; }      // below the pages' folder
    const std::string& Title() const { return title_; }              // UTF-8

    // The JSON answers of /api/search, /api/suggest and /api/info.
    Answer Search(const SearchParams& params, ResultCache& cache);
    Answer Suggest(const std::string& prefix, std::optional<int> area);
    Answer Info() const;

    // The filter of an area position, or nothing when there is no such area.
    std::optional<std::string> AreaFilter(int position) const;
    bool AreasConfigured() const { return !areaNames_.empty(); }
    // How many searches ran (a page answered from the cache runs none).
    uint64_t SearchesRun() const { return searchesRun_; }

  private:
    struct Searcher {
        MessageLines dialogs;
        SearchState state;
        SearchEngine engine;
        Searcher(const std::string& programDir, int lockWaitMs)
            : engine(dialogs, state, programDir, lockWaitMs) {}
    };
    std::unique_ptr<Searcher> TakeSearcher();
    void GiveBack(std::unique_ptr<Searcher> searcher);
    std::string HitUrlOf(const std::string& path, const std::string& queryText) const;

    std::string name_, prefix_;
    int lockWaitMs_ = IndexFiles::kDefaultLockWaitMs;
    std::string programDir_;  // ending in "/"
    std::string iniPath_;
    std::string pagesFolder_;
    std::string startPage_;
    std::string title_;
    std::vector<std::string> areaNames_;  // UTF-8, by position; empty: no areas
    std::atomic<uint64_t> searchesRun_{0};
    std::mutex poolLock_;
    std::vector<std::unique_ptr<Searcher>> pool_;
};

}  // namespace tarvik::serve
