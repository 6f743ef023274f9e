// The index files a run searches, kept open between searches. Every search
// first checks the two index folders; when a file was put in place, removed or
// added there (the builder replaces files by renaming), every file is opened
// afresh, so a search sees the files as they are when it starts. Reading a kept
// descriptor sees the current content of a file that was rewritten in place.
#pragma once

#include <sys/types.h>

#include <array>
#include <ctime>
#include <string>

namespace tarvik {

class IndexFiles {
  public:
    enum File { kPhon0Directory, kPhon0Data, kFtsDirectory, kFtsData, kDocuments, kFileCount };

    explicit IndexFiles(std::string programDir);
    ~IndexFiles();
    IndexFiles(const IndexFiles&) = delete;
    IndexFiles& operator=(const IndexFiles&) = delete;

    // Called when a search starts.
    void Refresh();
    // The descriptor of a file, or -1 when it cannot be opened.
    int Descriptor(File file);

  private:
    struct FolderState {
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        bool exists = false;
        bool operator==(const FolderState&) const;
    };
    static FolderState Look(const std::string& folder);
    void CloseAll();

    std::string programDir_;
    std::array<FolderState, 2> folders_{};
    std::array<int, kFileCount> fds_;
    std::array<bool, kFileCount> tried_{};
};

}  // namespace tarvik
