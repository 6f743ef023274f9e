// The command-line search: runs queries exactly as the search dialog's search
// action does and prints messages, hits and result codes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "ports/dialogs.h"
#include "search/search_state.h"

namespace tarvik {

struct SearchToolOptions;

// Runs the tool with its arguments (without the program name); output goes to
// out, usage errors to err. Returns the exit status.
int RunSearchTool(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
                  std::FILE* err);

// The queries of a run: the joined arguments, or the lines of the batch text
// (split at LF, one trailing CR removed, an empty line an empty query).
std::vector<std::string> QueriesOf(const SearchToolOptions& options, const std::string& batchText);

// "rank<TAB>document<TAB>title<TAB>section" with its line end, UTF-8; the
// rank is the index in the result table plus 1.
std::string HitLine(size_t index, const SearchResult& result);

// The search across the works of --library and --program-dir.
int RunCrossSearchTool(const SearchToolOptions& options, const std::string& batchText,
                       std::FILE* out, std::FILE* err);

}  // namespace tarvik
