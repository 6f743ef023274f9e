// What the index builder takes from one page: its title and its visible text
// in runs of one occurrence class, as Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/index_format.h"

namespace tarvik::index {

enum class Charset { Windows1252, Utf8, Latin9 };

// In PageText::text a byte kClassMark + c switches the occurrence class to c
// (0..7) for the bytes that follow. The marks are the only bytes below 32 in
// the text: they pass unchanged through the regulation-code joining and let a
// word that is partly emphasised stay one word.
inline constexpr unsigned char kClassMark = 1;
inline constexpr unsigned char kClassMarkEnd = kClassMark + 8;

inline bool IsClassMark(unsigned char b) {
    return b >= kClassMark && b < kClassMarkEnd;
}

struct PageText {
    std::string title;         // the <title>, whitespace collapsed; empty when there is none
    std::string firstHeading;  // the first <h1>, for pages without a title
    std::string text;          // Windows-1252 with class marks; blanks between blocks
    Charset charset = Charset::Windows1252;
};

// The charset a page declares (BOM, meta charset, XML declaration); without a
// declaration, UTF-8 when the bytes are valid UTF-8 with non-ASCII sequences.
Charset DetectCharset(std::string_view page);

// Tolerant of any bytes: malformed markup and junk give whatever text they hold.
PageText ExtractPageText(std::string_view page);

// Appends a code point as Windows-1252: the byte when it has one, else a
// transliteration, else a blank (so that the neighbours stay separate words).
void AppendCodePoint(std::string& out, char32_t codePoint);

}  // namespace tarvik::index
