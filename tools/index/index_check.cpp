/*
 * Checks the files of a finished index against each other and gathers what is wrong as a list of
 * problems instead of stopping at the first. The document directory is read first, because its
 * number of entries bounds the document numbers that the key files may name. The three pairs of
 * bucket directory and data file then go through one shared line check, which works out where each
 * bucket must start and compares that with the directory. Problems are collected per file, so that
 * one badly damaged file cannot crowd out the others.
 */
#include "index_check.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "key_order.h"
#include "platform/ascii.h"
#include "platform/cp1252.h"
#include "platform/line_reader.h"
#include "search/collation.h"
#include "search/index_format.h"
#include "search/index_records.h"

namespace tarvik::index {
namespace {

// Problems of one file, counted beyond the first kProblemsPerFile.
class FileProblems {
  public:
    explicit FileProblems(std::string file) : file_(std::move(file)) {}
    void Add(size_t line, std::string message) {
        if (problems_.size() < kProblemsPerFile)
            problems_.push_back({file_, line, std::move(message)});
        else
            ++more_;
    }
    // To be called once, at the end: the summary entry is added past the limit, so a file yields
    // at most kProblemsPerFile + 1 problems.
    void MoveTo(std::vector<IndexProblem>& out) {
        if (more_ > 0)
            problems_.push_back({file_, 0, "und " + std::to_string(more_) + " weitere Fehler"});
        out.insert(out.end(), problems_.begin(), problems_.end());
    }

