/*
 * Orders Windows-1252 text by a table of 256 byte ranks instead of by byte value, and numbers the
 * buckets of the key directories. The comparisons walk two texts rank by rank, so both cases of a
 * letter in the alphabet count as equal. Rank 0, shared by '=' and byte 255, ends a key. The
 * bucket functions do not use the ranks.
 */
#include "search/collation.h"

#include "platform/ascii.h"

namespace tarvik {

namespace {

// The Windows-1252 upper-case twin of a letter of the alphabet (ß has none).
unsigned char UpperTwin(unsigned char b) {
    const bool lower = (b >= 'a' && b <= 'z') || b == 0xE4 || b == 0xF6 || b == 0xFC;
    return lower ? static_cast<unsigned char>(b - 32) : b;
}

}  // namespace

Collation BuildCollation() {
    Collation rank{};
    // Apart from 255, bytes outside the alphabet rank at 64 or more, above the alphabet's 0 to 45.
    // The alphabet loop must run last because it overwrites these values.
    for (int b = 0; b < 192; ++b) rank[b] = static_cast<uint8_t>(b + 64);
    for (int b = 192; b < 255; ++b) rank[b] = 255;
    rank[255] = 0;
    // Windows-1252 bytes in order, written once: a letter's upper-case twin
    // takes its place.
    static constexpr std::string_view kAlphabet =
        "= 0123456789a\xE4"
        "bcdefghijklmno\xF6pqrs\xDFtu\xFCvwxyz.-,/";
    static_assert(kAlphabet.size() == 46);
    for (size_t p = 0; p < kAlphabet.size(); ++p) {
        const auto b = static_cast<unsigned char>(kAlphabet[p]);
        rank[b] = static_cast<uint8_t>(p);
        rank[UpperTwin(b)] = static_cast<uint8_t>(p);
    }
    return rank;
}

const Collation& CollationTable() {
    static const Collation table = BuildCollation();
    return table;
}

int CompareKeyPrefix(std::string_view line, std::string_view key, size_t n) {
    const Collation& rank = CollationTable();
    long counter = static_cast<long>(n);
    for (size_t i = 0;; ++i) {
        const unsigned char lb = ByteAt(line, i);
        const unsigned char kb = ByteAt(key, i);
        const uint8_t rl = rank[lb];
        const uint8_t rk = rank[kb];
        if (rl == rk) {
            // Both texts ended together: the key is used up, so it matches.
            if (rl == 0 || (lb == 0 && kb == 0)) return 0;
            --counter;
            continue;
        }
        // A difference counts only within the first n bytes. For the line "haus=" and the key
        // "haut", n = 3 leaves the counter at 0 when s meets t, so they match; with n = 4, rank 32
        // against 34 gives -1.
        if (counter <= 0) return 0;
        return rk < rl ? 1 : -1;
    }
}

int CompareWordLine(std::string_view line, std::string_view prefix) {
    return CompareWordLine(line, prefix, CollationTable());
}

// Umlauts fold to their base letter here, although the ranks keep them apart; ß stays as it is.
unsigned char FoldLetter(unsigned char b) {
    if (b >= 'a' && b <= 'z') return static_cast<unsigned char>(b - 32);
    switch (b) {
        case 0xE4:
        case 0xC4:
            return 'A';
        case 0xF6:
        case 0xD6:
            return 'O';
        case 0xFC:
        case 0xDC:
            return 'U';
        default:
            return b;
    }
}

int BucketNumber(unsigned char first, unsigned char second) {
    // The remainders lie in 0 to 31, so "HA" gives 8 * 32 + 1 = 257. Digits and unfolded umlauts
    // count as 0.
    auto value = [](unsigned char b) { return (b >= 65 && b <= 121) ? b % kBucketColumns : 0; };
    return value(first) * kBucketColumns + value(second);
}

int BucketNumberOf(std::string_view key) {
    return BucketNumber(ByteAt(key, 0), key.empty() ? 0 : ByteAt(key, 1));
}

}  // namespace tarvik
