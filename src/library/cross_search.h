// One search across the works of a library: the query runs in every work with
// that work's own index, stop words and synonyms, exactly as the search
// dialog runs it in one work; the hits stay grouped by work, each group in its
// work's own rank order (scores of different works cannot be compared). A
// work whose index is missing or damaged is named and skipped; the others
// still answer. The works are searched on several threads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "library/library_file.h"
#include "ports/dialogs.h"
#include "search/search_state.h"

namespace tarvik {

// What one work answered to the last search.
struct WorkAnswer {
    // The search's code (0 also when nothing was found).
    int code = 0;
    // The index did not look whole: what was wrong, as the problem says.
    bool damaged = false;
    // Empty when the work answered; else why not, German, UTF-8, naming the
    // file ("Fehler 11 aufgetreten: index/dateien.idx fehlt").
    std::string problem;
    // The messages the search would have shown in this work alone: caption
    // and text, Windows-1252.
    std::vector<Message> messages;
    // For a query this work has no hits for: the corrections that find some
    // in it, best first (Windows-1252).
    std::vector<std::string> corrections;
    bool Answered() const { return problem.empty(); }
};

// One row of the merged hit list.
struct CrossHit {
    size_t work;  // position in the library
    size_t hit;   // index into that work's result table
};

class CrossSearch {
  public:
    explicit CrossSearch(std::vector<LibraryWork> works);
    ~CrossSearch();
    CrossSearch(const CrossSearch&) = delete;
    CrossSearch& operator=(const CrossSearch&) = delete;

    size_t WorkCount() const { return works_.size(); }
    const LibraryWork& Work(size_t k) const { return works_[k]; }

    // Runs the typed query (Windows-1252, as the search field holds it) in
    // every work on up to `threads` threads; wholeWords as the search state
    // keeps it (1 or 2).
    void Run(const std::string& fieldText, int wholeWords, unsigned threads = 2);

    // The search state of a work after the last search: its query text (the
    // umlaut spelling that found hits, if any), expanded query and hits. A
    // work that did not answer has none.
    const SearchState& State(size_t k) const;
    const WorkAnswer& Answer(size_t k) const;
    // Every hit, grouped by work in library order, each work in rank order.
    std::vector<CrossHit> Hits() const;
    size_t HitCount() const;

    // The suggestion list for a typed prefix from every work's word index,
    // counts summed per word; a work without a word index is left out.
    std::vector<std::string> Suggestions(std::string_view typedPrefix) const;

  private:
    struct Slot;
    void RunOne(Slot& slot, const std::string& fieldText, int wholeWords);

    std::vector<LibraryWork> works_;
    std::vector<std::unique_ptr<Slot>> slots_;
};

// Suggestion lists of several works ("word<TAB>count" lines, each list in the
// order of the collation) merged into one in that order: lines of the same
// word are one line with the counts summed (the first list's spelling); a
// count that is not a number stays as the first list has it. At most 102 lines.
std::vector<std::string> MergeSuggestions(const std::vector<std::vector<std::string>>& lists);

// Whether the held index files of a work look whole, as far as can be seen
// without reading them through: every bucket of the key directories points
// at a line of its data file, every document of the directory at a line of
// the document file. Empty when they do; else the file and what is wrong.
class IndexFiles;
std::string IndexDamage(const IndexFiles& files);

}  // namespace tarvik
