// Corrections for a search that found nothing: words of the work's own word
// list close to a term by a measure that knows what Germans mistype, and the
// whole query with its unfound terms replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_identity.h"
#include "search/correction_distance.h"

namespace tarvik {

// The best correction and five alternatives.
inline constexpr size_t kMaxCorrections = 6;
struct WordCandidate {
    std::string word;  // as written in the word list, Windows-1252
    int cost = 0;      // in quarters of an edit
    int documents = 0;
};

// What orders candidates first: their cost (documents decide between equals;
// giving them more weight was measured to choose worse).
int RankOf(const WordCandidate& c);

// The words of the word index (words.dat), one per search key (the spelling
// with the most documents), sorted by their correction forms so that words
// sharing a beginning lie together and a walk along them is a walk down a
// tree of their letters; and once more by their forms reversed.
class WordList {
  public:
    WordList();
    ~WordList();
    WordList(const WordList&) = delete;
    WordList& operator=(const WordList&) = delete;

    // Reads the word file when it is not the file read before; false when it
    // cannot be opened (the list is then empty).
    bool Refresh(const std::string& programDir);
    // Reads word lines ("word=annotation", CRLF); the annotation's first run
    // of digits is the word's document count.
    void Read(std::string_view lines);

    size_t Size() const { return entries_.size(); }
    // Whether the last Refresh could read the word file.
    bool Readable() const { return readable_; }
    // What the list keeps in memory, in bytes.
    size_t MemoryBytes() const;

    // Whether a word of the list has the term's form.
    bool HasForm(std::string_view term) const;

    // The closest words to a typed term, best first (cost, then documents),
    // at most maxCount; none for a term too short to correct.
    std::vector<WordCandidate> Candidates(std::string_view term, size_t maxCount) const;

  private:
    struct Entry {
        uint32_t key;   // offset into keys_
        uint32_t word;  // offset into words_
        uint8_t keyLength;
        uint8_t wordLength;
        int32_t documents;
    };
    std::string_view KeyOf(const Entry& e) const { return {keys_.data() + e.key, e.keyLength}; }
    std::string_view WordOf(const Entry& e) const { return {words_.data() + e.word, e.wordLength}; }
    // The key at position k of the forward or the reverse order.
    std::string_view KeyAt(bool reverse, size_t k) const;
    struct Walk;
    void WalkNode(Walk& walk, size_t lo, size_t hi, size_t depth) const;
    void AddStemCandidates(std::string_view key, std::vector<WordCandidate>& out) const;

    std::string keys_;
    std::string words_;
    std::vector<Entry> entries_;
    // Every key reversed at its key's offset, and the entries in the order of
    // their reversed keys: the walk from the words' ends.
    std::string reversedKeys_;
    std::vector<uint32_t> byReversedKey_;
    FileIdentity identity_;
    bool readable_ = false;
    struct Stemmer;
    std::unique_ptr<Stemmer> stemmer_;
};

// The corrections of a whole query, best first, at most kMaxCorrections: the
// terms that find nothing by themselves replaced by close words, operators,
// parentheses and the other terms kept. findsHits runs a query as the search
// would; only queries it accepts are offered.
std::vector<std::string> CorrectQuery(std::string_view query, const WordList& words,
                                      const std::function<bool(const std::string&)>& findsHits);

}  // namespace tarvik
