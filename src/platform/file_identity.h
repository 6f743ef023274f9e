// What tells one version of a file apart from another: where it lies, its
// size and when it changed. A file replaced by renaming has another inode; one
// rewritten in place another size or time.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string>

namespace tarvik {

struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileIdentity Of(const struct stat& st) {
        return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    // Of the file the path names now; !exists when it cannot be looked at.
    static FileIdentity OfPath(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? Of(st) : FileIdentity{};
    }

    bool operator==(const FileIdentity& o) const {
        auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               same(modified, o.modified) && same(changed, o.changed);
    }
};

}  // namespace tarvik
