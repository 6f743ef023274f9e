/*
 * Converts between paths, locations and URLs. A location with a scheme passes through unchanged;
 * any other is made absolute, split from its query and fragment, and percent-encoded as a file
 * URL. The way back cuts the query and fragment first and decodes afterwards.
 */
#include "platform/url_text.h"

#include "platform/ascii.h"
#include "platform/text.h"

namespace tarvik {
namespace {

bool HasScheme(std::string_view s) {
    if (s.empty() || !((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'))) return false;
    for (size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        // In "C:x" the colon is at index 1, so the text counts as a path.
        if (c == ':') return i > 1;  // one letter would be a drive, not a scheme
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '+' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return false;
}

}  // namespace

bool IsJavascriptUrl(std::string_view url) {
    return StartsWithIgnoringAsciiCase(url, "javascript:");
}

std::string JavascriptBody(std::string_view url) {
    if (!IsJavascriptUrl(url)) return {};
    // 11 is the length of "javascript:".
    return PercentDecode(url.substr(11));
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const int high = HexDigitValue(ByteAt(text, i + 1));
        const int low = HexDigitValue(ByteAt(text, i + 2));
        // Both digits must lie inside the text: "%41" gives 4 * 16 + 1 = 65, "A", while a final
        // "%4" is copied. Decoded bytes are not examined again, so "%2541" gives "%41".
        if (text[i] == '%' && i + 2 < text.size() && high >= 0 && low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string LocationToUrl(std::string_view location, std::string_view baseFolder) {
    if (HasScheme(location)) return std::string(location);
    std::string path;
    if (!location.empty() && location.front() == '/') {
        path = std::string(location);
    } else {
        // An empty base folder stands for the root, which also keeps path.back() valid.
        path = std::string(baseFolder.empty() ? "/" : baseFolder);
        if (path.back() != '/') path += '/';
        path += location;
    }
    size_t split = path.find_first_of("?#");
    std::string rest = split == std::string::npos ? std::string{} : path.substr(split);
    if (split != std::string::npos) path.resize(split);
    return FilePathToUrl(path) + rest;
}

std::string PercentEncode(std::string_view bytes, std::string_view alsoKept) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    // Unsigned bytes keep c >> 4 within 0 to 15: 0xE9 becomes "%E9".
    for (unsigned char c : bytes) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                          alsoKept.find(static_cast<char>(c)) != std::string_view::npos;
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string FilePathToUrl(std::string_view path) {
    // Folders from the system arrive as UTF-8, paths from the work's data as
    // Windows-1252; a path that is valid UTF-8 is taken as it is.
    return "file://" + PercentEncode(SystemTextOf(path), "/~");
}

std::string FileUrlToPath(std::string_view url) {
    constexpr std::string_view kPrefix = "file://";
    if (url.substr(0, kPrefix.size()) != kPrefix) return {};
    url.remove_prefix(kPrefix.size());
    if (url.empty() || url.front() != '/') return {};  // a host part: not a local file
    size_t end = url.find_first_of("?#");
    // Cutting before decoding keeps an encoded "%3F" as a "?" in the file name. Without a query or
    // fragment, end is npos and the whole rest is taken.
    std::string decoded = PercentDecode(url.substr(0, end));
    // A "%00" decodes to a NUL, at which a C file function would stop reading the path, so such a
    // URL gives an empty result.
    if (decoded.find('\0') != std::string::npos) return {};
    return decoded;
}

}  // namespace tarvik
