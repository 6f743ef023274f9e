/*
 * Lets separate processes find and signal the one instance that shows a program folder, through
 * two files whose names both sides derive from that folder. The showing instance calls Register,
 * which locks the lock file and writes its pid there, then calls TakeRequest to collect what was
 * sent; its destructor clears both files. A sender goes through OpenInstanceOf, which trusts the
 * pid only while the lock is held, then writes the request and signals. The descriptor's lock is
 * the only proof of a live instance.
 */
#include "library/open_works.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/atomic_files.h"
#include "platform/line_reader.h"
#include "work/work_identity.h"

namespace tarvik {
namespace {

constexpr const char* kRequestFront = "front";
constexpr const char* kRequestHit = "hit ";

// A name for a program folder that no file system refuses.
std::string KeyOf(const std::string& programDir) {
    // Both sides must hash the same normalised folder, or a sender would look for a lock file that
    // Register never made.
    uint64_t hash = 1469598103934665603ull;
    for (const unsigned char c : NormalProgramDir(programDir)) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen hexadecimal digits and the terminating zero.
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
    return key;
}

// The folder when it is ours and closed to others, made so when missing.
bool SafeFolder(const std::string& folder) {
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

std::string RequestText(const WorkRequest& request) {
    // Without a hit the query text is dropped and only the front request is sent.
    if (request.document <= 0) return std::string(kRequestFront) + "\n";
    return kRequestHit + WorkRequestArgument(request) + "\n";
}

}  // namespace

std::string WorkRequestArgument(const WorkRequest& request) {
    std::string query = request.queryText;
    // A request is one line, so line breaks in the query become spaces: document 12 with "a\nb" is
    // sent as "hit 12/a b".
    for (char& c : query)
        if (c == '\n' || c == '\r') c = ' ';
    return std::to_string(request.document) + "/" + query;
}

std::optional<WorkRequest> ParseWorkRequest(std::string_view text) {
    // The first slash separates, so the query may hold slashes itself: "12/a/b" gives document 12
    // and query "a/b".
    const size_t slash = text.find('/');
    // At most nine digits: 999999999 still fits a 32-bit int, so the sum below cannot overflow.
    if (slash == 0 || slash == std::string_view::npos || slash > 9) return std::nullopt;
    WorkRequest request;
    for (const char c : text.substr(0, slash)) {
        if (c < '0' || c > '9') return std::nullopt;
        request.document = request.document * 10 + (c - '0');
    }
    // Zero stands for "no hit" in a WorkRequest, so "0/x" is refused.
    if (request.document == 0) return std::nullopt;
    request.queryText = std::string(text.substr(slash + 1));
    return request;
}

std::string OpenWorksFolder(const Environment& env) {
    const auto runtime = env("XDG_RUNTIME_DIR");
    // A relative path would depend on each process's working directory.
    if (runtime && !runtime->empty() && runtime->front() == '/') {
        const std::string folder = *runtime + "/tarvik";
        if (SafeFolder(folder)) return folder + "/";
    }
    const std::string folder = "/tmp/tarvik-" + std::to_string(::getuid());
    return SafeFolder(folder) ? folder + "/" : std::string{};
}

std::unique_ptr<OpenWorkRegistration> OpenWorkRegistration::Register(
    const Environment& env, const std::string& programDir) {
    const std::string folder = OpenWorksFolder(env);
    if (folder.empty()) return nullptr;
    std::unique_ptr<OpenWorkRegistration> registration(new OpenWorkRegistration);
    registration->lockPath_ = folder + KeyOf(programDir) + ".lock";
    registration->requestPath_ = folder + KeyOf(programDir) + ".request";
    // Opened without O_TRUNC, because the file may hold the pid of a running instance that has the
    // lock.
    const int fd =
        ::open(registration->lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    // Set only once the lock is ours: the destructor does nothing for a negative fd_, so a failed
    // attempt leaves the holder's request alone.
    registration->fd_ = fd;
    ::unlink(registration->requestPath_.c_str());  // meant for an instance gone before
    const std::string pid = std::to_string(::getpid()) + "\n";
    // On failure the registration is destroyed here, which closes the descriptor and gives up the
    // lock.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) return nullptr;
    return registration;
}

OpenWorkRegistration::~OpenWorkRegistration() {
    if (fd_ < 0) return;
    ::unlink(requestPath_.c_str());
    // Emptied while still locked: a process that reads it next finds no pid.
    if (::ftruncate(fd_, 0) != 0) {
    }
    ::close(fd_);
}

std::optional<WorkRequest> OpenWorkRegistration::TakeRequest() {
    const auto file = ByteFile::Open(requestPath_);
    if (!file) return std::nullopt;
    // At most 4096 bytes are taken, copied before the file is removed.
    std::string text(file->Bytes().substr(0, 4096));
    ::unlink(requestPath_.c_str());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text == kRequestFront) return WorkRequest{};
    const std::string_view hit = kRequestHit;
    // Unknown or malformed text still brings the instance to the front; nothing is returned only
    // when the file cannot be opened.
    if (text.compare(0, hit.size(), hit) != 0) return WorkRequest{};
    return ParseWorkRequest(std::string_view(text).substr(hit.size())).value_or(WorkRequest{});
}

std::optional<pid_t> OpenInstanceOf(const Environment& env, const std::string& programDir) {
    const std::string folder = OpenWorksFolder(env);
    if (folder.empty()) return std::nullopt;
    const std::string path = folder + KeyOf(programDir) + ".lock";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    // Stays empty when the shared lock is granted, since then no instance holds the file.
    std::optional<pid_t> pid;
    // Held by its instance: the pid in it is that instance's.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        long value = 0;
        for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
            value = value * 10 + (text[i] - '0');
        // An empty or unreadable file leaves 0, which kill would take as the caller's whole
        // process group; 1 is the init process.
        if (value > 1) pid = static_cast<pid_t>(value);
    }
    ::close(fd);
    return pid;
}

bool SendWorkRequest(const Environment& env, const std::string& programDir,
                     const WorkRequest& request) {
    const std::optional<pid_t> pid = OpenInstanceOf(env, programDir);
    if (!pid) return false;
    const std::string path = OpenWorksFolder(env) + KeyOf(programDir) + ".request";
    // The file must be in place before the signal, or the instance could look and find nothing. A
    // request not yet taken is replaced.
    if (!WriteFileAtomically(path, RequestText(request)).Ok()) return false;
    return ::kill(*pid, SIGUSR1) == 0;
}

}  // namespace tarvik
