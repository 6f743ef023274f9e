// The collation order of the index files and the small operations every
// reader of those files shares: key and word comparison, buckets, the bucket
// directory, hex values, title lines, the document directory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/line_reader.h"
#include "search/index_format.h"

namespace tarvik {

using Collation = std::array<uint8_t, 256>;

// Computes the 256 byte ranks.
Collation BuildCollation();

// The table, built once for the process (building it again gives the same table).
const Collation& CollationTable();

inline uint8_t Rank(unsigned char byte) {
    return CollationTable()[byte];
}

// Whether the line's key begins with the first n bytes of key: 0 when it does,
// -1 when the line sorts before the key, +1 when it sorts after it.
int CompareKeyPrefix(std::string_view line, std::string_view key, size_t n);

// Negative when the line's word sorts before the prefix; otherwise the word
// begins with the prefix or sorts after it.
int CompareWordLine(std::string_view line, std::string_view prefix);

unsigned char FoldLetter(unsigned char byte);

// 0..1023 from the first two bytes of a key (0 where the key is shorter).
int BucketNumber(unsigned char first, unsigned char second);
int BucketNumberOf(std::string_view key);

// The offset at which a reader starts in the data file of the bucket directory
// at path; nothing when the directory cannot be opened. Negative offsets are
// returned as read: a seek to them fails and the reader stays at the start.
std::optional<int64_t> FindStartOffset(const std::string& directoryPath, int bucket);
// The same in the bytes of a directory file.
int64_t FindStartOffsetIn(std::string_view directory, int bucket);

// Reads hexadecimal digits from text[pos]; pos ends after the digits. No digits read as 0.
uint32_t ReadHexValue(std::string_view text, size_t& pos);

struct TitleParts {
    std::string title;
    std::string section;
};

// Splits a title line (already cut at its first byte below 32) into title and section.
TitleParts SplitTitleLine(std::string_view line);

// The text up to its first byte below 32.
std::string_view CutAtControl(std::string_view text);

}  // namespace tarvik
