/*
 * Maps a requested path to a regular file below a work's folder and supplies the type and
 * validators for its answer. FindStaticFile checks the text of the path first and the resolved
 * location second. It returns the stat result along with the path, so that the tag, the date and
 * the check for an unchanged file all describe the same version.
 */
#include "static_files.h"

#include <limits.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/ascii.h"
#include "request_target.h"

namespace tarvik::serve {
namespace {

// The extension includes its dot, so ".htm" does not match "x.html" and the order of the rows is
// free. The array size below must equal the number of rows: spare elements would hold null
// pointers.
struct Type {
    const char* extension;
    const char* type;
};

// Pages keep the charset their own <meta> declares: no charset here.
constexpr std::array<Type, 24> kTypes = {{
    {".htm", "text/html"},       {".html", "text/html"},
    {".css", "text/css"},        {".js", "text/javascript"},
    {".txt", "text/plain"},      {".json", "application/json"},
    {".xml", "application/xml"}, {".svg", "image/svg+xml"},
    {".png", "image/png"},       {".gif", "image/gif"},
    {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"},
    {".bmp", "image/bmp"},       {".ico", "image/vnd.microsoft.icon"},
    {".webp", "image/webp"},     {".pdf", "application/pdf"},
    {".mp4", "video/mp4"},       {".webm", "video/webm"},
    {".mp3", "audio/mpeg"},      {".wav", "audio/wav"},
    {".woff", "font/woff"},      {".woff2", "font/woff2"},
    {".ttf", "font/ttf"},        {".zip", "application/zip"},
}};

}  // namespace

std::string ContentTypeOf(std::string_view name) {
    for (const Type& t : kTypes) {
        if (EndsWithIgnoringAsciiCase(name, t.extension)) return t.type;
    }
    return "application/octet-stream";
}

bool IsCompressible(std::string_view type) {
    return type.rfind("text/", 0) == 0 || type == "application/json" || type == "application/xml" ||
           type == "image/svg+xml";
}

std::optional<StaticFile> FindStaticFile(const std::string& realFolder, std::string_view relative) {
    if (!IsSafeRelativePath(relative)) return std::nullopt;
    const std::string joined = realFolder + "/" + std::string(relative);
    // realFolder must itself be resolved, since the comparison below is on text. Its "/" test
    // matters: "/w/daten-alt/x" begins with "/w/daten" but has "-" at index 8.
    const std::unique_ptr<char, decltype(&free)> real(::realpath(joined.c_str(), nullptr), &free);
    if (!real) return std::nullopt;
    const std::string resolved = real.get();
    // A symbolic link may point anywhere inside the folder, never outside it.
    if (resolved.size() <= realFolder.size() ||
        resolved.compare(0, realFolder.size(), realFolder) != 0 ||
        resolved[realFolder.size()] != '/') {
        return std::nullopt;
    }
    StaticFile file;
    if (::stat(resolved.c_str(), &file.st) != 0 || !S_ISREG(file.st.st_mode)) return std::nullopt;
    file.path = resolved;
    return file;
}

std::string EntityTag(const struct stat& st) {
    char tag[80];
    // Inode 42, size 1024 and time 16.0 give "2a-400-10.0", quotes included.
    std::snprintf(tag, sizeof tag, "\"%llx-%llx-%llx.%lx\"",
                  static_cast<unsigned long long>(st.st_ino),
                  static_cast<unsigned long long>(st.st_size),
                  static_cast<unsigned long long>(st.st_mtim.tv_sec),
                  static_cast<unsigned long>(st.st_mtim.tv_nsec));
    return tag;
}

std::string HttpDate(time_t when) {
    struct tm t {};
    gmtime_r(&when, &t);
    char text[64];
    // The names from %a and %b follow the process locale; HTTP needs the English ones that the "C"
    // locale gives.
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &t);
    return text;
}

bool NotModified(const struct stat& st, const std::string& tag,
                 const std::optional<std::string>& ifNoneMatch,
                 const std::optional<std::string>& ifModifiedSince) {
    if (ifNoneMatch) {
        // A list of tags, or "*"; weak comparison, as for GET.
        const std::string& list = *ifNoneMatch;
        if (list.find('*') != std::string::npos) return true;
        // The tag carries its quotes, so a plain search finds it in a list or behind W/ without
        // matching part of a longer tag.
        return list.find(tag) != std::string::npos;
    }
    if (ifModifiedSince) {
        struct tm t {};
        const char* end = ::strptime(ifModifiedSince->c_str(), "%a, %d %b %Y %H:%M:%S GMT", &t);
        if (end == nullptr) return false;
        // timegm reads the date as UTC, and both sides are whole seconds, so a date copied from
        // Last-Modified counts as unchanged.
        return st.st_mtim.tv_sec <= ::timegm(&t);
    }
    return false;
}

}  // namespace tarvik::serve
