/*
 * Splits a raw request target into a percent-decoded path and its query parameters, and judges
 * separately whether a path may be looked up below a folder. A malformed escape or a NUL in path
 * or query refuses the whole target, so callers see either a fully decoded RequestTarget or
 * nothing. Dot segments and backslashes pass ParseRequestTarget; IsSafeRelativePath, which
 * FindStaticFile calls before it touches the file system, refuses them.
 */
#include "request_target.h"

#include "platform/cp1252.h"

namespace tarvik::serve {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%XX" to bytes (and "+" to a blank in a query); nothing for a "%" without
// two hex digits or for a NUL.
std::optional<std::string> Decode(std::string_view text, bool plusIsBlank) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            const int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
            const int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) return std::nullopt;
            // Decoding is one pass: "%2541" becomes the text "%41", not "A". For "%C3" the byte is
            // 12 * 16 + 3 = 195.
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (c == '+' && plusIsBlank) {
            c = ' ';
        }
        if (c == '\0') return std::nullopt;
        out += c;
    }
    return out;
}

}  // namespace

std::optional<std::string> RequestTarget::Param(const std::string& name) const {
    const auto it = params.find(name);
    if (it == params.end()) return std::nullopt;
    return it->second;
}

bool IsSafeRelativePath(std::string_view path) {
    // IsValidUtf8 refuses overlong forms, surrogates and bytes past U+10FFFF.
    if (path.empty() || !IsValidUtf8(path)) return false;
    size_t start = 0;
    for (;;) {
        // The last segment ends with the path: for "a/b" the ends are 1, then min(npos, 3) = 3. A
        // leading, doubled or trailing "/" yields an empty segment and is refused.
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 || b == 0x7F || c == '\\') return false;
        }
        if (end == path.size()) return true;
        start = end + 1;
    }
}

std::optional<RequestTarget> ParseRequestTarget(std::string_view raw) {
    if (raw.empty() || raw.front() != '/') return std::nullopt;
    const size_t hash = raw.find('#');
    if (hash != std::string_view::npos) raw = raw.substr(0, hash);
    const size_t question = raw.find('?');
    RequestTarget target;
    // Split before decoding, so that "%3F" stays part of the path; "+" is a literal plus here.
    auto path = Decode(raw.substr(0, question), false);
    if (!path || !IsValidUtf8(*path)) return std::nullopt;
    target.path = std::move(*path);
    if (question == std::string_view::npos) return target;
    std::string_view query = raw.substr(question + 1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        // The first "=" splits: "q=a=b" gives the value "a=b", and "ganz" alone gets an empty
        // value.
        const size_t eq = pair.find('=');
        auto name = Decode(pair.substr(0, eq), true);
        auto value = Decode(eq == std::string_view::npos ? "" : pair.substr(eq + 1), true);
        if (!name || !value) return std::nullopt;
        target.params.emplace(std::move(*name), std::move(*value));
    }
    return target;
}

}  // namespace tarvik::serve
