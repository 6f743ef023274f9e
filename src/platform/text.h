// Text as it enters the core: files that may be Windows-1252 or UTF-8, and
// names and paths that may come from the system (UTF-8) or from the work's
// data (Windows-1252). Core text is Windows-1252 bytes (platform/cp1252.h).
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

struct DecodedText {
    std::string text;   // core text
    bool utf8 = false;  // stored as UTF-8: well-formed, with a BOM or bytes above ASCII
    bool bom = false;   // a byte order mark was removed
};

// A text file's bytes: well-formed UTF-8 is converted (a leading BOM is no part
// of the text); any other bytes are Windows-1252 already and stay as they are,
// a BOM included. ASCII reads the same either way and counts as Windows-1252.
DecodedText DecodeTextFile(std::string_view bytes);

// Whether DecodeTextFile would take the bytes for UTF-8, without converting them.
bool IsUtf8TextFile(std::string_view bytes);

// A name or path that may be either: well-formed UTF-8 is a system text and is
// converted; other bytes are core text already.
std::string CoreTextOf(std::string_view text);
// The other way: well-formed UTF-8 stays, other bytes are converted from Windows-1252.
std::string SystemTextOf(std::string_view text);

// Lower case of the Latin-1 letters of Windows-1252: A-Z and À-Þ without ×.
unsigned char Latin1Lower(unsigned char c);
// The same and the other capitals of Windows-1252: Š, Œ, Ž, Ÿ.
unsigned char Cp1252Lower(unsigned char c);

}  // namespace tarvik
