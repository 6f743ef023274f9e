/*
 * Runs one search from the expanded query to the result table. RunSearch refreshes the index
 * files, normalises a copy of the query, lets QueryParser turn it into postings and RankPostings
 * into scored documents; ReadResults then fetches their paths and titles and drops those outside
 * the area filter. The filter therefore works after the limits on postings, not before them.
 */
#include "search/ranking.h"

#include <new>
#include <optional>

#include "platform/ascii.h"
#include "platform/line_reader.h"
#include "search/index_records.h"
#include "search/query_parser.h"
#include "search/query_preparation.h"

namespace tarvik {

// Compares the path's beginning, ignoring ASCII case, with one filter entry after another.
// "C:\DOC;" takes c:\doc\a.htm but not c:\docs\a.htm, since the path must end or go on with a
// backslash there; "C:\DOC*" takes both.
bool MatchSearchArea(std::string_view filter, std::string_view path) {
    filter = CutAtZero(filter);
    path = CutAtZero(path);
    if (filter.empty()) return true;
    size_t p = 0;
    while (p < filter.size()) {
        size_t k = 0;
        while (p + k < filter.size() && AsciiUpper(static_cast<unsigned char>(filter[p + k])) ==
                                            AsciiUpper(ByteAt(path, k))) {
            ++k;
        }
        const unsigned char fb =
            p + k < filter.size() ? static_cast<unsigned char>(filter[p + k]) : 0;
        if (fb == '*') return true;
        if (fb == ';') {
            const unsigned char pb = ByteAt(path, k);
            if (pb == '\\' || pb == 0) return true;
            p = p + k + 1;
            continue;
        }
        // A mismatch moves on to the next entry. The end of the filter lands here too, so an entry
        // counts only when ';' or '*' closes it.
        const size_t semi = filter.find(';', p + k);
        if (semi == std::string_view::npos) return false;
        p = semi + 1;
    }
    return false;
}

// stopWords_ and files_ are built from the member programDir_, as the parameter has been moved
// from; the member must stay declared before them.
SearchEngine::SearchEngine(Dialogs& dialogs, SearchState& state, std::string programDir,
                           int lockWaitMs)
    : dialogs_(dialogs),
      state_(state),
      programDir_(std::move(programDir)),
      stopWords_(programDir_ + kStopWordFile),
      files_(programDir_, lockWaitMs) {}

std::vector<SearchResult> SearchEngine::ReadResults(const std::vector<ScoredDocument>& entries,
                                                    const std::vector<uint32_t>& offsets,
                                                    std::string_view records) const {
    LineReader reader(records);
    std::vector<SearchResult> results;
    results.reserve(entries.size());
    for (const ScoredDocument& e : entries) {
        // A document number without a place in the directory table has no record.
        if (e.document < 1 || static_cast<size_t>(e.document) > kDocumentTableSize) continue;
        // Document numbers start at 1, the table at 0. The record is a path line followed by a
        // title line, so the two reads below must keep this order.
        reader.Seek(offsets[static_cast<size_t>(e.document) - 1]);
        // An offset past the end of the file reads as an empty record.
        std::string_view path;
        if (!reader.Read(path, kPathLineRead)) path = {};
        if (!MatchSearchArea(state_.areaFilter, path)) continue;
        std::string_view title;
        if (!reader.Read(title, kTitleLineRead)) title = {};
        TitleParts parts = SplitTitleLine(CutAtControl(title));
        results.push_back({std::move(parts.title), std::move(parts.section), e.document});
    }
    return results;
}

int SearchEngine::RunSearch() try {
    // A set half put in place by a build counts as missing.
    if (!files_.Refresh()) return kNoDocumentDirectory;
    // Inside this branch the warning appears once for each new set of files, not at every search.
    if (files_.Generation() != filesGeneration_) {
        filesGeneration_ = files_.Generation();
        stopWords_.Forget();
        if (files_.DocumentTableFull()) ShowError(dialogs_, "Zu viele Dateien (Fehler 27)");
    }
    const std::vector<uint32_t>* offsets = files_.DocumentOffsets();
    if (offsets == nullptr) return kNoDocumentDirectory;

    // The parser overwrites its buffer, so it gets a copy. Normalising never lengthens the text,
    // so the cut made here still holds afterwards.
    std::string buffer(CutAtZero(state_.expandedQuery).substr(0, kQueryBufferChars));
    NormalizeRegulationCodes(buffer);

    state_.errorCode = 0;
    LookupContext context{dialogs_, state_, stopWords_, files_};
    QueryParser parser(context, std::move(buffer));
    const PostingList postings = parser.EvaluateQuery();
    if (state_.errorCode != 0) return state_.errorCode;
    const std::vector<ScoredDocument> ranked = RankPostings(postings);

    const ByteFile* records = files_.Bytes(IndexFiles::kDocuments);
    if (records == nullptr) return kNoDocumentFile;
    // Assigned only after everything has succeeded: an earlier return or a failed allocation in
    // ReadResults leaves the previous hits.
    state_.results = ReadResults(ranked, *offsets, records->Bytes());
    return kSearchOk;
} catch (const std::bad_alloc&) {
    return kSearchNoMemory;
}

}  // namespace tarvik
