// Checking a whole work as the reader would read it: start pages, links,
// the page contract, settings and lists, encodings and names, the index.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "findings.h"

namespace tarvik::check {

struct CheckOptions {
    std::string programDir;
    std::vector<std::string> excludes;  // as tarvik-index --exclude was given
    bool anchors = false;               // fragments must name an anchor of their page
    bool deep = false;                  // rebuild the index aside and compare the bytes
    bool progress = false;              // a progress bar on stderr
    std::string library;                // a library file whose ids are checked too
};

struct CheckResult {
    Findings findings;
    size_t pages = 0;
    std::string failure;  // the work cannot be read at all (then nothing was checked)
};

CheckResult CheckWork(const CheckOptions& options);

// Case folding of a file name as Windows compares names: ASCII and the
// Latin-1 letters of UTF-8 (À to Þ) to lower case.
std::string FoldName(std::string_view name);

// The known key nearest to a mistyped one (at most three edits away,
// without regard to case); empty when none is that near.
std::string NearestKey(std::string_view key, const std::vector<std::string_view>& known);

}  // namespace tarvik::check
