#include "search/suggestions.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <mutex>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/file_identity.h"
#include "platform/line_reader.h"
#include "search/collation.h"
#include "search/index_records.h"
#include "search/search_state.h"

namespace tarvik {

namespace {

constexpr size_t kBlock = 64;

// Bit i set where p[i] is a line feed, for the n <= 64 bytes at p.
uint64_t LineFeeds(const char* p, size_t n) {
#if defined(__SSE2__)
    if (n == kBlock) {
        const __m128i lf = _mm_set1_epi8('\n');
        uint64_t mask = 0;
        for (size_t k = 0; k < kBlock; k += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
            const auto bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
            mask |= static_cast<uint64_t>(bits) << k;
        }
        return mask;
    }
#endif
    uint64_t mask = 0;
    for (size_t k = 0; k < n; ++k) mask |= static_cast<uint64_t>(p[k] == '\n') << k;
    return mask;
}

// Moves the reader past the whole lines ahead of it that sort before the
// prefix, at most maxLines of them; how many it passed. A last line without
// its line end, or one longer than a read takes, is left to Read. Thousands
// of words may precede an umlaut's (a bucket folds it to its base letter):
// the line ends of a block are found at once, not line by line.
int SkipLinesBefore(LineReader& reader, std::string_view prefix, int maxLines) {
    const Collation& rank = CollationTable();
    const std::string_view bytes = reader.Buffered();
    size_t at = 0;     // start of the line looked at
    size_t block = 0;  // start of the block the mask holds
    uint64_t feeds = LineFeeds(bytes.data(), std::min(kBlock, bytes.size()));
    int skipped = 0;
    while (skipped < maxLines) {
        while (feeds == 0) {
            block += kBlock;
            // Past the end, or a line longer than a read: Read takes it.
            if (block >= bytes.size() || block - at >= kWordLineRead) {
                reader.Skip(at);
                return skipped;
            }
            feeds = LineFeeds(bytes.data() + block, std::min(kBlock, bytes.size() - block));
        }
        const size_t end = block + static_cast<size_t>(std::countr_zero(feeds)) + 1;
        if (end - at > kWordLineRead) break;
        if (CompareWordLine(bytes.substr(at, end - at), prefix, rank) >= 0) break;
        at = end;
        feeds &= feeds - 1;
        ++skipped;
    }
    reader.Skip(at);
    return skipped;
}

// The word files, held between lists while their paths still name the files
// that were read: a key press then costs two looks at the folder entries, not
// opening and reading both files. Both are mapped, so that a file rewritten in
// place shows its new bytes even where its identity looks unchanged.
struct HeldWordFiles {
    struct Held {
        FileIdentity identity;
        std::optional<ByteFile> bytes;
    };
    std::mutex lock;
    Held directory;
    Held words;

    // Another work's file is another file: its identity tells it apart.
    static const ByteFile* Look(Held& held, const std::string& path) {
        const FileIdentity now = FileIdentity::OfPath(path);
        if (!held.bytes || !(now == held.identity)) {
            held.identity = now;  // before reading: a change meanwhile is seen next time
            held.bytes.reset();
            const int fd = OpenForReading(path);
            if (fd >= 0) {
                held.bytes = ByteFile::OfDescriptor(fd, true);
                ::close(fd);
            }
        }
        return held.bytes ? &*held.bytes : nullptr;
    }
};

HeldWordFiles& WordFiles() {
    static HeldWordFiles files;
    return files;
}

}  // namespace

std::optional<std::vector<std::string>> RefreshSuggestions(Dialogs& dialogs,
                                                           std::string_view typedPrefix,
                                                           std::string_view areaFilter,
                                                           const std::string& programDir) {
    const std::string_view prefix = CutAtZero(typedPrefix);
    const unsigned char first = prefix.size() > 0 ? static_cast<unsigned char>(prefix[0]) : 0;
    const unsigned char second = prefix.size() > 1 ? static_cast<unsigned char>(prefix[1]) : 0;
    const int bucket = BucketNumber(FoldLetter(first), FoldLetter(second));

    HeldWordFiles& files = WordFiles();
    std::unique_lock<std::mutex> held(files.lock);  // never kept while a message shows
    const ByteFile* directory = HeldWordFiles::Look(files.directory, programDir + kWordsIdx);
    if (!directory) {
        held.unlock();
        ShowError(dialogs, "Indexdatei INDEX\\WORDS.IDX nicht gefunden");
        return std::nullopt;
    }
    const ByteFile* words = HeldWordFiles::Look(files.words, programDir + kWordsDat);
    if (!words) {
        held.unlock();
        ShowError(dialogs, "Indexdatei INDEX\\WORDS.DAT nicht gefunden");
        return std::nullopt;
    }
    LineReader reader(words->Bytes());
    reader.Seek(FindStartOffsetIn(directory->Bytes(), bucket));

    const bool withAnnotation = CutAtZero(areaFilter).empty();
    std::vector<std::string> list;
    std::string_view line;
    LineStop stop;
    for (int read = 0; read < kMaxSuggestionReads; ++read) {
        read += SkipLinesBefore(reader, prefix, kMaxSuggestionReads - read);
        if (read == kMaxSuggestionReads) break;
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
