/*
 * Folds spelling variants of a word into one key by a single pass over its bytes. SearchKeyOf
 * lowers the text first because MakeSearchKey recognises letter pairs by a lower-case second
 * letter: "Ph" and "ph" become F, "PH" would stay as it is.
 */
#include "search/search_key.h"

namespace tarvik {

void LowerTerm(std::string& text) {
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 'A' && b <= 'Z') {
            // In Windows-1252 the capital umlauts, like A-Z, lie 32 below their small forms.
            c = static_cast<char>(b + 32);
        } else if (b == 0xC4 || b == 0xD6 || b == 0xDC) {
            c = static_cast<char>(b + 32);
        }
    }
}

namespace {
unsigned char Upper(unsigned char b) {
    if (b >= 'a' && b <= 'z') return static_cast<unsigned char>(b - 32);
    if (b == 0xE4 || b == 0xF6 || b == 0xFC) return static_cast<unsigned char>(b - 32);
    return b;
}
}  // namespace

void MakeSearchKey(std::string& text) {
    const std::string in = text;  // the rules look at the input only
    auto at = [&in](size_t i) -> unsigned char {
        return i < in.size() ? static_cast<unsigned char>(in[i]) : 0;
    };
    std::string out;
    out.reserve(in.size());
    // Letters left out since the last padding; they are given back as blanks at the next blank or
    // carriage return.
    int dropped = 0;
    bool inTag = false;
    for (size_t r = 0; r < in.size(); ++r) {
        unsigned char b = Upper(at(r));
        if (b == 0) {
            break;  // a zero byte ends the text
        }
        // Inside a tag only the case changes: no letters are merged, umlauts stay and blanks get
        // no padding. A '<' without '>' has this effect to the end of the text.
        if (inTag) {
            out += static_cast<char>(b);
            if (b == '>') inTag = false;
            continue;
        }
        const unsigned char next = at(r + 1);
        switch (b) {
            case 'P':
                if (next == 'h') b = 'F', ++r, ++dropped;
                break;
            case 'O':
                if (next == 'u') b = 'U', ++r, ++dropped;
                break;
            case 'Q':
                if (next == 'u') b = 'K', ++r, ++dropped;
                break;
            case 'S':
                // "fluss" and "fluß" both give FLUS.
                if (next == 's') ++r, ++dropped;
                break;
            case 'F':
                // Three become two, one here and one after the switch, so "schifffahrt" and
                // "schiffahrt" share the key SCHIFFAHRT.
                if (next == 'f' && at(r + 2) == 'f') out += 'F', r += 2, ++dropped;
                break;
            case 'T':
                if (next == 't' && at(r + 2) == 't') out += 'T', r += 2, ++dropped;
                break;
            case 0xC4:
                b = 'A';
                break;
            case 0xD6:
                b = 'O';
                break;
            case 0xDC:
                b = 'U';
                break;
            case 0xDF:
                b = 'S';
                break;
            case 0xE7:
                b = 0xDF;
                break;
            case ' ':
            case '\r':
                // Keeps the next word at its place in the input: "photo x" becomes FOTO, two
                // blanks and X, seven bytes as before. Without a blank after it the key just ends
                // shorter.
                if (dropped > 0) {
                    out += static_cast<char>(b);
                    out.append(static_cast<size_t>(dropped), ' ');
                    dropped = 0;
                    continue;
                }
                break;
            case '<':
                inTag = true;
                break;
            default:
                break;
        }
        out += static_cast<char>(b);
    }
    text = std::move(out);
}

std::string SearchKeyOf(std::string term) {
    LowerTerm(term);
    MakeSearchKey(term);
    return term;
}

}  // namespace tarvik
