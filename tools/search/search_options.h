// The options of tarvik-search, parsed by the tools' common convention.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

struct SearchToolOptions {
    std::string programDir;  // empty: the current folder
    bool wholeWords = false;
    std::optional<std::string> area;
    std::optional<std::string> batch;
    std::optional<std::string> suggest;
    std::optional<std::string> correct;
    std::vector<std::string> query;
};

// The options, or the exit status when the run ends here (--help and
// --version print to out and give 0; a usage error is told on err and gives 2).
std::optional<SearchToolOptions> ParseSearchOptions(const std::vector<std::string>& args,
                                                    std::FILE* out, std::FILE* err,
                                                    int& exitStatus);

}  // namespace tarvik
