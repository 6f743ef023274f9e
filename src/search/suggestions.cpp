#include "search/suggestions.h"

#include "platform/line_reader.h"
#include "search/collation.h"
#include "search/index_records.h"
#include "search/search_state.h"

namespace tarvik {

std::optional<std::vector<std::string>> RefreshSuggestions(Dialogs& dialogs,
                                                           std::string_view typedPrefix,
                                                           std::string_view areaFilter,
                                                           const std::string& programDir) {
    const std::string_view prefix = CutAtZero(typedPrefix);
    const unsigned char first = prefix.size() > 0 ? static_cast<unsigned char>(prefix[0]) : 0;
    const unsigned char second = prefix.size() > 1 ? static_cast<unsigned char>(prefix[1]) : 0;
    const int bucket = BucketNumber(FoldLetter(first), FoldLetter(second));

    const std::optional<int64_t> start = FindStartOffset(programDir + kWordsIdx, bucket);
    if (!start) {
        ShowError(dialogs, "Indexdatei INDEX\\WORDS.IDX nicht gefunden");
        return std::nullopt;
    }
    std::optional<FileLineReader> words = FileLineReader::Open(programDir + kWordsDat);
    if (!words) {
        ShowError(dialogs, "Indexdatei INDEX\\WORDS.DAT nicht gefunden");
        return std::nullopt;
    }
    FileLineReader& reader = *words;
    reader.Seek(*start);

    const bool withAnnotation = CutAtZero(areaFilter).empty();
    std::vector<std::string> list;
    std::string_view line;
    LineStop stop;
    for (int read = 0; read < kMaxSuggestionReads; ++read) {
        if (!reader.Read(line, kWordLineRead, &stop) || stop == LineStop::EndOfFile) break;
        // The comparison ends at a zero byte: the line is cut only when listed.
        if (CompareWordLine(line, prefix) < 0) continue;
        line = CutAtZero(line);
        std::string shown;
        for (char c : line) {
            if (c == '\r') break;
            if (c == '=') {
                if (!withAnnotation) break;
                c = '\t';
            }
            shown += c;
        }
        list.push_back(std::move(shown));
        if (list.size() == kMaxSuggestions) break;
    }
    return list;
}

}  // namespace tarvik
