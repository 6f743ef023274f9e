#include "platform/url_text.h"

#include "platform/cp1252.h"

namespace tarvik {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool HasScheme(std::string_view s) {
    if (s.empty() || !((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'))) return false;
    for (size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == ':') return i > 1;  // one letter would be a drive, not a scheme
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '+' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return false;
}

}  // namespace

bool IsJavascriptUrl(std::string_view url) {
    constexpr std::string_view kPrefix = "javascript:";
    if (url.size() < kPrefix.size()) return false;
    for (size_t i = 0; i < kPrefix.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != kPrefix[i]) return false;
    }
    return true;
}

std::string JavascriptBody(std::string_view url) {
    if (!IsJavascriptUrl(url)) return {};
    return PercentDecode(url.substr(11));
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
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
    const std::string bytes = IsValidUtf8(path) ? std::string(path) : Cp1252ToUtf8(path);
    return "file://" + PercentEncode(bytes, "/~");
}

std::string FileUrlToPath(std::string_view url) {
    constexpr std::string_view kPrefix = "file://";
    if (url.substr(0, kPrefix.size()) != kPrefix) return {};
    url.remove_prefix(kPrefix.size());
    if (url.empty() || url.front() != '/') return {};  // a host part: not a local file
    size_t end = url.find_first_of("?#");
    std::string decoded = PercentDecode(url.substr(0, end));
    if (decoded.find('\0') != std::string::npos) return {};
    return decoded;
}

}  // namespace tarvik
