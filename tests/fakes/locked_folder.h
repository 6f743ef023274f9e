// A folder in which no file can be created, for as long as the object lives:
// without write permission, and for the administrator, who ignores
// permissions, marked immutable.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace tarvik::testing {

class LockedFolder {
  public:
    explicit LockedFolder(const std::string& path) : path_(path) {
        chmod(path_.c_str(), 0555);
        if (access(path_.c_str(), W_OK) != 0) {
            locked_ = true;
            return;
        }
        int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            locked_ = immutable_ = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) close(fd);
    }
    ~LockedFolder() {
        if (immutable_) {
            int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) close(fd);
        }
        chmod(path_.c_str(), 0755);
    }
    bool Locked() const { return locked_; }

  private:
    std::string path_;
    bool locked_ = false;
    bool immutable_ = false;
};

}  // namespace tarvik::testing
