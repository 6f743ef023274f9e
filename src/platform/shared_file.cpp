#include "platform/shared_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/atomic_files.h"
#include "platform/line_reader.h"

namespace tarvik {
namespace {

// The lock of a file's changes: an exclusive flock on PATH.lock, released
// when the object goes. Without a lock file (a folder that cannot be written)
// the change goes ahead unlocked and its write fails or succeeds on its own.
class ChangeLock {
  public:
    explicit ChangeLock(const std::string& path) {
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~ChangeLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

  private:
    int fd_ = -1;
};

// Removes what a killed write of the file left: its temporary files
// "NAME.tmp-XXXXXX" and their ".old" links. Only while the lock is held, when
// no write of the file is under way.
void RemoveLeftovers(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string prefix =
        (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
    constexpr size_t kUniquePart = 6;  // the XXXXXX of mkstemp
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view rest = name.substr(prefix.size());
        if (rest.size() != kUniquePart && rest != std::string(rest.substr(0, kUniquePart)) + ".old")
            continue;
        struct stat st {};
        const std::string leftover = folder + std::string(name);
        if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(leftover.c_str());
    }
    ::closedir(dir);
}

}  // namespace

Status UpdateSharedFile(
    const std::string& path,
    const std::function<std::optional<std::string>(std::optional<std::string_view> stored)>&
        change) {
    ChangeLock lock(path);
    RemoveLeftovers(path);
    Status read;
    const std::optional<ByteFile> file = ByteFile::Open(path, &read);
    // A file that exists but cannot be read is not replaced by the change alone.
    if (!file && read.error != ENOENT) return read;
    const std::optional<std::string> bytes =
        change(file ? std::optional<std::string_view>(file->Bytes()) : std::nullopt);
    if (!bytes) return {};
    return WriteFileAtomically(path, *bytes);
}

}  // namespace tarvik
