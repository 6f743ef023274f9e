// Whether the index files of a work are whole and readable: what the search
// relies on without looking (directories pointing at the first line of each
// bucket, lines sorted by the collation, document numbers inside the
// document directory, records that end where the readers expect).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarvik::index {

struct IndexProblem {
    std::string file;     // as named in index_format.h, relative to the program folder
    size_t line = 0;      // 1-based line of a text file; 0 when the problem is not on a line
    std::string message;  // German, UTF-8
};

struct IndexCheck {
    std::vector<IndexProblem> problems;
    // The path lines of the documents in directory order (Windows-1252), for
    // comparing the index with the pages; empty when the directory is unreadable.
    std::vector<std::string> pathLines;
    size_t documents = 0;
};

// Beyond this many problems of one file the rest is counted in one message.
inline constexpr size_t kProblemsPerFile = 10;

IndexCheck CheckIndexFiles(const std::string& programDir);

}  // namespace tarvik::index
