/*
 * Runs a query against the index files and turns the postings it leaves into an ordered hit list.
 * Evaluate refreshes the files, parses the query and ranks the documents. RunSearch then reads the
 * records of the ranked documents into the shared search state, while FindsHits stops at the first
 * document that passes the area filter. Both need Evaluate to succeed first, since it establishes
 * that the offset table they dereference exists.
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

// The filter is a row of entries tried from left to right, each compared with the start of the
// path regardless of ASCII case. An entry matches only on reaching its '*' or its closing ';'.
// With "ab;c*" and the path "CD\x", the first entry fails at 'a', p moves to 3, 'c' matches and
// '*' accepts the rest.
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
        // The entry must end at a folder boundary: "work;" takes "WORK\a" but not "WORKS\a", where
        // the next path byte is 'S'.
        if (fb == ';') {
            const unsigned char pb = ByteAt(path, k);
            if (pb == '\\' || pb == 0) return true;
            p = p + k + 1;
            continue;
        }
        const size_t semi = filter.find(';', p + k);
        if (semi == std::string_view::npos) return false;
        p = semi + 1;
    }
    return false;
}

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
        // Document numbers count from 1, so document 1 has its offset in slot 0. The path line
        // comes first in a record and must be read before the title.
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

std::vector<ScoredDocument> SearchEngine::Evaluate(std::string_view expandedQuery, Dialogs& dialogs,
                                                   int& code) {
    code = kSearchOk;
    // A set half put in place by a build counts as missing.
    if (!files_.Refresh()) {
        code = kNoDocumentDirectory;
        return {};
    }
    // A new generation means the files were replaced, so stop words loaded from the earlier set
    // must not be used on.
    if (files_.Generation() != filesGeneration_) {
        filesGeneration_ = files_.Generation();
        stopWords_.Forget();
        if (files_.DocumentTableFull()) ShowError(dialogs_, "Zu viele Dateien (Fehler 27)");
    }
    if (files_.DocumentOffsets() == nullptr) {
        code = kNoDocumentDirectory;
        return {};
    }

    // Cut before the codes are joined; as joining never lengthens the text, the buffer stays
    // within kQueryBufferChars.
    std::string buffer(CutAtZero(expandedQuery).substr(0, kQueryBufferChars));
    NormalizeRegulationCodes(buffer);

    // Cleared first, because the check after the evaluation would otherwise take an earlier
    // search's error for this one's.
    state_.errorCode = 0;
    LookupContext context{dialogs, state_, stopWords_, files_};
    QueryParser parser(context, std::move(buffer));
    const PostingList postings = parser.EvaluateQuery();
    if (state_.errorCode != 0) {
        code = state_.errorCode;
        return {};
    }
    return RankPostings(postings);
}

// The new hits are built completely before they replace state_.results, so an early return or a
// failed allocation leaves the old ones standing.
int SearchEngine::RunSearch() try {
    int code = kSearchOk;
    const std::vector<ScoredDocument> ranked = Evaluate(state_.expandedQuery, dialogs_, code);
    if (code != kSearchOk) return code;
    const ByteFile* records = files_.Bytes(IndexFiles::kDocuments);
    if (records == nullptr) return kNoDocumentFile;
    state_.results = ReadResults(ranked, *files_.DocumentOffsets(), records->Bytes());
    return kSearchOk;
} catch (const std::bad_alloc&) {
    return kSearchNoMemory;
}

namespace {

// Messages of a search that only looks.
class SilentDialogs : public Dialogs {
  public:
    // Shows nothing and answers at once: Ok where that is the sole button, otherwise Yes, so the
    // evaluation goes on as if the user had agreed.
    Answer ShowMessage(const Message& m) override {
        return m.buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
};

}  // namespace

bool SearchEngine::FindsHits(std::string_view expandedQuery) try {
    // Evaluate overwrites the shared error code, so the earlier value is kept here and put back
    // once it returns.
    const int errorCode = state_.errorCode;
    SilentDialogs silent;
    int code = kSearchOk;
    const std::vector<ScoredDocument> ranked = Evaluate(expandedQuery, silent, code);
    state_.errorCode = errorCode;
    const ByteFile* records = files_.Bytes(IndexFiles::kDocuments);
    if (code != kSearchOk || records == nullptr) return false;
    const std::vector<uint32_t>& offsets = *files_.DocumentOffsets();
    LineReader reader(records->Bytes());
    for (const ScoredDocument& e : ranked) {
        if (e.document < 1 || static_cast<size_t>(e.document) > kDocumentTableSize) continue;
        // Without a filter, a valid document number is enough and no record is read.
        if (CutAtZero(state_.areaFilter).empty()) return true;
        reader.Seek(offsets[static_cast<size_t>(e.document) - 1]);
        std::string_view path;
        if (!reader.Read(path, kPathLineRead)) path = {};
        if (MatchSearchArea(state_.areaFilter, path)) return true;
    }
    return false;
} catch (const std::bad_alloc&) {
    return false;
}

const WordList& SearchEngine::Words() {
    words_.Refresh(programDir_);
    return words_;
}

}  // namespace tarvik
