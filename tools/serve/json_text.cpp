/*
 * Appends text to an answer as a JSON string, escaping ASCII where needed and copying whole UTF-8
 * sequences unchanged.
 */
#include "json_text.h"

#include <cstdio>

#include "platform/cp1252.h"

namespace tarvik::serve {

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x80) {
            char32_t cp = 0;
            const size_t n = DecodeUtf8(text, i, cp);
            if (n == 0) {
                // Only one byte is skipped, so decoding resumes at the very next one.
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text.substr(i, n));
                i += n;
            }
            continue;
        }
        ++i;
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b < 0x20 || b == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
            out += escaped;
        } else {
            out += static_cast<char>(b);
        }
    }
    out += '"';
}

}  // namespace tarvik::serve
