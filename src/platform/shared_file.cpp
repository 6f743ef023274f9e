#include "platform/shared_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/atomic_files.h"
#include "platform/line_reader.h"
#include "platform/paths.h"

namespace tarvik {
namespace {

// The lock of a file's changes: an exclusive flock on PATH.lock, released
// when the object goes. No change runs without it: a lock held by another
// is waited for, a lock file that cannot be used (a folder, unreadable, in a
// folder that cannot be written) is tried again for a short while, and then
// the change fails.
class ChangeLock {
  public:
    static constexpr auto kBusyWait = std::chrono::seconds(10);
    static constexpr auto kBrokenWait = std::chrono::seconds(1);
    static constexpr auto kRetryStep = std::chrono::milliseconds(5);

    explicit ChangeLock(const std::string& path) : path_(path + ".lock") {
        const auto started = std::chrono::steady_clock::now();
        for (;;) {
            const bool busy = TryOnce();
            if (fd_ >= 0) return;
            // Without the folder no change can be written: nothing to wait for.
            if (status_.error == ENOENT || status_.error == ENOTDIR) break;
            const auto waited = std::chrono::steady_clock::now() - started;
            if (waited >= (busy ? kBusyWait : kBrokenWait)) break;
            std::this_thread::sleep_for(kRetryStep);
        }
        if (status_.reason.empty() && status_.error == EWOULDBLOCK)
            status_.reason =
                "held by another program for " + std::to_string(kBusyWait.count()) + " s";
    }
    ~ChangeLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

    // Why the lock could not be had; success once it is held.
    const Status& Result() const { return status_; }

  private:
    // One attempt: true when another holds the lock (worth waiting for).
    bool TryOnce() {
        // Non-blocking, so that a FIFO in its place cannot hold the open up.
        constexpr int kFlags = O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
        int fd = ::open(path_.c_str(), O_RDWR | kFlags, 0666);
        // A lock file that may only be read locks all the same.
        if (fd < 0 && errno == EACCES) fd = ::open(path_.c_str(), O_RDONLY | kFlags);
        if (fd < 0) {
            status_ = Status::Failure("lock", path_, errno);
            return false;
        }
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            status_ = Status::Failure("lock", path_, EINVAL, "not a regular file");
            ::close(fd);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            status_ = Status::Failure("lock", path_, error);
            ::close(fd);
            return error == EWOULDBLOCK || error == EINTR;
        }
        // Removed or replaced while we waited: the lock that counts is the
        // file under the name now.
        if (::stat(path_.c_str(), &named) != 0 || named.st_dev != held.st_dev ||
            named.st_ino != held.st_ino) {
            status_ = Status::Failure("lock", path_, EAGAIN, "replaced while it was taken");
            ::close(fd);
            return true;
        }
        fd_ = fd;
        status_ = {};
        return false;
    }

    std::string path_;
    int fd_ = -1;
    Status status_;
};

}  // namespace

Status UpdateSharedFile(const std::string& given, const SharedFileChange& change) {
    // A link stays a link: its target is the file that changes, replaced as
    // a whole beside itself, and locked there.
    const std::string path = LinkTarget(given);
    const ChangeLock lock(path);
    if (!lock.Result().Ok()) return lock.Result();
    // Under the lock no write of the file is under way: what is there was
    // left by a write that was killed.
    RemoveLeftoverTemporaries(path);
    Status read;
    const std::optional<ByteFile> file = ByteFile::Open(path, &read);
    // A file that exists but cannot be read is not replaced by the change alone.
    if (!file && read.error != ENOENT) return read;
    Status refused;
    const std::optional<std::string> bytes =
        change(file ? std::optional<std::string_view>(file->Bytes()) : std::nullopt, refused);
    if (!refused.Ok()) {
        if (refused.path.empty()) refused.path = path;
        return refused;
    }
    if (!bytes) return {};
    return WriteFileAtomically(path, *bytes);
}

}  // namespace tarvik
