#include "search/index_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/line_reader.h"
#include "search/index_format.h"

namespace tarvik {

namespace {
constexpr const char* kPaths[] = {kPhon0Idx, kPhon0Dat, kFtsIdx, kFtsDat, kDocumentDat};
constexpr const char* kFolders[] = {kProgramIndexFolder, kPagesIndexFolder};
}  // namespace

bool IndexFiles::FolderState::operator==(const FolderState& o) const {
    return exists == o.exists && device == o.device && inode == o.inode &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
}

IndexFiles::IndexFiles(std::string programDir) : programDir_(std::move(programDir)) {
    fds_.fill(-1);
}

IndexFiles::~IndexFiles() {
    CloseAll();
}

IndexFiles::FolderState IndexFiles::Look(const std::string& folder) {
    FolderState s;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        s.exists = true;
        s.device = st.st_dev;
        s.inode = st.st_ino;
        s.modified = st.st_mtim;
    }
    return s;
}

void IndexFiles::CloseAll() {
    for (int& fd : fds_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    tried_.fill(false);
}

void IndexFiles::Refresh() {
    bool changed = false;
    for (size_t k = 0; k < folders_.size(); ++k) {
        const FolderState now = Look(programDir_ + kFolders[k]);
        // A folder that cannot be looked at gives no assurance: open afresh.
        if (!(now == folders_[k]) || !now.exists) changed = true;
        folders_[k] = now;
    }
    if (changed) CloseAll();
}

int IndexFiles::Descriptor(File file) {
    if (!tried_[file]) {
        tried_[file] = true;
        fds_[file] = OpenForReading(programDir_ + kPaths[file]);
    }
    return fds_[file];
}

}  // namespace tarvik
