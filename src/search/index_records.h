// The records of the index files every reader shares: the bucket directory,
// hex values of key lines, title lines of the document directory (the files'
// grammar: search/index_format.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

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
