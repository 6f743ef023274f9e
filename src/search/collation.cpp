#include "search/collation.h"

#include "platform/ascii.h"

namespace tarvik {

Collation BuildCollation() {
    Collation rank{};
    for (int b = 0; b < 192; ++b) rank[b] = static_cast<uint8_t>(b + 64);
    for (int b = 192; b < 255; ++b) rank[b] = 255;
    rank[255] = 0;
    // Windows-1252 bytes; upper-case twin at the same position (ß has none).
    static const char kLower[] =
        "= 0123456789a\xE4"
        "bcdefghijklmno\xF6pqrs\xDFtu\xFCvwxyz.-,/";
    static const char kUpper[] =
        "= 0123456789A\xC4"
        "BCDEFGHIJKLMNO\xD6PQRS\xDFTU\xDCVWXYZ.-,/";
    static_assert(sizeof kLower == 47 && sizeof kUpper == 47);
    for (int p = 0; p < 46; ++p) {
        rank[static_cast<unsigned char>(kLower[p])] = static_cast<uint8_t>(p);
        rank[static_cast<unsigned char>(kUpper[p])] = static_cast<uint8_t>(p);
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
        if (counter <= 0) return 0;
        return rk < rl ? 1 : -1;
    }
}

int CompareWordLine(std::string_view line, std::string_view prefix) {
    const Collation& rank = CollationTable();
    size_t i = 0;
    for (;; ++i) {
        const unsigned char lb = ByteAt(line, i);
        const unsigned char pb = ByteAt(prefix, i);
        if (rank[lb] != rank[pb]) break;
        if (rank[lb] == 0) return 0;
        if (lb == 0 && pb == 0) return 1;  // the prefix is used up: the word begins with it
    }
    unsigned char lb = ByteAt(line, i);
    const unsigned char pb = ByteAt(prefix, i);
    if (lb == '=') lb = 0;
    if (pb == '=' || pb == 0) return 1;
    if (lb == 0) return -1;
    return rank[pb] < rank[lb] ? 1 : -1;
}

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
    auto value = [](unsigned char b) { return (b >= 65 && b <= 121) ? b % kBucketColumns : 0; };
    return value(first) * kBucketColumns + value(second);
}

int BucketNumberOf(std::string_view key) {
    return BucketNumber(ByteAt(key, 0), key.empty() ? 0 : ByteAt(key, 1));
}

int64_t FindStartOffsetIn(std::string_view directory, int bucket) {
    if (bucket < 0) return 0;
    const size_t entries = directory.size() / kBucketEntryBytes;
    for (size_t k = static_cast<size_t>(bucket); k < entries; ++k) {
        const auto* p =
            reinterpret_cast<const unsigned char*>(directory.data()) + k * kBucketEntryBytes;
        const uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
        if (static_cast<int32_t>(v) != -1) return static_cast<int32_t>(v);
    }
    return 0;  // ran out: the start of the data file
}

std::optional<int64_t> FindStartOffset(const std::string& directoryPath, int bucket) {
    const std::optional<ByteFile> directory = ByteFile::Open(directoryPath);
    if (!directory) return std::nullopt;
    return FindStartOffsetIn(directory->Bytes(), bucket);
}

uint32_t ReadHexValue(std::string_view text, size_t& pos) {
    uint32_t v = 0;
    for (; pos < text.size(); ++pos) {
        const int d = HexDigitValue(static_cast<unsigned char>(text[pos]));
        if (d < 0) break;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    return v;
}

std::string_view CutAtControl(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 32) return text.substr(0, i);
    }
    return text;
}

TitleParts SplitTitleLine(std::string_view t) {
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == ',') {
            const bool afterHyphen = i > 0 && t[i - 1] == '-';
            const bool beforeNbsp = ByteAt(t, i + 1) == 0xA0;
            if (afterHyphen || beforeNbsp) continue;
            std::string_view section = t.substr(i + 1);
            if (section.substr(0, 3) == " - ") section.remove_prefix(3);
            return {std::string(t.substr(0, i)), std::string(section)};
        }
        if (t[i] == ' ' && ByteAt(t, i + 1) == '-' && ByteAt(t, i + 2) == ' ') {
            return {std::string(t.substr(0, i)), std::string(t.substr(i + 3))};
        }
    }
    return {std::string(t), std::string()};
}

}  // namespace tarvik
