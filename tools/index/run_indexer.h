// A whole index build as the command line asks for it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarvik::index {

struct IndexOptions {
    std::string programDir;
    std::string stopWordFile;           // empty: no stop words
    std::vector<std::string> excludes;  // shell patterns on the path below daten, with "/"
    bool progress = false;              // draw a progress bar on stderr
    bool quiet = false;                 // no summary line
    bool verbose = false;               // list the pages left out by rule
    unsigned workers = 0;        // threads reading pages and writing fts lines; 0: one per core
    size_t suffixesPerPass = 0;  // of the fts sorting; 0: the builder's own
};

// Returns 0 on success, 1 on failure (messages on stderr, the summary on stdout).
int RunIndexer(const IndexOptions& options);

}  // namespace tarvik::index
