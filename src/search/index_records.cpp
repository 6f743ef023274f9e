/*
 * Decodes the small pieces of the index files: bucket entries, hexadecimal numbers and title
 * lines. The functions keep no state; ReadHexValue reports its progress through the caller's
 * position. Damaged or short input leads to a fallback value, not an error.
 */
#include "search/index_records.h"

#include "platform/ascii.h"
#include "platform/line_reader.h"
#include "search/index_format.h"

namespace tarvik {

int64_t FindStartOffsetIn(std::string_view directory, int bucket) {
    if (bucket < 0) return 0;
    const size_t entries = directory.size() / kBucketEntryBytes;
    // An entry of -1 has no start, so the next bucket's is taken: if 5 and 6 hold -1 and 7 holds
    // 4096, bucket 5 yields 4096.
    for (size_t k = static_cast<size_t>(bucket); k < entries; ++k) {
        const auto* p =
            reinterpret_cast<const unsigned char*>(directory.data()) + k * kBucketEntryBytes;
        const uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
        if (static_cast<int32_t>(v) != -1) return static_cast<int32_t>(v);
    }
    return 0;  // ran out: the start of the data file
}

std::optional<int64_t> FindStartOffset(const std::string& directoryPath, int bucket) {
    // Only a directory that cannot be opened gives nullopt; an empty one gives offset 0.
    const std::optional<ByteFile> directory = ByteFile::Open(directoryPath);
    if (!directory) return std::nullopt;
    return FindStartOffsetIn(directory->Bytes(), bucket);
}

// Leaves pos on the first character that is no hex digit: "12," gives 18 with pos on the comma.
// Without digits the result is 0 and pos stays; beyond eight digits only the low 32 bits remain.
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
        // Without the cast, bytes from 0x80 up, such as umlauts, would be negative where char is
        // signed and would cut the text.
        if (static_cast<unsigned char>(text[i]) < 32) return text.substr(0, i);
    }
    return text;
}

TitleParts SplitTitleLine(std::string_view t) {
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == ',') {
            const bool afterHyphen = i > 0 && t[i - 1] == '-';
            const bool beforeNbsp = ByteAt(t, i + 1) == 0xA0;
            // Such a comma belongs to the title: "Haus-, Hof und Garten, Teil 2" is split at the
            // second comma, and the section keeps its leading space.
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
