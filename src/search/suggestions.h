// The suggestion list of the search dialog: the word index from the typed
// prefix onward.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/dialogs.h"

namespace tarvik {

inline constexpr size_t kMaxTypedPrefix = 39;
inline constexpr int kMaxSuggestionReads = 25000;
inline constexpr size_t kMaxSuggestions = 102;

// The new lines of the list, or nothing when a word index file is missing (the
// message was shown and the list stays as it was). Without an area filter a
// line is the word, a tab and the annotation; with one, the word alone.
std::optional<std::vector<std::string>> RefreshSuggestions(Dialogs& dialogs,
                                                           std::string_view typedPrefix,
                                                           std::string_view areaFilter,
                                                           const std::string& programDir = "");

}  // namespace tarvik
