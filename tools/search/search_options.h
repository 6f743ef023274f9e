// The options of tarvik-search, parsed by the tools' common convention.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

struct SearchToolOptions {
    std::string programDir;  // empty: the current folder
    // Every --program-dir in order (programDir is the last); with more than
    // one, or with --library, the search runs across the works.
    std::vector<std::string> programDirs;
    std::optional<std::string> library;
    bool wholeWords = false;
    std::optional<std::string> area;
    std::optional<std::string> batch;
    std::optional<std::string> suggest;
    std::optional<std::string> correct;
    std::vector<std::string> query;

    bool AcrossWorks() const { return library.has_value() || programDirs.size() > 1; }
};

// The options, or the exit status when the run ends here (--help and
// --version print to out and give 0; a usage error is told on err and gives 2).
std::optional<SearchToolOptions> ParseSearchOptions(const std::vector<std::string>& args,
                                                    std::FILE* out, std::FILE* err,
                                                    int& exitStatus);

}  // namespace tarvik
