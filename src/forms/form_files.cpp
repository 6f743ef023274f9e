/*
 * Turns core paths into disk names and reads or replaces the files behind them, refusing names
 * with a NUL before any system call. Reading takes a bounded prefix through one descriptor.
 * Writing first follows a link and checks that the present file accepts writing, then leaves the
 * replacement to WriteFileAtomically. Separately, errno values become the numbers and Windows-1252
 * texts of an error box.
 */
#include "forms/form_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/atomic_files.h"
#include "platform/cp1252.h"

namespace tarvik {
namespace {

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        // A failed open leaves -1 here, so callers can wrap its result first and test it
        // afterwards.
        if (fd_ >= 0) close(fd_);
    }
    // A copy would close the same number twice, perhaps hitting a file opened in between.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

// A link is written through, as opening it for writing would.
std::string ResolvedTarget(const std::string& diskPath) {
    struct stat st {};
    // Only the last path component matters: links among the folders are followed by the later
    // rename anyway.
    if (lstat(diskPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return diskPath;
    std::vector<char> buffer(PATH_MAX + 1);
    if (!realpath(diskPath.c_str(), buffer.data())) return diskPath;
    return buffer.data();
}

}  // namespace

bool UsableName(std::string_view corePath) {
    // The system would end the name at the NUL and reach another file.
    return corePath.find('\0') == std::string_view::npos;
}

std::string ShownName(std::string corePath) {
    for (char& c : corePath)
        if (c == '\0') c = '?';
    return corePath;
}

std::string DiskPath(const std::string& corePath) {
    return Cp1252ToUtf8(corePath);
}

bool FormDataFileExists(const std::string& corePath) {
    if (!UsableName(corePath)) return false;
    Descriptor fd(open(DiskPath(corePath).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    return fd.Get() >= 0;
}

std::optional<std::string> ReadFormDataText(const std::string& corePath) {
    if (!UsableName(corePath)) return std::nullopt;
    // O_NONBLOCK keeps a pipe without a writer from hanging the open; the S_ISREG test then turns
    // it away.
    Descriptor fd(open(DiskPath(corePath).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.Get() < 0 || fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string text(kFormDataReadLimit, '\0');
    size_t used = 0;
    while (used < text.size()) {
        // One read may deliver less than asked, so the loop appends at used until end of file or a
        // full buffer.
        ssize_t n = read(fd.Get(), text.data() + used, text.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    text.resize(used);
    // For the five bytes "ab", NUL, "cd", used is 5 and the text returned is "ab".
    if (size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    return text;
}

Status WriteFileCompletely(const std::string& corePath, std::string_view bytes) {
    if (!UsableName(corePath)) return Status::Failure("write", DiskPath(corePath), EILSEQ);
    // Renaming over a link would replace the link itself and leave the file it points to
    // unchanged.
    const std::string target = ResolvedTarget(DiskPath(corePath));
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists) {
        // A file without any write permission is read-only for everybody,
        // the administrator included.
        if (S_ISREG(existing.st_mode) && (existing.st_mode & 0222) == 0)
            return Status::Failure("write", target, EACCES);
        // A rename needs write permission on the folder, not the file, so only this open tests the
        // file's own. Without O_TRUNC the old content survives the probe.
        Descriptor probe(open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        if (probe.Get() < 0) return Status::Failure("write", target, errno);
        // A device or pipe is not replaced by a file.
        if (!S_ISREG(existing.st_mode)) return Status::Failure("write", target, EINVAL);
    }
    return WriteFileAtomically(target, bytes);
}

ShownFileError FileErrorOfErrno(int error) {
    int number = 0;
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            number = 3;
            break;
        case EACCES:
        case EPERM:
            number = 5;
            break;
        case ENOMEM:
            number = 14;
            break;
        case EROFS:
            number = 19;
            break;
        case EIO:
            number = 23;
            break;
        case EBUSY:
        case ETXTBSY:
            number = 32;
            break;
        case ENOSPC:
        case EDQUOT:
            number = 39;
            break;
        default:
            // An errno without a table number keeps its own value, as EILSEQ from a refused name
            // does.
            return {error, "unbekannter Fehler"};
    }
    return {number, FileErrorText(number)};
}

std::string FileErrorText(int number) {
    // 65538 is 0x10002, so its low half selects case 2.
    switch (number & 0xFFFF) {
        case 2:
            return "Datei nicht gefunden";
        case 3:
            return "(Ziel-)Pfad nicht gefunden";
        case 5:
            return "Zugriff verweigert";
        case 14:
            return "Out of memory";
        case 15:
            return "Invalid drive";
        case 19:
            return "Schreibschutz aktiv";
        case 23:
            return "CRC Fehler";
        case 32:
            return "Datei ist durch von ein anderes Programm gesperrt";
        case 39:
            return "Zuwenig Platz auf Zieldatentr\xE4ger";
        default:
            return "unbekannter Fehler";
    }
}

}  // namespace tarvik
