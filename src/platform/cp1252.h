// Windows-1252 <-> UTF-8. Core texts are Windows-1252 bytes; everything that
// leaves or enters the program (terminal, wx, URLs) is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// Every byte maps to one code point; the five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
std::string Cp1252ToUtf8(std::string_view text);

// Characters Windows-1252 lacks, and bytes that are not valid UTF-8, become "?".
std::string Utf8ToCp1252(std::string_view text);

// True when the text is well-formed UTF-8 (ASCII included).
bool IsValidUtf8(std::string_view text);

// The code point of a Windows-1252 byte.
char32_t Cp1252ToCodePoint(unsigned char byte);

// The Windows-1252 byte of a code point, or -1 when it has none.
int CodePointToCp1252(char32_t codePoint);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// Decodes the UTF-8 sequence at text[i] into codePoint; its length, or 0 when
// it is not well-formed (overlong forms and surrogates included).
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& codePoint);

}  // namespace tarvik
