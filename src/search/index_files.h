// The index files a run searches, held between searches as one set: the key
// files open, the bucket directories, the document directory and the document
// file read, the sparse indexes of the key files. Every search first looks at
// the folders of the files (a build puts its files in place by renaming) and
// at the files it holds open; when one changed, the whole set is read again,
// under the lock that a build holds while it puts its files in place, so that
// a search never mixes files of two builds.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "platform/line_reader.h"
#include "search/index_format.h"
#include "search/sparse_key_index.h"

namespace tarvik {

// The lock of a work's index set, on its folder "index" of the program
// folder: a build holds it exclusively while it renames its files into
// place, a search shared while it opens them.
class IndexSetLock {
  public:
    // Waits as long as it takes. A folder that cannot be opened gives no lock.
    static IndexSetLock Exclusive(const std::string& folder);
    // Waits at most waitMs; Busy() when the lock was held exclusively all that time.
    static IndexSetLock Shared(const std::string& folder, int waitMs);

    IndexSetLock(IndexSetLock&& other) noexcept;
    IndexSetLock& operator=(IndexSetLock&&) = delete;
    ~IndexSetLock();
    bool Busy() const { return busy_; }

  private:
    IndexSetLock() = default;
    int fd_ = -1;
    bool busy_ = false;
};

class IndexFiles {
  public:
    enum File { kPhon0Directory, kPhon0Data, kFtsDirectory, kFtsData, kDocuments, kFileCount };
    // How long a search waits for a build to finish putting its files in place.
    static constexpr int kDefaultLockWaitMs = 10000;

    explicit IndexFiles(std::string programDir, int lockWaitMs = kDefaultLockWaitMs);
    ~IndexFiles();
    IndexFiles(const IndexFiles&) = delete;
    IndexFiles& operator=(const IndexFiles&) = delete;

    // Called when a search starts. False when the set could not be had whole
    // within the wait; the files held before stay.
    bool Refresh();
    // Whether the last Refresh failed because a build held the lock all the wait.
    bool Busy() const { return busy_; }

    // The bytes of a file, mapped so that they show what is written into it
    // in place; null when it could not be opened.
    const ByteFile* Bytes(File file) const { return bytes_[file] ? &*bytes_[file] : nullptr; }

    // Where the stretch of a key file that begins at start ends: the next
    // bucket's start as the directory was when the set was read.
    int64_t StretchEnd(File directory, int64_t start) const;
    SparseKeyIndex& Sparse(File data) { return sparse_[data == kFtsData ? 1 : 0]; }
    const SparseKeyIndex& Sparse(File data) const { return sparse_[data == kFtsData ? 1 : 0]; }

    // The document directory's first entries; null when it cannot be opened.
    const std::vector<uint32_t>* DocumentOffsets() const {
        return documentsOpened_ ? &documentOffsets_ : nullptr;
    }
    // How many entries of the table the directory filled.
    size_t DocumentCount() const { return documentCount_; }
    // Whether the directory holds as many entries as the table, or more.
    bool DocumentTableFull() const { return documentTableFull_; }

    // Rises each time the set is read; what is derived from the files (the
    // stop words) is read again when it changed.
    uint64_t Generation() const { return generation_; }

    // Tells the set as read apart from every other set of the same work: two
    // holders of the files agree on it exactly when they read the same files.
    uint64_t Fingerprint() const;

  private:
    // The three folders (program, its index folder, the pages' index folder),
    // then the files: a size that changed in place would leave a mapping
    // short or past the end.
    static constexpr size_t kWatched = 3 + kFileCount + 1;
    using Identities = std::array<FileIdentity, kWatched>;
    Identities LookAtAll() const;
    void ReadSet();
    void CloseAll();

    void ReadKeyDirectory(File file);

    std::string programDir_;
    int lockWaitMs_;
    bool read_ = false;
    bool busy_ = false;
    Identities identities_{};
    std::array<int, kFileCount> fds_;
    std::array<std::optional<ByteFile>, kFileCount> bytes_;
    int documentOffsetsFile_ = -1;
    std::array<std::vector<int64_t>, 2> starts_{};  // each key directory's distinct starts
    std::array<SparseKeyIndex, 2> sparse_{};
    bool documentsOpened_ = false;
    bool documentTableFull_ = false;
    std::vector<uint32_t> documentOffsets_;
    size_t documentCount_ = 0;
    uint64_t generation_ = 0;
};

}  // namespace tarvik
