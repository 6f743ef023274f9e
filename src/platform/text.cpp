/*
 * Decides between UTF-8 and Windows-1252 by one test, whether the bytes are well-formed UTF-8, and
 * converts accordingly. The lower-case functions work on single Windows-1252 bytes, so they belong
 * after that conversion.
 */
#include "platform/text.h"

#include <algorithm>

#include "platform/cp1252.h"

namespace tarvik {
namespace {

bool HasNonAscii(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

DecodedText DecodeTextFile(std::string_view bytes) {
    DecodedText decoded;
    if (!IsValidUtf8(bytes)) {
        decoded.text.assign(bytes);
        return decoded;
    }
    decoded.bom = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    if (decoded.bom) bytes.remove_prefix(kUtf8Bom.size());
    // The BOM is already cut off here, so a file holding nothing else counts as UTF-8 only through
    // decoded.bom.
    decoded.utf8 = decoded.bom || HasNonAscii(bytes);
    decoded.text = decoded.utf8 ? Utf8ToCp1252(bytes) : std::string(bytes);
    return decoded;
}

bool IsUtf8TextFile(std::string_view bytes) {
    // A BOM is above ASCII itself.
    return HasNonAscii(bytes) && IsValidUtf8(bytes);
}

std::string CoreTextOf(std::string_view text) {
    // Windows-1252 bytes that happen to form UTF-8 are converted too: C3 A9 becomes E9.
    return IsValidUtf8(text) ? Utf8ToCp1252(text) : std::string(text);
}

std::string SystemTextOf(std::string_view text) {
    return IsValidUtf8(text) ? std::string(text) : Cp1252ToUtf8(text);
}

unsigned char Latin1Lower(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 32);
    return c;
}

unsigned char Cp1252Lower(unsigned char c) {
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
    // The one capital here whose small letter is at neither +16 nor +32.
    if (c == 0x9F) return 0xFF;
    return Latin1Lower(c);
}

}  // namespace tarvik
