// Cutting the text of a page into the words the index stores.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "page_text.h"

namespace tarvik::index {

// Longer runs (hashes, encoded data, URLs) are not words anyone searches for.
inline constexpr size_t kMaxWordBytes = 64;

// Letters and digits of Windows-1252.
inline constexpr std::array<bool, 256> kWordByte = [] {
    std::array<bool, 256> t{};
    for (int b = '0'; b <= '9'; ++b) t[b] = true;
    for (int b = 'A'; b <= 'Z'; ++b) t[b] = t[b + 32] = true;
    for (int b : {0x83, 0x8A, 0x8C, 0x8E, 0x9A, 0x9C, 0x9E, 0x9F, 0xB5}) t[b] = true;
    for (int b = 0xC0; b <= 0xFF; ++b) t[b] = b != 0xD7 && b != 0xF7;
    return t;
}();

inline bool IsWordByte(unsigned char b) {
    return kWordByte[b];
}
inline bool IsDigit(unsigned char b) {
    return b >= '0' && b <= '9';
}

// Calls sink(word, occurrenceClass) for every word of text, a page text with
// class marks whose regulation codes are already joined. A word is a run of
// letters and digits; "-", ".", "/" and "'" between two of them, and "," between
// two digits, join a compound ("Lärm-Schutz", "z.B", "1,5"), which is given
// whole and then part by part; "_" (from a joined code such as BGV_A1) joins
// without parts. A word's class is the highest class of its bytes, so a word
// that is only partly emphasised counts as emphasised.
template <typename Sink>
void SplitWords(std::string_view text, Sink&& sink) {
    std::string word;
    std::array<uint16_t, kMaxWordBytes + 1> partEnds{};
    const size_t n = text.size();
    uint8_t cls = kClassBody;
    size_t i = 0;
    auto at = [&](size_t k) -> unsigned char {
        return k < n ? static_cast<unsigned char>(text[k]) : 0;
    };
    while (i < n) {
        const unsigned char b = at(i);
        if (IsClassMark(b)) {
            cls = static_cast<uint8_t>(b - kClassMark);
            ++i;
            continue;
        }
        if (!IsWordByte(b)) {
            ++i;
            continue;
        }
        // The word is a view of the text unless a class mark stands inside
        // it; then its bytes are copied into word without the marks.
        const size_t begin = i;
        size_t length = 0;
        bool copied = false;
        auto last = [&]() -> unsigned char {
            return static_cast<unsigned char>(copied ? word.back() : text[begin + length - 1]);
        };
        auto append = [&](unsigned char c) {
            if (copied) word += static_cast<char>(c);
            ++length;
        };
        size_t parts = 0;
        bool tooLong = false;
        uint8_t wordClass = cls;
        while (i < n) {
            const unsigned char c = at(i);
            if (IsClassMark(c)) {
                if (!copied) {
                    word.assign(text.substr(begin, length));
                    copied = true;
                }
                cls = static_cast<uint8_t>(c - kClassMark);
                ++i;
                continue;
            }
            if (IsWordByte(c)) {
                append(c);
                wordClass = std::max(wordClass, cls);
                ++i;
                continue;
            }
            if (c != '-' && c != '.' && c != '/' && c != '\'' && c != ',' && c != '_') break;
            size_t j = i + 1;
            while (IsClassMark(at(j))) ++j;
            const unsigned char after = at(j);
            if (!IsWordByte(after)) break;
            if (c == ',' && !(IsDigit(last()) && IsDigit(after))) break;
            if (c != '_') {
                if (parts < kMaxWordBytes) partEnds[parts++] = static_cast<uint16_t>(length);
            }
            append(c);
            ++i;
            if (length > kMaxWordBytes) tooLong = true;
        }
        const std::string_view whole = copied ? std::string_view(word) : text.substr(begin, length);
        if (whole.size() > kMaxWordBytes) tooLong = true;
        if (!tooLong) sink(whole, wordClass);
        if (parts > 0) {
            size_t from = 0;
            for (size_t p = 0; p <= parts; ++p) {
                const size_t end = p < parts ? partEnds[p] : whole.size();
                if (end - from <= kMaxWordBytes && end > from)
                    sink(whole.substr(from, end - from), wordClass);
                from = end + 1;
            }
        }
    }
}

}  // namespace tarvik::index
