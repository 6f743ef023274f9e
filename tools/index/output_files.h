// The index files of one build, written as one set: every file under a
// temporary name beside its target, put in place together at the end.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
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

// The bytes an OutFile holds in memory; handed from one to the next for reuse.
// Aligned for writes past the page cache.
struct OutMemory {
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char[], Free> bytes;
    size_t capacity = 0;
};

// A buffered writer into one file of the set, or into memory when it has none
// (a part written on another thread and appended later).
class OutFile {
  public:
    OutFile() = default;
    explicit OutFile(AtomicFile* file);
    // Into memory, reusing the room of memory (its bytes are dropped).
    explicit OutFile(OutMemory memory) : memory_(std::move(memory)) {}
    OutFile(OutFile&&) = default;
    OutFile& operator=(OutFile&&) = default;

    // A file's bytes go past the page cache, whole blocks at a time: the
    // index files are written once and read by another process later, and
    // copying them into fresh cache pages costs more than the device's write.
    void Write(std::string_view bytes);
    // Room for at least bytes more, to be filled in place and then passed to
    // Commit; valid until the next call.
    char* Room(size_t bytes) {
        if (used_ + bytes > memory_.capacity) MakeRoom(bytes);
        return memory_.bytes.get() + used_;
    }
    // The first bytes of the Room written.
    void Commit(size_t bytes) {
        used_ += bytes;
        offset_ += bytes;
        if (file_ != nullptr && used_ >= kFlushBytes) Flush();
    }
    std::string_view Memory() const { return {memory_.bytes.get(), used_}; }
    // The memory, for another OutFile to reuse.
    OutMemory TakeMemory() {
        used_ = 0;
        return std::move(memory_);
    }
    void Reserve(size_t bytes) { Room(bytes); }
    uint64_t Offset() const { return offset_; }
    // Hands what is buffered to the file, but for a last part block.
    void Flush();
    // Hands everything buffered to the file: its last bytes are written.
    void Finish();
    // Waits until the bytes handed to the file so far are on disk; may run on
    // another thread while this one writes.
    void SyncWritten() const {
        if (file_ != nullptr) file_->SyncEarly();
    }
    // Finishes and waits until the file's bytes are on disk.
    void SyncEarly() {
        Finish();
        SyncWritten();
    }

  private:
    static constexpr size_t kFlushBytes = 1 << 20;
    void MakeRoom(size_t bytes);

    AtomicFile* file_ = nullptr;
    OutMemory memory_;
    size_t used_ = 0;
    uint64_t offset_ = 0;
};

// Tells running builds of a work from killed ones: every build holds a
// shared flock on the pages' index folder for as long as it has temporary
// files. A build that can take it exclusively knows that no other build
// runs, and removes the temporary files that killed builds left.
class BuildRunLock {
  public:
    BuildRunLock() = default;
    // Without locks on the folder (none there, or a file system without
    // them) nothing is removed and the build runs all the same.
    explicit BuildRunLock(const IndexPaths& paths);
    ~BuildRunLock();
    BuildRunLock(const BuildRunLock&) = delete;
    BuildRunLock& operator=(const BuildRunLock&) = delete;
    size_t Removed() const { return removed_; }

  private:
    int fd_ = -1;
    size_t removed_ = 0;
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

    // Makes the temporary files, after removing what killed builds left; a
    // failure to "write" one of them.
    Status Open(const IndexPaths& paths);
    // How many files of killed builds Open removed.
    size_t LeftoversRemoved() const { return runLock_ ? runLock_->Removed() : 0; }
    OutFile& operator[](File file) { return files_[file]; }
    // Puts every file in place, or none; a failure to "write" one of them.
    Status Commit();

  private:
    // Released after the set's temporary files are gone.
    std::unique_ptr<BuildRunLock> runLock_;
    AtomicFileSet set_;
    std::vector<OutFile> files_;
    std::string lockFolder_;  // the folder of the document directory
};

}  // namespace tarvik::index
