/*
 * Translates addresses between file URLs and the two view origins by exchanging the prefix and
 * leaving the rest as it stands. The functions share no state, and the two mappings return a URL
 * they do not recognise unchanged. ServedFileOf uses both directions: it maps an address back and
 * forward again and accepts it only when the same address comes out.
 */
#include "shell/work_origin.h"

#include "platform/ascii.h"
#include "platform/url_text.h"
#include "work/hash_commands.h"

namespace tarvik {
namespace {

constexpr std::string_view kFilePrefix = "file://";

// The host ends at the path: "tarvik://werkstatt/" is another origin.
bool HasOrigin(std::string_view url, std::string_view origin) {
    // The length test comes first, so that the character after the origin exists when it is read.
    return url.size() > origin.size() && url.substr(0, origin.size()) == origin &&
           url[origin.size()] == '/';
}

}  // namespace

bool IsWorkOriginUrl(std::string_view url) {
    return HasOrigin(url, kWorkOrigin);
}

bool IsLocalViewUrl(std::string_view url) {
    return HasOrigin(url, kWorkOrigin) || HasOrigin(url, kOtherFilesOrigin);
}

std::string ToViewUrl(std::string_view url, std::string_view contentRoot) {
    if (FileUrlToPath(url).empty()) return std::string(url);
    const std::string_view origin =
        IsFileOfWork(url, contentRoot) ? kWorkOrigin : kOtherFilesOrigin;
    return std::string(origin) + std::string(url.substr(kFilePrefix.size()));
}

std::string FromViewUrl(std::string_view url) {
    if (HasOrigin(url, kWorkOrigin))
        return std::string(kFilePrefix) + std::string(url.substr(kWorkOrigin.size()));
    if (HasOrigin(url, kOtherFilesOrigin))
        return std::string(kFilePrefix) + std::string(url.substr(kOtherFilesOrigin.size()));
    return std::string(url);
}

std::optional<std::string> ServedFileOf(std::string_view viewUrl, std::string_view contentRoot) {
    if (!IsLocalViewUrl(viewUrl)) return std::nullopt;
    const std::string file = FromViewUrl(viewUrl);
    if (ToViewUrl(file, contentRoot) != viewUrl) return std::nullopt;
    std::string path = FileUrlToPath(file);
    if (path.empty()) return std::nullopt;
    return path;
}

std::string ForwardingDocument(std::string_view url) {
    // The URL goes into an attribute: only what a URL may hold, quotes and
    // angle brackets written out.
    std::string attribute;
    for (char c : url) {
        // Where char is signed, bytes from 0x80 up would be negative and give a wrong index into
        // kHex.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '<' || c == '>' || c == '&' || c == '\'' || b < 0x20 || b >= 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            attribute += '%';
            // A double quote, 0x22, becomes %22. The percent sign itself passes, so escapes
            // already in the URL are not escaped twice.
            attribute += kHex[b >> 4];
            attribute += kHex[b & 15];
        } else {
            attribute += c;
        }
    }
    return "<!DOCTYPE html><html><head><meta http-equiv=\"refresh\" content=\"0; url=" + attribute +
           "\"></head><body></body></html>";
}

}  // namespace tarvik
