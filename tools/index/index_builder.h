// Building the full-text index files of a reference work from its pages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "page_text.h"
#include "string_table.h"

namespace tarvik::index {

inline constexpr size_t kMaxPages = 29999;          // the readers keep at most 30000 offsets
inline constexpr size_t kMaxKeyLineBytes = 179999;  // line end included; readers hold 180000
inline constexpr size_t kMaxWordLineBytes = 179;    // line end included
inline constexpr size_t kMaxPathLineChars = 253;
inline constexpr size_t kMaxTitleLineBytes = 137;  // 139 bytes are read, the line end included
inline constexpr size_t kMinSuffixBytes = 3;

// Where the files go; the temporary names are these plus a suffix.
struct IndexPaths {
    std::string wordsIdx, wordsDat, phon0Idx, phon0Dat, ftsIdx, ftsDat, documentIdx, documentDat;
    static IndexPaths ForProgramDir(const std::string& programDir);
    std::vector<const std::string*> All() const {
        return {&wordsIdx, &wordsDat, &phon0Idx,    &phon0Dat,
                &ftsIdx,   &ftsDat,   &documentIdx, &documentDat};
    }
};

// Step callback of the writing phase: (done, total).
using ProgressFn = std::function<void(size_t, size_t)>;

// A page cut into its words, ready to be added; made without touching the
// builder, so pages can be prepared on another thread.
struct PreparedPage {
    struct Word {
        uint64_t hash;    // StringTable::Hash of the word
        uint32_t offset;  // in words
        uint16_t length;
        uint8_t classes;  // bit c: occurs in class c
        uint32_t count;   // occurrences
    };
    std::string pathLine;
    std::string titleLine;
    std::string words;          // each distinct word of the page once
    std::vector<Word> entries;  // in order of first occurrence
};

PreparedPage PreparePage(std::string pathLine, const PageText& page,
                         std::string_view fallbackTitle);

// The text with regulation codes and "§ n" joined exactly as the query
// preparation joins them (NormalizeRegulationCodes).
std::string JoinRegulationCodes(std::string_view text);

class IndexBuilder {
  public:
    // Stop words (any case) are indexed only where they stand in classes 5 to 7.
    void SetStopWords(const std::vector<std::string>& words);

    // Adds the next document (number = pages added so far + 1). pathLine is
    // Windows-1252 with backslashes, fallbackTitle the title when the page has none.
    void AddPage(std::string pathLine, const PageText& page, std::string_view fallbackTitle);
    void AddPage(PreparedPage page);

    size_t PageCount() const { return documents_.size(); }

    // Writes every file under a temporary name and renames them all at the
    // end; on failure removes what it wrote, leaves the old files and returns
    // false with error naming the file.
    bool Write(const IndexPaths& paths, std::string& error, const ProgressFn& progress = {});

    // Title line of a page as stored: whitespace collapsed, cut to the limit.
    static std::string TitleLine(const PageText& page, std::string_view fallbackTitle);

  private:
    void AddWord(std::string_view word, uint64_t hash, uint8_t classes, uint32_t count);

    struct Document {
        std::string pathLine;
        std::string titleLine;
    };

    std::unordered_set<std::string> stopWords_;  // lowered
    StringTable forms_;                          // words as written
    std::vector<uint32_t> formKey_;
    std::vector<uint32_t> formCount_;
    std::vector<uint8_t> formStop_;
    StringTable keys_;                // search keys of the words (phon0)
    std::vector<uint8_t> keyMask_;    // class bits of the current document
    std::vector<uint32_t> touched_;   // keys with bits in keyMask_
    std::vector<uint64_t> postings_;  // key << 32 | document << 8 | class bits
    std::vector<Document> documents_;
};

// Runs of a whole index build as the command line asks for it.
struct IndexOptions {
    std::string programDir;
    std::string stopWordFile;           // empty: no stop words
    std::vector<std::string> excludes;  // shell patterns on the path below daten, with "/"
    bool progress = false;              // draw a progress bar on stderr
};

struct PageFile {
    std::string path;      // to open
    std::string pathLine;  // Windows-1252, relative to daten, backslashes
    std::string relative;  // as found, with "/": the pages are taken in its byte order
};

// The pages below datenDir in byte order of their paths (with "/"). Pages whose
// path cannot be stored are reported in warnings and left out.
bool FindPages(const std::string& datenDir, const std::vector<std::string>& excludes,
               std::vector<PageFile>& pages, std::vector<std::string>& warnings,
               std::string& error);

// Reads a whole file into bytes (reusing its memory); false with errno set
// when it cannot be read.
bool ReadPageFile(const std::string& path, std::string& bytes);

// Reads a stop-word list (one word per line, Windows-1252).
bool ReadStopWords(const std::string& path, std::vector<std::string>& words, std::string& error);

// Returns 0 on success, 1 on failure (message on stderr).
int RunIndexer(const IndexOptions& options);

}  // namespace tarvik::index
