// A whole index build as the command line asks for it.
#pragma once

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
    unsigned workers = 0;  // threads reading pages and writing fts lines; 0: one per core
};

// Returns 0 on success, 1 on failure (messages on stderr, the summary on stdout).
int RunIndexer(const IndexOptions& options);

}  // namespace tarvik::index
