#include "search/ranking.h"

#include <algorithm>
#include <new>
#include <optional>

#include "platform/ascii.h"
#include "platform/line_reader.h"
#include "search/collation.h"
#include "search/query_parser.h"
#include "search/query_preparation.h"

namespace tarvik {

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
        const size_t semi = filter.find(';', p + k);
        if (semi == std::string_view::npos) return false;
        p = semi + 1;
    }
    return false;
}

int PostingScore(Posting posting) {
    const int kind = HitKindOf(posting);
    int score = kind + 1;
    if (kind == kHitPhon0EqualHeading) score += 1000;
    if (kind == kHitPhon0LongerHeading) score += 10;
    return score;
}

SearchEngine::SearchEngine(Dialogs& dialogs, SearchState& state, std::string programDir)
    : dialogs_(dialogs),
      state_(state),
      programDir_(std::move(programDir)),
      stopWords_(programDir_ + kStopWordFile),
      files_(programDir_),
      documentOffsets_(kDocumentTableSize, 0) {}

bool SearchEngine::LoadDocumentOffsets() {
    const std::optional<ByteFile> file = ByteFile::Open(programDir_ + kDocumentIdx);
    // A directory that cannot be opened is looked for again at the next search.
    if (!file) return false;
    offsetsLoaded_ = true;
    const size_t entries = std::min(file->Size() / kDocumentEntryBytes, kDocumentTableSize);
    for (size_t k = 0; k < entries; ++k) {
        documentOffsets_[k] = static_cast<uint32_t>(*file->ReadInt32(k * kDocumentEntryBytes));
    }
    if (entries == kDocumentTableSize) {
        ShowError(dialogs_, "Zu viele Dateien (Fehler 27)");
    }
    return true;
}

template <typename Reader>
std::vector<SearchResult> SearchEngine::ReadResults(Reader reader,
                                                    const std::vector<ScoreEntry>& entries) const {
    std::vector<SearchResult> results;
    results.reserve(entries.size());
    for (const ScoreEntry& e : entries) {
        // A document number without a place in the directory table has no record.
        if (e.document < 1 || static_cast<size_t>(e.document) > kDocumentTableSize) continue;
        reader.Seek(documentOffsets_[static_cast<size_t>(e.document) - 1]);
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
    if (!offsetsLoaded_ && !LoadDocumentOffsets()) return kNoDocumentDirectory;

    std::string buffer(CutAtZero(state_.expandedQuery).substr(0, kQueryBufferChars));
    NormalizeRegulationCodes(buffer);

    state_.errorCode = 0;
    files_.Refresh();
    LookupContext context{dialogs_, state_, stopWords_, files_, lineBuffer_};
    QueryParser parser(context, std::move(buffer));
    PostingList postings = parser.EvaluateQuery();
    if (postings.size() > kMaxRankedPostings) postings.resize(kMaxRankedPostings);
    if (state_.errorCode != 0) return state_.errorCode;

    std::vector<ScoreEntry> entries;
    for (size_t i = 0; i < postings.size();) {
        const int d = DocumentOf(postings[i]);
        int score = 0;
        for (; i < postings.size() && DocumentOf(postings[i]) == d; ++i) {
            score += PostingScore(postings[i]);
        }
        entries.push_back({score, d});
    }
    std::sort(entries.begin(), entries.end(), [](const ScoreEntry& a, const ScoreEntry& b) {
        return a.score != b.score ? a.score > b.score : a.document > b.document;
    });

    // Few records are read straight from the file; many through a mapping of it.
    std::optional<ByteFile> mapped;
    std::optional<FileLineReader> direct;
    if (entries.size() > kDirectReadRecords) {
        mapped = ByteFile::Open(programDir_ + kDocumentDat);
        if (!mapped) return kNoDocumentFile;
        state_.results = ReadResults(LineReader(mapped->Bytes()), entries);
    } else {
        const int fd = files_.Descriptor(IndexFiles::kDocuments);
        if (fd < 0) return kNoDocumentFile;
        direct = FileLineReader::OnDescriptor(fd, kRecordChunk);
        state_.results = ReadResults(std::move(*direct), entries);
    }
    return kSearchOk;
} catch (const std::bad_alloc&) {
    return kSearchNoMemory;
}

}  // namespace tarvik
