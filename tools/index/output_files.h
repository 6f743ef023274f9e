// The index files of one build, written as one set: every file under a
// temporary name beside its target, put in place together at the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/atomic_files.h"

namespace tarvik::index {

// Where the files go.
struct IndexPaths {
    std::string wordsIdx, wordsDat, phon0Idx, phon0Dat, ftsIdx, ftsDat, documentIdx, documentDat;
    static IndexPaths ForProgramDir(const std::string& programDir);
    std::vector<const std::string*> All() const {
        return {&wordsIdx, &wordsDat, &phon0Idx,    &phon0Dat,
                &ftsIdx,   &ftsDat,   &documentIdx, &documentDat};
    }
};

// A buffered writer into one file of the set, or into memory when it has none
// (a part written on another thread and appended later).
class OutFile {
  public:
    OutFile() = default;
    explicit OutFile(AtomicFile* file);
    // Into memory, reusing the room of buffer (its bytes are dropped).
    explicit OutFile(std::string buffer) : buffer_(std::move(buffer)) { buffer_.clear(); }
    OutFile(OutFile&&) = default;
    OutFile& operator=(OutFile&&) = default;

    void Write(std::string_view bytes);
    std::string_view Memory() const { return buffer_; }
    // The memory, for another OutFile to reuse.
    std::string TakeMemory() { return std::move(buffer_); }
    void Reserve(size_t bytes) { buffer_.reserve(bytes); }
    uint64_t Offset() const { return offset_; }
    // Hands what is buffered to the file.
    void Flush();

  private:
    AtomicFile* file_ = nullptr;
    std::string buffer_;
    uint64_t offset_ = 0;
};

// The eight files of an index.
class IndexOutput {
  public:
    enum File {
        kWordsIdx,
        kWordsDat,
        kPhon0Idx,
        kPhon0Dat,
        kFtsIdx,
        kFtsDat,
        kDocumentIdx,
        kDocumentDat,
        kFileCount
    };

    // Makes the temporary files; a failure to "write" one of them.
    Status Open(const IndexPaths& paths);
    OutFile& operator[](File file) { return files_[file]; }
    // Puts every file in place, or none; a failure to "write" one of them.
    Status Commit();

  private:
    AtomicFileSet set_;
    std::vector<OutFile> files_;
    std::string lockFolder_;  // the folder of the document directory
};

}  // namespace tarvik::index
