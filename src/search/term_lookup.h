// Turning one query term into a posting list through the key indexes (the key
// lines' grammar: search/index_format.h).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_reader.h"
#include "ports/dialogs.h"
#include "search/index_files.h"
#include "search/index_format.h"
#include "search/search_state.h"

namespace tarvik {

inline constexpr size_t kMaxTermPostings = 23993;
inline constexpr int kMaxSkippedLines = 25000;
inline constexpr size_t kStopWordStore = 1000;
inline constexpr size_t kStopWordWarningBuffer = 180;

// The stop-word list, loaded at the first check for which the file opens.
class StopWords {
  public:
    explicit StopWords(std::string path) : path_(std::move(path)) {}
    bool IsStopWord(std::string_view loweredTerm);
    // The list is loaded again at the next check.
    void Forget();

  private:
    void Load();
    std::string path_;
    bool loaded_ = false;
    std::vector<std::string> words_;
    std::array<int, 26> firstOfLetter_{};  // index into words_ + 1, 0 for none
};

enum class LookupStatus { Done, Stop };

struct LookupContext {
    Dialogs& dialogs;
    SearchState& state;
    StopWords& stopWords;
    IndexFiles& files;  // kept between lookups; refreshed when a search starts
};

// Fills list with the postings of term, sorted and without duplicates; the
// term is rewritten into its search key.
LookupStatus LookupTerm(LookupContext& context, std::string& term, PostingList& list);

// The stop-word warning for a lowered term.
std::string StopWordWarning(std::string_view loweredTerm);

}  // namespace tarvik
