#include "page_files.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/ascii.h"
#include "platform/cp1252.h"
#include "platform/line_reader.h"
#include "search/index_format.h"

namespace tarvik::index {
namespace fs = std::filesystem;

namespace {

bool IsHtmlName(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string ext = AsciiLower(name.substr(dot + 1));
    return ext == "htm" || ext == "html";
}

bool IsStartPage(std::string_view name) {
    const std::string lower = AsciiLower(name);
    return lower == "index_tvk.html" || lower == "index_tvk.htm" || lower == "index.htm" ||
           lower == "index.html";
}

// The pattern that excludes the path, or nothing.
const std::string* Excluding(const std::vector<std::string>& excludes,
                             const std::string& relative) {
    const auto excluded = std::find_if(excludes.begin(), excludes.end(), [&](const auto& p) {
        return ::fnmatch(p.c_str(), relative.c_str(), 0) == 0;
    });
    return excluded == excludes.end() ? nullptr : &*excluded;
}

// Whether every path inside a folder is excluded, so that the walk need not
// enter it: a pattern ending in "*" that matches the folder's path with "/".
bool ExcludesFolder(const std::vector<std::string>& excludes, const std::string& relative,
                    std::string& pattern) {
    for (const std::string& p : excludes) {
        if (p.empty() || p.back() != '*') continue;
        if (::fnmatch(p.c_str(), (relative + "/").c_str(), 0) != 0) continue;
        pattern = p;
        return true;
    }
    return false;
}

// name: the last part of relative, an .htm/.html name.
void TakePage(const std::string& path, std::string_view relativeText, std::string_view name,
              bool atTop, const std::vector<std::string>& excludes, FoundPages& found) {
    if (atTop && IsStartPage(name)) {
        found.leftOut.push_back(path + ": a start page");
        return;
    }
    std::string relative(relativeText);
    if (const std::string* pattern = Excluding(excludes, relative)) {
        found.leftOut.push_back(path + ": excluded by " + *pattern);
        return;
    }
    // A link that leads nowhere stays a page: reading it fails the run.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (const std::optional<std::string> notAPage = NotAPage(st)) {
            found.unstorable.push_back(path + ": " + *notAPage);
            return;
        }
    }
    PageFile page{path, {}, std::move(relative)};
    std::string why;
    if (!MakePathLine(page.relative, page.pathLine, why)) {
        found.unstorable.push_back(path + ": " + why);
        return;
    }
    found.pages.push_back(std::move(page));
}

}  // namespace

bool MakePathLine(const std::string& relative, std::string& line, std::string& why) {
    line.clear();
    for (size_t i = 0; i < relative.size();) {
        char32_t cp = 0;
        const size_t len = DecodeUtf8(relative, i, cp);
        if (len == 0) {
            why = "its name is not UTF-8";
            return false;
        }
        if (cp < 32 || cp == '\\') {
            why = "its name holds a control character or a backslash";
            return false;
        }
        const int byte = CodePointToCp1252(cp);
        if (byte < 0) {
            why = "its name holds a character that Windows-1252 cannot hold";
            return false;
        }
        line += cp == '/' ? '\\' : static_cast<char>(byte);
        i += len;
    }
    if (line.size() > kMaxPathLineChars) {
        why = "its path is longer than " + std::to_string(kMaxPathLineChars) + " characters";
        return false;
    }
    return true;
}

