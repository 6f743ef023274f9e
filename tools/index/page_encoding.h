// What reading a page's bytes needs besides the markup walk: character
// references, charsets and byte helpers. Shared by page_text.cpp and
// page_encoding.cpp only.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "page_text.h"
#include "platform/ascii.h"

namespace tarvik::index::detail {

// Longer names of entities and tags are not read whole.
inline constexpr size_t kMaxEntityName = 32;

inline bool IsAsciiAlpha(unsigned char b) {
    return (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
}
inline bool IsAsciiAlnum(unsigned char b) {
    return IsAsciiAlpha(b) || (b >= '0' && b <= '9');
}
inline bool IsSpace(unsigned char b) {
    return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\f';
}

inline size_t FindNoCase(std::string_view text, size_t from, std::string_view word) {
    for (size_t i = from; i + word.size() <= text.size(); ++i) {
        if (AsciiLower(static_cast<unsigned char>(text[i])) == word[0] &&
            StartsWithIgnoringAsciiCase(text.substr(i), word))
            return i;
    }
    return std::string_view::npos;
}

// The code point of the entity at text[pos] ('&'); pos moves past it. Nothing
// is consumed when it is not an entity.
bool DecodeEntity(std::string_view text, size_t& pos, char32_t& cp);

std::optional<Charset> CharsetByName(std::string_view name);

}  // namespace tarvik::index::detail
