// One search as the search dialog's search action runs it, and one
// suggestion list, with their message boxes as lines: the one path that
// tarvik-search prints and tarvik-serve answers as JSON.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ports/dialogs.h"
#include "search/ranking.h"
#include "searchui/search_action.h"

namespace tarvik {

// A message box as one UTF-8 line "caption: text", line breaks as blanks.
std::string MessageLine(const Message& message);

// Collects the message boxes as lines.
class MessageLines : public Dialogs {
  public:
    Answer ShowMessage(const Message& m) override;
    std::vector<std::string> lines;
};

struct QueryRequest {
    std::string query;                // UTF-8, as typed or read
    std::optional<std::string> area;  // UTF-8 filter; given: search areas are configured
    std::string programDir;           // "" for the working directory, else ending in "/"
};

// Runs the search action on engine.State() (whose whole-words setting it
// keeps): the code of the search and, without hits, the corrections that find
// some. The hits are engine.State().results.
SearchActionResult RunQuery(const QueryRequest& request, SearchEngine& engine, Dialogs& dialogs);

// The suggestion list for a typed prefix (UTF-8, cut like the typed prefix),
// lines in UTF-8 with their tabs; nothing when a word index file is missing.
std::optional<std::vector<std::string>> SuggestionLines(Dialogs& dialogs, const std::string& prefix,
                                                        const std::string& areaFilterCp1252,
                                                        const std::string& programDir);

}  // namespace tarvik
