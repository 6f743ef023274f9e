/*
 * Builds a script string literal in one pass over the bytes, replacing those that could end the
 * literal or be read as markup around it.
 */
#include "platform/script_text.h"

namespace tarvik {

std::string JsStringLiteral(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because a negative char would pass the c < 0x20 test and give a wrong index
        // into kHex.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Older script engines end a string literal at these two separators.
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
             static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // With the loop's own step this passes all three bytes of the separator.
            i += 2;
        } else if (c < 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '\\' || c == '<' ||
                   c == '>' || c == '&') {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace tarvik
