/*
 * Builds the URL at which the content frame opens a hit, starting from a document number.
 * HitPageUrl leads: ReadDocumentPath looks the number up in a table of 4-byte offsets and reads
 * the path stored there, then HitUrl joins the content root, HitLink's encoded path and, for
 * pages, the anchor from HighlightAnchor. Path and query stay Windows-1252 until HitLink converts
 * them, so callers hand them over unconverted.
 */
#include "searchui/hit_location.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "platform/ascii.h"
#include "platform/cp1252.h"
#include "platform/url_text.h"

namespace tarvik {
namespace {

constexpr const char* kDocumentFile = "index/dateien.dat";
constexpr const char* kDocumentDirectory = "index/dateien.idx";

// Owns one open descriptor, so each early return of ReadDocumentPath closes its files. Copying is
// deleted because two owners would close the same number twice.
class Descriptor {
  public:
    explicit Descriptor(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

// Reads up to size bytes at offset; the number read.
size_t ReadAt(int fd, char* buffer, size_t size, int64_t offset) {
    // pread may deliver fewer bytes than asked, hence the loop. End of file and an error both end
    // it, so callers judge by the count alone.
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

}  // namespace

std::optional<std::string> ReadDocumentPath(Dialogs& dialogs, int documentNumber,
                                            const std::string& programDir) {
    Descriptor file(programDir + kDocumentFile);
    if (file.Get() < 0) {
        ShowError(dialogs, "Indexdatei DATEIEN.DAT nicht gefunden");
        return std::nullopt;
    }
    Descriptor directory(programDir + kDocumentDirectory);
    if (directory.Get() < 0) {
        ShowError(dialogs, "Indexdatei DATEIEN.IDX nicht gefunden");
        return std::nullopt;
    }
    // Document 3 has its offset in bytes 8 to 11. Numbers below 1 are turned away before the read,
    // which would otherwise get a negative position.
    unsigned char entry[4];
    if (documentNumber < 1 || ReadAt(directory.Get(), reinterpret_cast<char*>(entry), 4,
                                     (static_cast<int64_t>(documentNumber) - 1) * 4) != 4) {
        std::fprintf(stderr, "%s%s: no entry for document %d\n", programDir.c_str(),
                     kDocumentDirectory, documentNumber);
        return std::nullopt;
    }
    // The offset is stored lowest byte first: the bytes 10 01 00 00 (hexadecimal) give 272,
    // whatever the byte order of the host.
    const int32_t offset = static_cast<int32_t>(
        static_cast<uint32_t>(entry[0]) | static_cast<uint32_t>(entry[1]) << 8 |
        static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[3]) << 24);
    char line[kHitPathLineRead];
    // A short read is accepted, as the last record may end before the buffer is full; only zero
    // bytes count as no record.
    const size_t got = offset < 0 ? 0 : ReadAt(file.Get(), line, sizeof line, offset);
    if (got == 0) {
        std::fprintf(stderr, "%s%s: no record at offset %d for document %d\n", programDir.c_str(),
                     kDocumentFile, offset, documentNumber);
        return std::nullopt;
    }
    return PathOfRecord(std::string_view(line, got));
}

std::string PathOfRecord(std::string_view record) {
    record = record.substr(0, kHitPathLineRead);
    // Compared as unsigned, since Windows-1252 umlauts lie above 127 and a signed char would make
    // them negative and end the path there.
    size_t end = 0;
    while (end < record.size() && static_cast<unsigned char>(record[end]) >= 32) ++end;
    return std::string(record.substr(0, end));
}

std::string HighlightAnchor(std::string_view queryText) {
    std::string anchor = "#hl_";
    for (char c : queryText.substr(0, kAnchorQueryChars)) anchor += c == ' ' ? '_' : c;
    return anchor;
}

bool IsHtmlPath(std::string_view path) {
    return path.size() >= 5 &&
           (EndsWithIgnoringAsciiCase(path, ".htm") || EndsWithIgnoringAsciiCase(path, "html"));
}

std::string HitLink(std::string_view path, std::string_view anchor) {
    std::string relative(path);
    for (char& c : relative) {
        if (c == '\\') c = '/';
    }
    std::string url = PercentEncode("daten/", "~/");
    url += PercentEncode(Cp1252ToUtf8(relative), "~/");
    // The separating '#' is added outside PercentEncode, so that it still starts the fragment; the
    // anchor's own '#' is dropped for it.
    if (!anchor.empty() && anchor.front() == '#') {
        url += '#';
        url += PercentEncode(Cp1252ToUtf8(anchor.substr(1)), "~");
    }
    return url;
}

std::string HitUrl(std::string_view contentRoot, std::string_view path, std::string_view anchor) {
    return "file://" + PercentEncode(contentRoot, "~/") + HitLink(path, anchor);
}

std::optional<std::string> HitPageUrl(Dialogs& dialogs, int documentNumber,
                                      std::string_view queryText, std::string_view contentRoot,
                                      bool firstHit, const std::string& programDir) {
    std::optional<std::string> path = ReadDocumentPath(dialogs, documentNumber, programDir);
    if (!path) return std::nullopt;
    if (path->empty()) {
        std::fprintf(stderr, "%sindex/dateien.dat: empty path for document %d\n",
                     programDir.c_str(), documentNumber);
        return std::nullopt;
    }
    // For a document that is no page the anchor stays empty and HitLink adds no fragment. In
    // first-hit mode such a document yields nothing, which makes ShowSearchResults bring up the
    // hit list at once.
    std::string anchor;
    if (IsHtmlPath(*path)) {
        anchor = HighlightAnchor(queryText);
    } else if (firstHit) {
        return std::nullopt;
    }
    return HitUrl(contentRoot, *path, anchor);
}

}  // namespace tarvik
