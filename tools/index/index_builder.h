// Building the full-text index files of a reference work from its pages: the
// pages are added one by one, then every file is written in one set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "key_file_writer.h"
#include "large_allocator.h"
#include "output_files.h"
#include "page_text.h"
#include "search/index_format.h"
#include "string_table.h"

namespace tarvik::index {

inline constexpr size_t kMinSuffixBytes = 3;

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

    // Threads that sort and write the fts lines; 0: one per core. The files
    // are the same for any number.
    void SetThreads(unsigned threads) { threads_ = threads; }
    // Suffixes the fts writing sorts in one pass at most (16 bytes each);
    // 0: its own measure. The files are the same for any number.
    void SetSuffixesPerPass(size_t suffixes) { suffixesPerPass_ = suffixes; }

    size_t PageCount() const { return documents_.size(); }
    // Distinct search keys (phon0 lines' keys) so far.
    size_t KeyCount() const { return keys_.Size(); }

    // Writes every file as one set: on failure the old files stay as they
    // were and error names the file. Once only: it frees what it has read.
    bool Write(const IndexPaths& paths, std::string& error, const ProgressFn& progress = {});

    // Title line of a page as stored: whitespace collapsed, cut to the limit.
    static std::string TitleLine(const PageText& page, std::string_view fallbackTitle);

  private:
    // The postings of each key: key k's run is postings[start[k], start[k + 1]).
    struct KeyPostings {
        LargeVector<uint32_t> start;
        LargeVector<uint32_t> postings;  // document << 8 | class bits
        size_t Count(uint32_t key) const { return start[key + 1] - start[key]; }
        const uint32_t* Of(uint32_t key) const { return &postings[start[key]]; }
    };

    void AddWord(std::string_view word, uint64_t hash, uint8_t classes, uint32_t count);
    void WritePhon0(const KeyPostings& keys, OutFile& out, Directory& directory) const;
    void WriteWords(const KeyPostings& keys, OutFile& out, Directory& directory) const;
    // The fts lines (every proper suffix of the keys); its own file.
    void WriteFts(const KeyPostings& keys, OutFile& out, Directory& directory,
                  const ProgressFn& progress) const;
    void WriteDocuments(OutFile& directory, OutFile& records) const;

    struct Document {
        std::string pathLine;
        std::string titleLine;
    };

    std::unordered_set<std::string> stopWords_;  // lowered
    StringTable forms_;                          // words as written
    GrowingArray<uint32_t> formKey_;
    GrowingArray<uint32_t> formCount_;
    GrowingArray<uint8_t> formStop_;
    StringTable keys_;                 // search keys of the words (phon0)
    GrowingArray<uint8_t> keyMask_;    // class bits of the current document
    std::vector<uint32_t> touched_;    // keys with bits in keyMask_
    GrowingArray<uint64_t> postings_;  // key << 32 | document << 8 | class bits
    std::vector<Document> documents_;
    unsigned threads_ = 0;
    size_t suffixesPerPass_ = 0;
};

}  // namespace tarvik::index