Status FindPages(const std::string& datenDir, const std::vector<std::string>& excludes,
                 FoundPages& found, const std::function<void(const std::string&)>& enteringFolder) {
    std::error_code ec;
    const fs::file_status type = fs::status(datenDir, ec);
    if (!fs::is_directory(type)) {
        // Said in one way whatever the cause, which the errno keeps.
        return Status::Failure("read the pages folder", datenDir, ec ? ec.value() : ENOTDIR,
                               "not a folder");
    }
    const fs::path root(datenDir);
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    if (ec) return Status::Failure("read the pages folder", datenDir, ec.value());
    std::string reading;  // the folder the walk reads next, for its error
    while (it != fs::recursive_directory_iterator()) {
        const fs::directory_entry& entry = *it;
        const std::string& path = entry.path().native();
        // The walk joins each name to the text of the root: below it is the
        // rest, as lexically_relative would give it (30,000 pages are worth
        // no path objects each).
        std::string_view relative(path);
        relative.remove_prefix(std::min(root.native().size(), relative.size()));
        if (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
        const std::string_view name = relative.substr(relative.rfind('/') + 1);
        std::error_code typeError;
        const bool folder = entry.is_directory(typeError);
        // The folder the walk reads next: the one it enters, else the one it is in.
        std::string_view next = std::string_view(path).substr(0, path.rfind('/'));
        if (folder) {
            std::string excludedBy;
            if (it.depth() == 0 && name == "index") {
                found.leftOut.push_back(path + "/: the index folder");
                it.disable_recursion_pending();
            } else if (ExcludesFolder(excludes, std::string(relative), excludedBy)) {
                found.leftOut.push_back(path + "/: excluded by " + excludedBy);
                it.disable_recursion_pending();
            } else {
                next = path;
                if (enteringFolder) enteringFolder(path);
            }
        } else if (IsHtmlName(name)) {
            TakePage(path, relative, name, it.depth() == 0, excludes, found);
        }
        if (next != reading) reading.assign(next);
        // An error ends the iterator: it is looked at before the loop's test.
        it.increment(ec);
        if (ec) return Status::Failure("read the folder", reading, ec.value());
    }
    std::sort(found.pages.begin(), found.pages.end(),
              [](const PageFile& a, const PageFile& b) { return a.relative < b.relative; });
    return {};
}

namespace {

std::string TooLarge() {
    return "larger than " + std::to_string(kMaxPageBytes >> 20) + " MiB";
}

}  // namespace

std::optional<std::string> NotAPage(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return std::string("not a regular file");
    if (static_cast<uint64_t>(st.st_size) > kMaxPageBytes) return TooLarge();
    return std::nullopt;
}

Status ReadPageFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    // Told by the type after the open, so that nothing put in the file's
    // place meanwhile is read; a FIFO opened without waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return Status::Failure("read", path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int saved = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return Status::Failure("read", path, saved);
    }
    if (const std::optional<std::string> why = NotAPage(st)) {
        ::close(fd);
        return Status::Failure("read", path, S_ISREG(st.st_mode) ? EFBIG : EINVAL, *why);
    }
    // Read into place, asking for a byte more than the file's size: a read
    // that then falls short has met the end, and no further call is needed.
    const auto size = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    size_t want = size > 0 ? size + 1 : 1 << 16;
    for (;;) {
        const size_t had = bytes.size();
        bytes.resize(had + want);
        const ssize_t n = ::read(fd, bytes.data() + had, want);
        bytes.resize(had + (n > 0 ? static_cast<size_t>(n) : 0));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            ::close(fd);
            return Status::Failure("read", path, saved);
        }
        if (n == 0) break;
        if (bytes.size() >= size && static_cast<size_t>(n) < want) break;
        // Grown while it was read.
        if (bytes.size() > kMaxPageBytes) {
            ::close(fd);
            bytes.clear();
            return Status::Failure("read", path, EFBIG, TooLarge());
        }
        want = 1 << 16;
    }
    ::close(fd);
    return {};
}

Status ReadStopWords(const std::string& path, std::vector<std::string>& words) {
    Status read;
    const auto file = ByteFile::Open(path, &read);
    if (!file) return Status::Failure("read the stop-word list", path, read.error, read.reason);
    LineReader reader(file->Bytes());
    std::string_view line;
    while (reader.Read(line, kStopWordLineRead)) {
        size_t end = 0;
        while (end < line.size() && static_cast<unsigned char>(line[end]) >= 32) ++end;
        if (end > 0) words.emplace_back(line.substr(0, end));
    }
    return {};
}

}  // namespace tarvik::index
