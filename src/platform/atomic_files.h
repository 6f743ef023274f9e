// Writing files completely or not at all: one file, or a set of files that
// must change together (the index files of a work).
//
// Each file is written under a temporary name in its target's folder, flushed
// to disk, and renamed over the target; the folders are flushed after the
// renames. Until Commit the targets are untouched; when a rename of a set
// fails, the renames done before are undone, so the old files stay as they
// were. A failure is a Status: the file and the errno. Temporary files are
// named after their target: TARGET.tmp-XXXXXX, and TARGET.tmp-XXXXXX.old for
// the old file kept while a set of several files is renamed.
//
// Process-wide state (the only in the program): while any file set has
// temporary files, SIGINT, SIGTERM and SIGHUP remove them before the process
// dies (the handlers are installed only where the signal still has its default
// action). A signal that arrives while a set is being renamed waits until the
// set is wholly in place or wholly undone, so a killed run leaves either all
// old or all new files and no temporary ones. SIGKILL cannot be caught.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace tarvik {

// One file of a set, open for writing under its temporary name.
class AtomicFile {
  public:
    // Writes all bytes; after a failure further writes do nothing and the set's
    // Commit fails with this file's error.
    bool Write(std::string_view bytes);
    uint64_t Size() const { return size_; }
    const std::string& Path() const { return path_; }
    // Waits until what was written is on disk: a file done long before the
    // set's Commit need not hold the Commit up. May run on another thread
    // while this file is written: it waits for what was written before it.
    void SyncEarly();
    // The same as Write, past the page cache where the file system allows it:
    // for large files written once, whose bytes the writer will not read
    // again. Only whole blocks go that way: bytes that start at a multiple of
    // kDirectBlock in memory and in the file, and as many as a multiple of it.
    static constexpr size_t kDirectBlock = 4096;
    bool WriteDirect(std::string_view bytes);

  private:
    friend class AtomicFileSet;
    // One write call at the end of what is written (or the injected failure).
    ssize_t WriteOnce(std::string_view bytes);
    AtomicFile() = default;
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool direct_ = false;         // fd_ has O_DIRECT set
    bool directRefused_ = false;  // the file system refused it: only Write
    int slot_ = -1;               // in the signal clean-up table
    std::atomic<int> error_{0};
    uint64_t size_ = 0;
    bool existed_ = false;
    std::string backup_;  // hard link to the old file during Commit
};

// The steps of writing a set, in order: per file Create, Listed (its temporary
// file's path is in the signal clean-up table, not yet counted), Write (each
// write call), Sync, Close; then per file KeepOld (sets of several files only)
// and Rename, and Renamed after each rename.
enum class AtomicStep { Create, Listed, Write, Sync, Close, KeepOld, Rename, Renamed };

// Test seam: called before each step with the target's path (Listed: the
// temporary file's); a nonzero result makes the step fail with that errno
// (Listed and Renamed cannot fail). Null: none.
using AtomicStepHook = int (*)(AtomicStep step, const std::string& path);
void SetAtomicStepHookForTesting(AtomicStepHook hook);

class AtomicFileSet {
  public:
    AtomicFileSet() = default;
    // Removes the temporary files when Commit did not succeed.
    ~AtomicFileSet();
    AtomicFileSet(const AtomicFileSet&) = delete;
    AtomicFileSet& operator=(const AtomicFileSet&) = delete;

    // Starts a file of the set; null when its temporary file cannot be made
    // (Error() says why). The new file keeps the old one's permissions, else
    // 0666 less the umask. The reference stays valid for the set's life.
    AtomicFile* Add(const std::string& path);

    // Puts every file in place, all or none; false with Error() set.
    bool Commit();

    // Removes every temporary file; the targets stay as they were.
    void Abandon();

    // The failure, as a write of the file that failed.
    const Status& Error() const { return error_; }

  private:
    bool Fail(const std::string& path, int error);
    std::vector<std::unique_ptr<AtomicFile>> files_;
    Status error_;
    bool done_ = false;
};

// One file written completely or not at all.
Status WriteFileAtomically(const std::string& path, std::string_view bytes);

// Removes the temporary files of writes of path (its TARGET.tmp-XXXXXX and
// their ".old" links; regular files only) and says how many. Only for a
// caller who knows that no write of path is under way: they are then what
// killed writes left.
size_t RemoveLeftoverTemporaries(const std::string& path);

}  // namespace tarvik
