/*
 * Lowers a query term, warns if it is a stop word, rewrites it into its search key and gathers the
 * postings of index lines that begin with that key. LookupTerm runs RunPass over one or two pairs
 * of index files. The passes append to one list and share one count, so the posting cap holds for
 * the term as a whole. Sorting and removing duplicates wait until the passes are over. StopWords
 * loads its list on demand and is asked before the key is made, because it compares lowered terms.
 */
#include "search/term_lookup.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/ascii.h"
#include "platform/line_reader.h"
#include "search/collation.h"
#include "search/index_records.h"
#include "search/search_key.h"

namespace tarvik {

void StopWords::Load() {
    firstOfLetter_.fill(0);
    const std::optional<ByteFile> file = ByteFile::Open(path_);
    if (!file) return;
    LineReader reader(file->Bytes());
    std::string_view piece;
    size_t used = 0;
    while (reader.Read(piece, kStopWordLineRead)) {
        std::string_view word = CutAtZero(piece);
        const size_t cr = word.find('\r');
        if (cr != std::string_view::npos) word = word.substr(0, cr);
        // Each word costs one byte more than its length. With 990 used, a 9-letter word just fits
        // at 1000; a 10-letter one ends the reading, and shorter words after it are not tried.
        if (used + word.size() + 1 > kStopWordStore) break;  // the store is full
        used += word.size() + 1;
        words_.emplace_back(word);
        const unsigned char first = word.empty() ? 0 : static_cast<unsigned char>(word[0]);
        // Keeps the first position of a letter, plus one so that 0 can mean none: if the first 'd'
        // word is at index 4, 5 is stored and IsStopWord starts at 4.
        if (first >= 'a' && first <= 'z' && firstOfLetter_[first - 'a'] == 0) {
            firstOfLetter_[first - 'a'] = static_cast<int>(words_.size());
        }
    }
    // An empty file leaves the store marked as not loaded: it is tried again.
    loaded_ = !words_.empty();
}

// The words must go too, since Load appends to them; the letter table is reset by Load itself.
void StopWords::Forget() {
    loaded_ = false;
    words_.clear();
}

bool StopWords::IsStopWord(std::string_view term) {
    if (!loaded_) Load();
    if (term.empty()) return false;
    const unsigned char first = static_cast<unsigned char>(term[0]);
    size_t k = 0;
    if (first >= 'a' && first <= 'z') {
        const int entry = firstOfLetter_[first - 'a'];
        if (entry == 0) return false;
        k = static_cast<size_t>(entry - 1);
    }
    for (; k < words_.size(); ++k) {
        const std::string& word = words_[k];
        // The walk ends at the first word with another first byte, so words with the same initial
        // must stand together in the file.
        if (word.empty() || static_cast<unsigned char>(word[0]) != first) return false;
        if (EqualIgnoringAsciiCase(std::string_view(word).substr(1), term.substr(1))) return true;
    }
    return false;
}

std::string StopWordWarning(std::string_view loweredTerm) {
    std::string text = "Bei der Suche nach dem Begriff \"";
    text += loweredTerm.substr(0, 20);
    text +=
        "\" k\xF6nnen nicht alle Fundstellen angezeigt werden, bzw. es kann nach diesem Begriff "
        "nicht gesucht werden.";
    if (text.size() > kStopWordWarningBuffer - 1) text.resize(kStopWordWarningBuffer - 1);
    return text;
}

namespace {

// The position of byte c in the C-string view of line from pos, or npos.
inline size_t FindInCString(std::string_view line, size_t pos, char c) {
    for (; pos < line.size(); ++pos) {
        if (line[pos] == c) return pos;
        if (line[pos] == '\0') break;
    }
    return std::string_view::npos;
}

// Done also covers a key that is not in the index. After CapReached the postings gathered so far
// are still used; the two missing-file results stop the lookup.
enum class PassResult { Done, CapReached, NoDirectory, NoData };

struct Pass {
    IndexFiles::File directoryFile;
    IndexFiles::File dataFile;
    bool fts;
};

PassResult RunPass(const LookupContext& context, const Pass& pass, std::string_view key, int bucket,
                   int wholeWords, size_t& counted, PostingList& list) {
    IndexFiles& files = context.files;
    const ByteFile* directory = files.Bytes(pass.directoryFile);
    if (directory == nullptr) return PassResult::NoDirectory;
    const int64_t start = FindStartOffsetIn(directory->Bytes(), bucket);
    const ByteFile* data = files.Bytes(pass.dataFile);
    if (data == nullptr) return PassResult::NoData;
    SparseKeyIndex& sparse = files.Sparse(pass.dataFile);
    const SparseKeyIndex::Start from = sparse.Find(
        data->Bytes(), start, files.StretchEnd(pass.directoryFile, start), kMaxSkippedLines, key);
    LineReader reader(data->Bytes());
    const size_t n = key.size();

    std::string_view line;
    LineStop stop;
    auto next = [&]() {
        // A last line without its line end is not used.
        return reader.Read(line, kKeyLineRead, &stop) && stop != LineStop::EndOfFile;
    };

    // Skipping goes on after the point as if every line from the bucket's start
    // had been read: they all sort before the key.
    int read = 0;
    if (from.linesBefore > 0) {
        // The byte before a remembered point has to be a line feed, or the point does not fall on
        // a line start. In that case the remembered points are dropped and the scan starts at the
        // bucket with read at 0.
        reader.Seek(from.offset - 1);
        std::string_view lineEnd;
        if (reader.Read(lineEnd, 1) && lineEnd == "\n") {
            read = from.linesBefore;
        } else {
            sparse.Forget();
            reader.Seek(start);
        }
    } else {
        reader.Seek(from.offset);
    }
    // Stays -1 when the line limit is reached before the key's place, and the pass then ends
    // without postings. With 24000 lines already counted, at most 1000 more are read.
    int cmp = -1;
    for (; read < kMaxSkippedLines; ++read) {
        if (!next()) return PassResult::Done;
        cmp = CompareKeyPrefix(line, key, n);
        if (cmp != -1) break;
    }
    if (cmp != 0) return PassResult::Done;

    // The first match is already in line. A continue jumps to the loop's condition, so a skipped
    // line still moves on to the next one.
    do {
        // With the key "ab", a line "ab=..." is exact, while "abc=..." only begins with it.
        const bool exact = ByteAt(line, n) == '=';
        if (wholeWords == 1 && !exact) continue;
        const int baseKind = pass.fts ? kHitFtsText : (exact ? kHitPhon0Equal : kHitPhon0Longer);
        size_t pos = FindInCString(line, 0, '=');
        if (pos == std::string_view::npos) continue;
        ++pos;
        for (;;) {
            // Tested before the posting is stored: 23993 fit, counted over both passes, and the
            // next one ends the lookup.
            if (++counted == kMaxTermPostings + 1) return PassResult::CapReached;
            const uint32_t v = ReadHexValue(line, pos);
            const int cls = static_cast<int>(v % kClassesPerDocument);
            int kind = baseKind;
            if (baseKind == kHitPhon0Equal && cls != kClassBody) kind = kHitPhon0Marked;
            if (cls >= kFirstHeadingClass) kind += kHeadingHitOffset;
            // v - cls is a multiple of kClassesPerDocument, so the document part is kept and the
            // hit kind takes the place of the class.
            list.push_back(
                static_cast<Posting>(v - static_cast<uint32_t>(cls) + static_cast<uint32_t>(kind)));
            const size_t comma = FindInCString(line, pos, ',');
            if (comma == std::string_view::npos) break;
            pos = comma + 1;
        }
    } while (next() && CompareKeyPrefix(line, key, n) == 0);
    return PassResult::Done;
}

}  // namespace

LookupStatus LookupTerm(LookupContext& context, std::string& term, PostingList& list) {
    list.clear();
    // The term is a C string inside the query buffer.
    term.resize(CutAtZero(term).size());
    LowerTerm(term);
    // A stop word only brings the warning; the lookup goes on.
    if (context.stopWords.IsStopWord(term)) {
        ShowError(context.dialogs, StopWordWarning(term));
    }
    MakeSearchKey(term);
    // A view into term, so term must stay unchanged from here on.
    const std::string_view key = term;
    const int bucket = BucketNumberOf(key);
    const int wholeWords = context.state.wholeWords;

    static constexpr Pass kPhon0{IndexFiles::kPhon0Directory, IndexFiles::kPhon0Data, false};
    static constexpr Pass kFts{IndexFiles::kFtsDirectory, IndexFiles::kFtsData, true};
    size_t counted = 0;
    for (const Pass* pass : {&kPhon0, &kFts}) {
        if (pass == &kFts && wholeWords != 2) break;
        const PassResult r = RunPass(context, *pass, key, bucket, wholeWords, counted, list);
        if (r == PassResult::NoDirectory || r == PassResult::NoData) {
            context.state.errorCode = r == PassResult::NoDirectory ? kNoKeyDirectory : kNoKeyData;
            list.clear();
            return LookupStatus::Stop;
        }
        if (r == PassResult::CapReached) break;
    }
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    // A value 0 would end the stored list.
    const auto zero = std::find(list.begin(), list.end(), 0);
    list.erase(zero, list.end());
    return LookupStatus::Done;
}

}  // namespace tarvik
