// Page-by-page reading: whether the page of a finished document has a
// predecessor and a successor in the page order list "ord.js" of its folder.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

inline constexpr const char* kPageOrderFile = "ord.js";
// The list is read in pieces of at most this many characters.
inline constexpr size_t kPageOrderPiece = 255;
// At most this much of the page's location is looked at.
inline constexpr size_t kPageOrderUrlMax = 259;

struct PageSteps {
    bool next = false;
    bool previous = false;
    bool operator==(const PageSteps&) const = default;
};

struct PageOrderEntry {
    std::string text;  // after the opening quote, to the line's end (Windows-1252)
    size_t line;       // 1-based line of the file
};

// The entries of a list in file order: the pieces that begin with a quote.
std::vector<PageOrderEntry> PageOrderEntries(std::string_view listBytes);

// The rule on the list's bytes for a page's file name (Windows-1252; with
// any query or fragment, which must then begin the entry too).
PageSteps PageStepsFromList(std::string_view listBytes, std::string_view fileName);

// The rule for the URL of a finished document. A file URL is turned into its
// local path (escapes decoded); its folder holds the list, and the file name
// keeps the URL's query and fragment. Other URLs have no list.
PageSteps UpdatePageOrder(std::string_view url);

// The pages of the reading order a document's page belongs to: the files of
// the list in its folder, in list order (file system paths). Entries that
// leave the folder are skipped; a query or fragment is dropped.
struct Chapter {
    std::string folder;              // the list's folder
    std::vector<std::string> files;  // in reading order
};
std::optional<Chapter> ChapterOf(std::string_view url);

}  // namespace tarvik
