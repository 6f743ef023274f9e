// Finding the pages of a work and reading the files a build takes in.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"

namespace tarvik::index {

struct PageFile {
    std::string path;      // to open
    std::string pathLine;  // Windows-1252, relative to daten, backslashes
    std::string relative;  // as found, with "/": the pages are taken in its byte order
};

struct FoundPages {
    std::vector<PageFile> pages;  // in byte order of their relative paths
    // Pages that cannot go into the index, with the reason: their path cannot
    // be stored, or they are no regular file or too large to read.
    std::vector<std::string> unstorable;
    std::vector<std::string> leftOut;  // pages left out by rule, with the rule
};

// The pages below datenDir: every .htm/.html file except the start pages at
// the top, the folder "index" at the top and paths matching an exclude pattern
// (shell patterns on the path below daten, with "/"). A folder that cannot be
// read fails the whole walk, naming it: an index without its pages would
// replace a whole one: a failure to "read the pages folder" or to "read the
// folder" the walk was in. enteringFolder, a test seam, is called with each
// folder's path before the walk enters it.
Status FindPages(const std::string& datenDir, const std::vector<std::string>& excludes,
                 FoundPages& found,
                 const std::function<void(const std::string&)>& enteringFolder = {});

// The path line of a relative path (UTF-8, "/"); false with why when it
// cannot be stored.
bool MakePathLine(const std::string& relative, std::string& line, std::string& why);

// The largest page read: a hundred times the largest page a real work holds.
// A larger one, and anything that is no regular file (a FIFO, a device), is
// left out with a warning.
inline constexpr uint64_t kMaxPageBytes = uint64_t{64} << 20;

// Why a file is no page to read, or nothing: not a regular file, or larger
// than kMaxPageBytes.
std::optional<std::string> NotAPage(const struct stat& st);

// Reads a whole regular file of at most kMaxPageBytes into bytes (reusing its
// memory); a failure to "read" it (a FIFO is not waited for).
Status ReadPageFile(const std::string& path, std::string& bytes);

// Reads a stop-word list (one word per line, Windows-1252); a failure to
// "read the stop-word list".
Status ReadStopWords(const std::string& path, std::vector<std::string>& words);

}  // namespace tarvik::index