  private:
    std::string file_;
    std::vector<IndexProblem> problems_;
    size_t more_ = 0;
};

// A key or line as shown in a message: its beginning, as UTF-8.
std::string Shown(std::string_view text) {
    constexpr size_t kShown = 40;
    // Cutting before the conversion cannot split a character, as Windows-1252 has one byte for
    // each; the UTF-8 result may be longer than kShown bytes.
    return Cp1252ToUtf8(text.substr(0, kShown));
}

uint32_t Le32(const char* p) {
    // Each byte goes through unsigned char, or one from 0x80 up could be sign-extended and spoil
    // the higher bits. The bytes 10 02 00 00 give 0x210, which is 528.
    return static_cast<uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

// A Keys line is a key, "=" and a list of hex values; a Words line is a word, "=" and its number
// of documents.
enum class DataKind { Keys, Words };

// One bucket directory and its data file: every line well formed and in
// collation order, each directory entry the offset of its bucket's first line.
void CheckKeyFile(const std::string& programDir, const char* idxName, const char* datName,
                  DataKind kind, size_t documents, std::vector<IndexProblem>& out) {
    FileProblems idxProblems(idxName), datProblems(datName);
    const auto idx = ByteFile::Open(programDir + idxName);
    const auto dat = ByteFile::Open(programDir + datName);
    if (!idx) idxProblems.Add(0, "fehlt oder ist nicht lesbar");
    if (!dat) datProblems.Add(0, "fehlt oder ist nicht lesbar");
    if (idx && idx->Size() != kBucketCount * kBucketEntryBytes)
        idxProblems.Add(0, "ist " + std::to_string(idx->Size()) + " Bytes groß statt " +
                               std::to_string(kBucketCount * kBucketEntryBytes));
    // Offset of the first line seen for each bucket. A bucket without lines keeps -1, which is
    // also what its directory entry has to hold.
    std::vector<int64_t> first(kBucketCount, -1);
    if (dat) {
        const std::string_view bytes = dat->Bytes();
        const size_t maxLine = kind == DataKind::Keys ? kMaxKeyLineBytes : kMaxWordLineBytes;
        std::string_view previous;
        size_t pos = 0, lineNumber = 0;
        while (pos < bytes.size()) {
            ++lineNumber;
            const void* lf = std::memchr(bytes.data() + pos, '\n', bytes.size() - pos);
            const size_t end = lf ? static_cast<const char*>(lf) - bytes.data() : bytes.size();
            const size_t start = pos;
            pos = end + 1;
            if (!lf || end == start || bytes[end - 1] != '\r') {
                datProblems.Add(lineNumber, lf ? "Zeile endet nicht mit CR LF"
                                               : "letzte Zeile ohne Zeilenende");
                if (!lf) break;
            }
            // For "ab=1" with CR LF at offset 0, end is 5: the line is the 4 bytes before the CR,
            // while the length tested next is 6, line end included.
            const std::string_view line = bytes.substr(start, end - start - 1);
            if (end + 1 - start > maxLine)
                datProblems.Add(lineNumber,
                                "Zeile ist länger als " + std::to_string(maxLine) + " Bytes");
            const size_t eq = line.find('=');
            if (eq == std::string_view::npos || eq == 0) {
                datProblems.Add(lineNumber, "Zeile ohne Schlüssel und \"=\": " + Shown(line));
                continue;
            }
            const std::string_view key = line.substr(0, eq);
            // Equal neighbours pass. The previous key moves on even after a problem, so in a, c,
            // b, d only b is reported.
            if (!previous.empty() && CompareKeys(previous, key) > 0)
                datProblems.Add(lineNumber, "nicht nach der Sortierfolge geordnet: " + Shown(key) +
                                                " nach " + Shown(previous));
            previous = key;
            int bucket;
            // Words are placed by their first two folded bytes, with 0 for a missing second one,
            // just as WriteWords places them; the key is not empty here, so key[0] exists.
            if (kind == DataKind::Keys) {
                bucket = BucketNumberOf(key);
            } else {
                const auto a = FoldLetter(static_cast<unsigned char>(key[0]));
                const auto b = key.size() > 1 ? FoldLetter(static_cast<unsigned char>(key[1])) : 0;
                bucket = BucketNumber(a, b);
            }
            if (first[bucket] < 0) first[bucket] = static_cast<int64_t>(start);
            if (kind == DataKind::Words) continue;
            // Values: hex runs separated by commas, each a document of the directory.
            const std::string_view values = line.substr(eq + 1);
            size_t v = 0;
            bool wellFormed = !values.empty();
            while (wellFormed && v < values.size()) {
                uint64_t value = 0;
                const size_t digitsFrom = v;
                for (; v < values.size(); ++v) {
                    const int d = HexDigitValue(static_cast<unsigned char>(values[v]));
                    if (d < 0) break;
                    // The value stops growing once it is past 32 bits, while its digits are still
                    // consumed. A very long run of digits therefore cannot wrap round to a number
                    // that looks valid.
                    if (value <= 0xFFFFFFFFull) value = value * 16 + static_cast<uint64_t>(d);
                }
                // No digit where a value has to begin, as at the second comma of "1F,,2".
                if (v == digitsFrom) {
                    wellFormed = false;
                    break;
                }
                const uint64_t document = value / kClassesPerDocument;
                // Documents are numbered from 1. With no readable document directory the count is
                // 0, so every value is reported here, up to the limit for the file.
                if (document == 0 || document > documents) {
                    datProblems.Add(lineNumber, "Dokumentnummer " + std::to_string(document) +
                                                    " liegt außerhalb des Verzeichnisses (1 bis " +
                                                    std::to_string(documents) + ") bei " +
                                                    Shown(key));
                }
                if (v < values.size()) {
                    if (values[v] != ',') wellFormed = false;
                    ++v;
                    // A comma must be followed by another value: after "1F," the position is at
                    // the end and the list counts as malformed.
                    if (v == values.size()) wellFormed = false;
                }
            }
            if (!wellFormed)
                datProblems.Add(lineNumber,
                                "Werte sind keine durch Kommas getrennten "
                                "Hexadezimalzahlen: " +
                                    Shown(line));
        }
    }
    // Only a directory of exactly the right size is compared, since the loop reads all
    // kBucketCount entries without a further bounds check.
    if (idx && dat && idx->Size() == kBucketCount * kBucketEntryBytes) {
        const char* p = idx->Bytes().data();
        for (int b = 0; b < kBucketCount; ++b) {
            // Read as signed, so that the stored bytes FF FF FF FF become -1 and match a bucket
            // without lines.
            const int64_t entry = static_cast<int32_t>(Le32(p + b * kBucketEntryBytes));
            if (entry == first[b]) continue;
            std::string message =
                "Fach " + std::to_string(b) + " zeigt auf " + std::to_string(entry) + ", ";
            message += first[b] < 0 ? "aber keine Zeile gehört in dieses Fach"
                                    : "seine erste Zeile beginnt bei " + std::to_string(first[b]);
            idxProblems.Add(0, std::move(message));
        }
    }
    idxProblems.MoveTo(out);
    datProblems.MoveTo(out);
}

// The document directory and file: every record found, both lines readable.
void CheckDocuments(const std::string& programDir, IndexCheck& check) {
    FileProblems idxProblems(kDocumentIdx), datProblems(kDocumentDat);
    const auto idx = ByteFile::Open(programDir + kDocumentIdx);
    const auto dat = ByteFile::Open(programDir + kDocumentDat);
    if (!idx) idxProblems.Add(0, "fehlt oder ist nicht lesbar");
    if (!dat) datProblems.Add(0, "fehlt oder ist nicht lesbar");
    if (idx) {
        if (idx->Size() % kDocumentEntryBytes != 0)
            idxProblems.Add(
                0, "Größe " + std::to_string(idx->Size()) + " ist kein Vielfaches von 4 Bytes");
        // Whole entries only: 10 bytes give 2 documents besides the problem about the size. The
        // count is set even if the data file is missing, as the key files are checked against it.
        check.documents = idx->Size() / kDocumentEntryBytes;
        if (check.documents == 0) idxProblems.Add(0, "enthält kein Dokument");
        if (check.documents >= kDocumentTableSize)
            idxProblems.Add(
                0, std::to_string(check.documents) + " Dokumente; die Suche meldet ab " +
                       std::to_string(kDocumentTableSize) + " \"Zu viele Dateien (Fehler 27)\"");
    }
    if (idx && dat) {
        const std::string_view bytes = dat->Bytes();
        // Ascending by construction, as the binary search below needs. After a final newline the
        // last element equals the file size, which the test of the offset rules out as a record.
        std::vector<size_t> lineStarts{0};
        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n') lineStarts.push_back(i + 1);
        LineReader reader(bytes);
        check.pathLines.reserve(check.documents);
        for (size_t k = 0; k < check.documents; ++k) {
            const uint32_t offset = Le32(idx->Bytes().data() + k * kDocumentEntryBytes);
            const std::string entry = "Dokument " + std::to_string(k + 1);
            // An empty path is added before the entry is tested, so that pathLines[k] belongs to
            // document k + 1 even when an earlier entry is broken.
            check.pathLines.emplace_back();
            const auto at = std::lower_bound(lineStarts.begin(), lineStarts.end(), offset);
            if (offset >= bytes.size() || at == lineStarts.end() || *at != offset) {
                idxProblems.Add(0, entry + " zeigt auf " + std::to_string(offset) +
                                       ", keinen Zeilenanfang von " + kDocumentDat);
                continue;
            }
            const size_t line = static_cast<size_t>(at - lineStarts.begin()) + 1;
            reader.Seek(offset);
            std::string_view text;
            LineStop stop = LineStop::EndOfFile;
            reader.Read(text, kPathLineRead, &stop);
            const std::string_view path = CutAtControl(text);
            if (stop != LineStop::Newline || path.size() > kMaxPathLineChars)
                datProblems.Add(line, entry + ": Pfadzeile länger als " +
                                          std::to_string(kMaxPathLineChars) + " Zeichen");
            else if (path.empty())
                datProblems.Add(line, entry + ": leere Pfadzeile");
            // Copied, because text is read into again for the title; a path reported as too long
            // or empty is stored as well.
            check.pathLines.back() = std::string(path);
            // There is no new Seek, as the title line follows the path line within a record. The
            // length is tested before text.size() - 2 is used as an index, which would wrap round
            // for a shorter text.
            if (!reader.Read(text, kTitleLineRead, &stop) || stop != LineStop::Newline ||
                text.size() < kLineEndBytes || text[text.size() - 2] != '\r')
                datProblems.Add(line + 1, entry + ": Titelzeile fehlt, ist länger als " +
                                              std::to_string(kMaxTitleLineBytes) +
                                              " Bytes oder endet nicht mit CR LF");
        }
    }
    idxProblems.MoveTo(check.problems);
    datProblems.MoveTo(check.problems);
}

}  // namespace

IndexCheck CheckIndexFiles(const std::string& programDir) {
    // An empty directory means the current one; this also makes sure that dir.back() has a
    // character to look at.
    std::string dir = programDir.empty() ? "./" : programDir;
    if (dir.back() != '/') dir += '/';
    IndexCheck check;
    // Has to come before the key files, which use check.documents as their upper limit; from then
    // on it is only read, so both threads may share it.
    CheckDocuments(dir, check);
    // The fts file is by far the largest: it is read on a thread of its own.
    std::vector<IndexProblem> fts;
    // The thread fills a list of its own, because this thread appends to check.problems at the
    // same time.
    std::thread ftsThread(
        [&] { CheckKeyFile(dir, kFtsIdx, kFtsDat, DataKind::Keys, check.documents, fts); });
    CheckKeyFile(dir, kPhon0Idx, kPhon0Dat, DataKind::Keys, check.documents, check.problems);
    CheckKeyFile(dir, kWordsIdx, kWordsDat, DataKind::Words, check.documents, check.problems);
    ftsThread.join();
    // Appended only after the join, so the order of the problems is the same whichever thread
    // finishes first.
    check.problems.insert(check.problems.end(), fts.begin(), fts.end());
    return check;
}

}  // namespace tarvik::index
