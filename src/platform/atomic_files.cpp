#include "platform/atomic_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

namespace tarvik {

namespace {

// Signal clean-up: the temporary files of every set in the process. A slot's
// path is written before the slot is marked live and only read while live, so
// the handler never sees a half-written path of a new file.
constexpr int kCleanupSlots = 64;
constexpr size_t kSlotPathBytes = 4096;
enum SlotState { kFree, kClaimed, kLive };
struct CleanupSlot {
    std::atomic<int> state{kFree};
    char path[kSlotPathBytes];
};
CleanupSlot cleanupSlots[kCleanupSlots];
std::atomic<int> committing{0};
std::atomic<int> deferredSignal{0};
std::once_flag handlersInstalled;
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
// TARGET + kTemporaryInfix + XXXXXX (mkstemp), and + kOldSuffix for the old file.
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr size_t kUniquePart = 6;
constexpr std::string_view kOldSuffix = ".old";
std::atomic<AtomicStepHook> stepHook{nullptr};

// The errno a test makes this step fail with, else 0.
int Injected(AtomicStep step, const std::string& path) {
    const AtomicStepHook hook = stepHook.load();
    return hook != nullptr ? hook(step, path) : 0;
}

void RemoveTemporaries() {
    for (CleanupSlot& slot : cleanupSlots) {
        if (slot.state.load() == kLive) ::unlink(slot.path);
    }
}

void DieOf(int sig) {
    RemoveTemporaries();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

extern "C" void OnCleanupSignal(int sig) {
    // In the middle of renames a set is neither old nor new: finish first.
    if (committing.load() > 0) {
        deferredSignal.store(sig);
        return;
    }
    DieOf(sig);
}

void InstallHandlers() {
    for (int sig : kCleanupSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = OnCleanupSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(sig, &action, nullptr);
    }
}

// A slot for a temporary file; -1 when the table is full or the path too long
// (the file is then only not removed by a signal).
int ClaimSlot(const std::string& path) {
    if (path.size() >= kSlotPathBytes) return -1;
    for (int k = 0; k < kCleanupSlots; ++k) {
        int expected = kFree;
        if (!cleanupSlots[k].state.compare_exchange_strong(expected, kClaimed)) continue;
        std::memcpy(cleanupSlots[k].path, path.c_str(), path.size() + 1);
        Injected(AtomicStep::Listed, path);
        cleanupSlots[k].state.store(kLive);
        return k;
    }
    return -1;
}

void ReleaseSlot(int& slot) {
    if (slot >= 0) cleanupSlots[slot].state.store(kFree);
    slot = -1;
}

void EndCommit() {
    if (committing.fetch_sub(1) == 1) {
        const int sig = deferredSignal.exchange(0);
        if (sig != 0) DieOf(sig);
    }
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The process's file mode mask, read without setting it: umask() can only be
// read by changing it, and another thread creating a file in between would
// get mode 0666. Without /proc the owner keeps the file to himself.
mode_t CurrentUmask() {
    constexpr mode_t kUnknownMask = 077;
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kUnknownMask;
    char buffer[4096];
    size_t used = 0;
    for (ssize_t n; used < sizeof buffer - 1 &&
                    (n = ::read(fd, buffer + used, sizeof buffer - 1 - used)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    buffer[used] = '\0';
    const char* line = std::strstr(buffer, "\nUmask:");
    if (line == nullptr) return kUnknownMask;
    line += std::strlen("\nUmask:");
    while (*line == ' ' || *line == '\t') ++line;
    if (*line < '0' || *line > '7') return kUnknownMask;
    mode_t mask = 0;
    for (; *line >= '0' && *line <= '7'; ++line) mask = mask * 8 + static_cast<mode_t>(*line - '0');
    return mask & 0777;
}

mode_t NewFileMode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    return 0666 & ~CurrentUmask();
}

// The written bytes go to disk while the rest is still computed: the closing
// fsync then has little left to wait for.
constexpr uint64_t kWritebackStep = 8 << 20;

// Sets or clears O_DIRECT on fd; false when the file system refuses it.
bool SetDirect(int fd, bool direct) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    return ::fcntl(fd, F_SETFL, direct ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
}

}  // namespace

void SetAtomicStepHookForTesting(AtomicStepHook hook) {
    stepHook.store(hook);
}

ssize_t AtomicFile::WriteOnce(std::string_view bytes) {
    if (const int injected = Injected(AtomicStep::Write, path_)) {
        errno = injected;
        return -1;
    }
    return ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(size_));
}

bool AtomicFile::WriteDirect(std::string_view bytes) {
    if (!direct_ && !directRefused_ && error_ == 0) {
        direct_ = SetDirect(fd_, true);
        directRefused_ = !direct_;
    }
    while (direct_ && !bytes.empty() && error_ == 0) {
        const ssize_t n = WriteOnce(bytes);
        if (n < 0 && errno == EINVAL) {
            // Not aligned as the device needs, or a file system that takes
            // the flag and refuses the write: the page cache from here on.
            directRefused_ = true;
            break;
        }
        if (n < 0) {
            if (errno != EINTR) error_ = errno;
            continue;
        }
        size_ += static_cast<uint64_t>(n);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return Write(bytes);
}

bool AtomicFile::Write(std::string_view bytes) {
    if (direct_ && !bytes.empty() && error_ == 0) {
        // A descriptor that cannot drop the flag again would refuse this write.
        if (!SetDirect(fd_, false)) error_ = errno;
        direct_ = false;
    }
    while (!bytes.empty() && error_ == 0) {
        const ssize_t n = WriteOnce(bytes);
        if (n < 0) {
            if (errno != EINTR) error_ = errno;
            continue;
        }
        const uint64_t before = size_;
        size_ += static_cast<uint64_t>(n);
        bytes.remove_prefix(static_cast<size_t>(n));
        if (size_ / kWritebackStep != before / kWritebackStep) {
            ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
        }
    }
    return error_ == 0;
}

void AtomicFile::SyncEarly() {
    if (error_ != 0 || fd_ < 0) return;
    // Kept for the Commit: a later fsync of the same file would not report it again.
    if (const int e = Injected(AtomicStep::Sync, path_)) {
        error_ = e;
    } else if (::fdatasync(fd_) != 0) {
        error_ = errno;
    }
}

AtomicFileSet::~AtomicFileSet() {
    if (!done_) Abandon();
}

bool AtomicFileSet::Fail(const std::string& path, int error) {
    error_ = Status::Failure("write", path, error);
    Abandon();
    return false;
}

AtomicFile* AtomicFileSet::Add(const std::string& path) {
    std::call_once(handlersInstalled, InstallHandlers);
    auto file = std::unique_ptr<AtomicFile>(new AtomicFile());
    file->path_ = path;
    std::string temp = path + std::string(kTemporaryInfix) + std::string(kUniquePart, 'X');
    // No signal between making the file and listing it for clean-up.
    sigset_t block, old;
    sigemptyset(&block);
    for (int sig : kCleanupSignals) sigaddset(&block, sig);
    ::pthread_sigmask(SIG_BLOCK, &block, &old);
    const int injected = Injected(AtomicStep::Create, path);
    file->fd_ = injected != 0 ? (errno = injected, -1) : ::mkostemp(temp.data(), O_CLOEXEC);
    const int error = errno;
    if (file->fd_ >= 0) file->slot_ = ClaimSlot(temp);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (file->fd_ < 0) {
        error_ = Status::Failure("write", path, error);
        return nullptr;
    }
    file->temp_ = std::move(temp);
    ::fchmod(file->fd_, NewFileMode(path));
    files_.push_back(std::move(file));
    return files_.back().get();
}

bool AtomicFileSet::Commit() {
    if (done_) return error_.error == 0;
    for (const auto& f : files_) {
        if (f->error_ != 0) return Fail(f->path_, f->error_);
        if (const int e = Injected(AtomicStep::Sync, f->path_)) return Fail(f->path_, e);
        if (::fsync(f->fd_) != 0) return Fail(f->path_, errno);
        const int fd = f->fd_;
        f->fd_ = -1;
        if (const int e = Injected(AtomicStep::Close, f->path_)) {
            ::close(fd);
            return Fail(f->path_, e);
        }
        if (::close(fd) != 0) return Fail(f->path_, errno);
    }

    committing.fetch_add(1);
    // Keep the old files under a second name until every new one is in place.
    // One file needs none: its rename is the whole change. (Nor can every
    // file system link: FAT refuses.)
    for (const auto& f : files_) {
        if (files_.size() == 1) break;
        f->backup_ = f->temp_ + std::string(kOldSuffix);
        const int injected = Injected(AtomicStep::KeepOld, f->path_);
        if (injected == 0 && ::link(f->path_.c_str(), f->backup_.c_str()) == 0) {
            f->existed_ = true;
        } else if (injected == 0 && errno == ENOENT) {
            f->backup_.clear();
        } else {
            const int error = injected != 0 ? injected : errno;
            f->backup_.clear();
            for (const auto& g : files_) {
                if (!g->backup_.empty()) ::unlink(g->backup_.c_str());
                g->backup_.clear();
            }
            EndCommit();
            return Fail(f->path_, error);
        }
    }
    for (size_t k = 0; k < files_.size(); ++k) {
        const int injected = Injected(AtomicStep::Rename, files_[k]->path_);
        if (injected == 0 && ::rename(files_[k]->temp_.c_str(), files_[k]->path_.c_str()) == 0) {
            Injected(AtomicStep::Renamed, files_[k]->path_);
            continue;
        }
        const int error = injected != 0 ? injected : errno;
        for (size_t j = 0; j < k; ++j) {
            AtomicFile& g = *files_[j];
            if (g.existed_) {
                ::rename(g.backup_.c_str(), g.path_.c_str());
            } else {
                ::unlink(g.path_.c_str());
            }
        }
        for (const auto& g : files_) {
            if (!g->backup_.empty()) ::unlink(g->backup_.c_str());
        }
        EndCommit();
        return Fail(files_[k]->path_, error);
    }
    std::set<std::string> folders;
    for (const auto& f : files_) {
        if (!f->backup_.empty()) ::unlink(f->backup_.c_str());
        ReleaseSlot(f->slot_);
        folders.insert(FolderOf(f->path_));
    }
    done_ = true;
    EndCommit();
    // The renames themselves reach the disk with their folders.
    for (const std::string& folder : folders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

void AtomicFileSet::Abandon() {
    for (const auto& f : files_) {
        if (f->fd_ >= 0) ::close(f->fd_);
        f->fd_ = -1;
        if (!f->temp_.empty()) ::unlink(f->temp_.c_str());
        ReleaseSlot(f->slot_);
    }
    done_ = true;
}

Status WriteFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFileSet set;
    AtomicFile* file = set.Add(path);
    // A failed write fails the Commit with its errno.
    if (file != nullptr) file->Write(bytes);
    if (file == nullptr || !set.Commit()) return set.Error();
    return {};
}

size_t RemoveLeftoverTemporaries(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string prefix =
        (slash == std::string::npos ? path : path.substr(slash + 1)) + std::string(kTemporaryInfix);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    size_t removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view rest = name.substr(prefix.size());
        if (rest.size() != kUniquePart && (rest.size() != kUniquePart + kOldSuffix.size() ||
                                           rest.substr(kUniquePart) != kOldSuffix))
            continue;
        struct stat st {};
        const std::string leftover = (slash == std::string::npos ? "" : folder) + std::string(name);
        if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::unlink(leftover.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace tarvik
