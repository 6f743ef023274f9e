#include "index_builder.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "key_order.h"
#include "platform/cp1252.h"
#include "platform/line_reader.h"
#include "progress.h"
#include "search/collation.h"
#include "search/query_preparation.h"
#include "search/search_key.h"
#include "word_splitter.h"

namespace tarvik::index {
namespace fs = std::filesystem;

namespace {

constexpr size_t kWriteBuffer = 1 << 20;
constexpr size_t kMaxStopWordLine = 39;  // as the readers read the list

// Temporary files of the running build, removed when a signal ends the run.
constexpr int kMaxTempFiles = 8;
std::atomic<int> tempCount{0};
char* tempPaths[kMaxTempFiles];

extern "C" void RemoveTempsAndDie(int sig) {
    const int n = tempCount.load();
    for (int i = 0; i < n; ++i) {
        if (tempPaths[i] != nullptr) ::unlink(tempPaths[i]);
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void RegisterTemp(const std::string& path) {
    static bool handlersInstalled = false;
    if (!handlersInstalled) {
        handlersInstalled = true;
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, RemoveTempsAndDie);
    }
    const int n = tempCount.load();
    if (n >= kMaxTempFiles) return;
    tempPaths[n] = ::strdup(path.c_str());
    tempCount.store(n + 1);
}

void ForgetTemps() {
    const int n = tempCount.exchange(0);
    for (int i = 0; i < n; ++i) {
        std::free(tempPaths[i]);
        tempPaths[i] = nullptr;
    }
}

// A file written under a temporary name in the folder of its final name.
class OutFile {
public:
    bool Open(const std::string& finalPath, std::string& error) {
        finalPath_ = finalPath;
        tempPath_ = finalPath + ".tmp" + std::to_string(::getpid());
        fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            error = "cannot write " + tempPath_ + ": " + std::strerror(errno);
            return false;
        }
        RegisterTemp(tempPath_);
        buffer_.reserve(kWriteBuffer + kMaxKeyLineBytes);
        return true;
    }
    ~OutFile() {
        if (fd_ >= 0) ::close(fd_);
    }

    void Write(std::string_view bytes) {
        buffer_.append(bytes);
        offset_ += bytes.size();
        if (buffer_.size() >= kWriteBuffer) Flush();
    }
    uint64_t Offset() const { return offset_; }

    bool Close(std::string& error) {
        Flush();
        if (fd_ >= 0 && ::close(fd_) != 0 && failure_.empty()) failure_ = std::strerror(errno);
        fd_ = -1;
        if (!failure_.empty()) {
            error = "cannot write " + tempPath_ + ": " + failure_;
            return false;
        }
        return true;
    }
    void Remove() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    }
    const std::string& TempPath() const { return tempPath_; }
    const std::string& FinalPath() const { return finalPath_; }

private:
    void Flush() {
        size_t done = 0;
        while (done < buffer_.size() && failure_.empty()) {
            const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                failure_ = std::strerror(errno);
                break;
            }
            done += static_cast<size_t>(n);
        }
        buffer_.clear();
    }

    std::string finalPath_, tempPath_;
    int fd_ = -1;
    std::string buffer_;
    uint64_t offset_ = 0;
    std::string failure_;
};

void AppendHex(std::string& out, uint32_t v) {
    char digits[8];
    int n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[v & 15];
        v >>= 4;
    } while (v != 0);
    while (n > 0) out += digits[--n];
}

void AppendLe32(std::string& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// A bucket directory being filled as the lines of its data file are written.
struct Directory {
    std::vector<int32_t> first = std::vector<int32_t>(kBucketCount, -1);
    bool tooLarge = false;

    void Note(int bucket, uint64_t offset) {
        if (offset > static_cast<uint64_t>(INT32_MAX)) {
            tooLarge = true;
            return;
        }
        if (first[bucket] == -1) first[bucket] = static_cast<int32_t>(offset);
    }
    std::string Bytes() const {
        std::string out;
        for (int32_t v : first) AppendLe32(out, static_cast<uint32_t>(v));
        return out;
    }
};

// Writes the lines of one key: "KEY=v,v,...", continued on further lines with
// the same key when a line would reach the limit. postings are
// document << 8 | class bits, ascending by document.
class KeyLineWriter {
public:
    KeyLineWriter(OutFile& file, Directory& directory) : file_(file), directory_(directory) {}

    void Write(std::string_view key, const uint32_t* postings, size_t count) {
        const int bucket = BucketNumberOf(key);
        line_.assign(key);
        line_ += '=';
        const size_t head = line_.size();
        for (size_t i = 0; i < count; ++i) {
            const uint32_t document = postings[i] >> 8;
            for (uint32_t bits = postings[i] & 0xFF, cls = 0; bits != 0; bits >>= 1, ++cls) {
                if ((bits & 1) == 0) continue;
                value_.clear();
                AppendHex(value_, document * 8 + cls);
                const size_t separator = line_.size() > head ? 1 : 0;
                if (line_.size() + separator + value_.size() + 2 > kMaxKeyLineBytes) {
                    Emit(bucket);
                    line_.resize(head);
                }
                if (line_.size() > head) line_ += ',';
                line_ += value_;
            }
        }
        if (line_.size() > head) Emit(bucket);
    }

private:
    void Emit(int bucket) {
        directory_.Note(bucket, file_.Offset());
        line_ += "\r\n";
        file_.Write(line_);
    }

    OutFile& file_;
    Directory& directory_;
    std::string line_;
    std::string value_;
};

std::string LowerCopy(std::string_view word) {
    std::string s(word);
    LowerTerm(s);
    return s;
}

// Counting sort of (group, value) pairs into per-group runs, stable.
void GroupBy(size_t groups, const std::vector<uint64_t>& pairs, std::vector<uint32_t>& start,
             std::vector<uint32_t>& values) {
    start.assign(groups + 1, 0);
    for (uint64_t p : pairs) ++start[(p >> 32) + 1];
    for (size_t g = 0; g < groups; ++g) start[g + 1] += start[g];
    values.resize(pairs.size());
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (uint64_t p : pairs) values[fill[p >> 32]++] = static_cast<uint32_t>(p);
}

bool IsHtmlName(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext;
    for (char c : name.substr(dot + 1)) ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "htm" || ext == "html";
}

bool IsStartPage(std::string_view name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "index_tvk.html" || lower == "index_tvk.htm" || lower == "index.htm" ||
           lower == "index.html";
}

// The path line of a relative path (UTF-8, "/"), or nothing when it cannot be stored.
bool MakePathLine(std::string_view relative, std::string& line, std::string& why) {
    if (!IsValidUtf8(relative)) {
        why = "its name is not UTF-8";
        return false;
    }
    line.clear();
    for (size_t i = 0; i < relative.size();) {
        const auto b = static_cast<unsigned char>(relative[i]);
        if (b < 0x80) {
            if (b < 32 || b == '\\') {
                why = "its name holds a control character or a backslash";
                return false;
            }
            line += b == '/' ? '\\' : static_cast<char>(b);
            ++i;
            continue;
        }
        const size_t len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
        char32_t cp = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(relative[i + k]) & 0x3F);
        const int byte = CodePointToCp1252(cp);
        if (byte < 0xA0) {
            why = "its name holds a character that Windows-1252 cannot hold";
            return false;
        }
        line += static_cast<char>(byte);
        i += len;
    }
    if (line.size() > kMaxPathLineChars) {
        why = "its path is longer than " + std::to_string(kMaxPathLineChars) + " characters";
        return false;
    }
    return true;
}

// Renames the temporary files over their final names as one step: the old
// files are kept under a backup name until all renames succeeded, and put
// back when one fails.
bool ReplaceAll(std::vector<OutFile>& files, std::string& error) {
    std::vector<std::string> backups(files.size());
    auto dropBackups = [&] {
        for (const std::string& b : backups) {
            if (!b.empty()) ::unlink(b.c_str());
        }
    };
    for (size_t k = 0; k < files.size(); ++k) {
        const std::string& target = files[k].FinalPath();
        const std::string backup = files[k].TempPath() + ".alt";
        if (::link(target.c_str(), backup.c_str()) == 0) {
            backups[k] = backup;
        } else if (errno != ENOENT) {
            error = "cannot replace " + target + ": " + std::strerror(errno);
            dropBackups();
            return false;
        }
    }
    for (size_t k = 0; k < files.size(); ++k) {
        if (::rename(files[k].TempPath().c_str(), files[k].FinalPath().c_str()) == 0) continue;
        error = "cannot replace " + files[k].FinalPath() + ": " + std::strerror(errno);
        for (size_t j = 0; j < k; ++j) {
            const std::string& target = files[j].FinalPath();
            if (backups[j].empty()) {
                ::unlink(target.c_str());
            } else if (::rename(backups[j].c_str(), target.c_str()) == 0) {
                backups[j].clear();
            }
        }
        dropBackups();
        return false;
    }
    dropBackups();
    return true;
}

}  // namespace

IndexPaths IndexPaths::ForProgramDir(const std::string& programDir) {
    std::string p = programDir;
    if (p.empty()) p = ".";
    if (p.back() != '/') p += '/';
    IndexPaths paths;
    paths.wordsIdx = p + "index/words.idx";
    paths.phon0Idx = p + "index/phon0.idx";
    paths.ftsIdx = p + "index/fts.idx";
    paths.documentIdx = p + "index/dateien.idx";
    paths.documentDat = p + "index/dateien.dat";
    paths.wordsDat = p + "../daten/index/words.dat";
    paths.phon0Dat = p + "../daten/index/phon0.dat";
    paths.ftsDat = p + "../daten/index/fts.dat";
    return paths;
}

void IndexBuilder::SetStopWords(const std::vector<std::string>& words) {
    stopWords_.clear();
    for (const std::string& w : words) {
        if (!w.empty()) stopWords_.insert(LowerCopy(w));
    }
}

std::string IndexBuilder::TitleLine(const PageText& page, std::string_view fallbackTitle) {
    std::string_view source = page.title;
    if (source.empty()) source = page.firstHeading;
    if (source.empty()) source = fallbackTitle;
    std::string line;
    for (char c : source) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32) continue;
        if (b == ' ' && (line.empty() || line.back() == ' ')) continue;
        line += c;
        if (line.size() >= kMaxTitleLineBytes) break;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

void IndexBuilder::AddWord(std::string_view word, uint8_t cls) {
    bool inserted;
    const uint32_t form = forms_.Intern(word, inserted);
    if (inserted) {
        const std::string lowered = LowerCopy(word);
        const uint32_t key = keys_.Intern(SearchKeyOf(lowered), inserted);
        if (inserted) keyMask_.push_back(0);
        formKey_.push_back(key);
        formCount_.push_back(0);
        formStop_.push_back(stopWords_.count(lowered) != 0);
    }
    if (formStop_[form] && cls < kClassTitle) return;
    ++formCount_[form];
    const uint32_t key = formKey_[form];
    if (keyMask_[key] == 0) touched_.push_back(key);
    keyMask_[key] |= static_cast<uint8_t>(1u << cls);
}

void IndexBuilder::AddPage(std::string pathLine, const PageText& page,
                           std::string_view fallbackTitle) {
    documents_.push_back({std::move(pathLine), TitleLine(page, fallbackTitle)});
    const auto document = static_cast<uint64_t>(documents_.size());
    std::string text = page.text;
    NormalizeRegulationCodes(text);
    SplitWords(text, [this](std::string_view word, uint8_t cls) { AddWord(word, cls); });
    std::sort(touched_.begin(), touched_.end());
    for (uint32_t key : touched_) {
        postings_.push_back(static_cast<uint64_t>(key) << 32 | document << 8 | keyMask_[key]);
        keyMask_[key] = 0;
    }
    touched_.clear();
}

bool IndexBuilder::Write(const IndexPaths& paths, std::string& error, const ProgressFn& progress) {
    std::vector<OutFile> files(8);
    OutFile& wordsIdx = files[0];
    OutFile& wordsDat = files[1];
    OutFile& phon0Idx = files[2];
    OutFile& phon0Dat = files[3];
    OutFile& ftsIdx = files[4];
    OutFile& ftsDat = files[5];
    OutFile& documentIdx = files[6];
    OutFile& documentDat = files[7];
    const std::vector<const std::string*> targets = {&paths.wordsIdx, &paths.wordsDat, &paths.phon0Idx,
                                                     &paths.phon0Dat, &paths.ftsIdx,   &paths.ftsDat,
                                                     &paths.documentIdx, &paths.documentDat};
    auto fail = [&](const std::string& message) {
        error = message;
        for (OutFile& f : files) f.Remove();
        ForgetTemps();
        return false;
    };
    for (size_t k = 0; k < files.size(); ++k) {
        if (!files[k].Open(*targets[k], error)) return fail(error);
    }

    const size_t keyCount = keys_.Size();
    const size_t documentCount = documents_.size();
    std::vector<uint32_t> keyStart, keyPostings;
    GroupBy(keyCount, postings_, keyStart, keyPostings);
    auto keyOf = [this](uint32_t id) { return keys_.Get(id); };

    // Steps for the progress: phon0 keys, fts suffixes, words.
    StringTable suffixes;
    std::vector<uint64_t> suffixPairs;  // suffix << 32 | key
    for (uint32_t key = 0; key < keyCount; ++key) {
        if (keyStart[key] == keyStart[key + 1]) continue;  // only stop words in body text
        const std::string_view k = keys_.Get(key);
        for (size_t begin = 1; begin + kMinSuffixBytes <= k.size(); ++begin) {
            bool inserted;
            const uint32_t s = suffixes.Intern(k.substr(begin), inserted);
            suffixPairs.push_back(static_cast<uint64_t>(s) << 32 | key);
        }
    }
    const size_t totalSteps = keyCount + suffixes.Size() + keyCount;
    size_t step = 0;
    auto advance = [&](size_t by) {
        step += by;
        if (progress && (step & 0x3FFF) < by) progress(step, totalSteps);
    };

    // phon0: whole words.
    Directory phon0Directory;
    {
        KeyLineWriter writer(phon0Dat, phon0Directory);
        for (uint32_t key : SortedIds(keyCount, keyOf)) {
            const uint32_t count = keyStart[key + 1] - keyStart[key];
            if (count > 0) writer.Write(keys_.Get(key), &keyPostings[keyStart[key]], count);
            advance(1);
        }
    }

    // fts: every proper suffix of at least three bytes, with the documents of
    // all words that end with it.
    Directory ftsDirectory;
    {
        std::vector<uint32_t> suffixStart, suffixKeys;
        GroupBy(suffixes.Size(), suffixPairs, suffixStart, suffixKeys);
        suffixPairs = {};
        std::vector<uint8_t> documentBits(documentCount + 1, 0);
        std::vector<uint32_t> touchedDocuments, merged;
        KeyLineWriter writer(ftsDat, ftsDirectory);
        const auto order =
            SortedIds(suffixes.Size(), [&suffixes](uint32_t id) { return suffixes.Get(id); });
        for (uint32_t s : order) {
            const uint32_t first = suffixStart[s], last = suffixStart[s + 1];
            if (last - first == 1) {
                const uint32_t key = suffixKeys[first];
                writer.Write(suffixes.Get(s), &keyPostings[keyStart[key]],
                             keyStart[key + 1] - keyStart[key]);
            } else {
                touchedDocuments.clear();
                for (uint32_t k = first; k < last; ++k) {
                    const uint32_t key = suffixKeys[k];
                    for (uint32_t p = keyStart[key]; p < keyStart[key + 1]; ++p) {
                        const uint32_t document = keyPostings[p] >> 8;
                        if (documentBits[document] == 0) touchedDocuments.push_back(document);
                        documentBits[document] |= static_cast<uint8_t>(keyPostings[p]);
                    }
                }
                std::sort(touchedDocuments.begin(), touchedDocuments.end());
                merged.clear();
                for (uint32_t document : touchedDocuments) {
                    merged.push_back(document << 8 | documentBits[document]);
                    documentBits[document] = 0;
                }
                writer.Write(suffixes.Get(s), merged.data(), merged.size());
            }
            advance(1);
        }
    }

    // words.dat: each key under the form most often written, with its number
    // of documents.
    Directory wordsDirectory;
    {
        std::vector<uint32_t> bestForm(keyCount, UINT32_MAX);
        for (uint32_t form = 0; form < forms_.Size(); ++form) {
            const uint32_t key = formKey_[form];
            const uint32_t best = bestForm[key];
            if (formCount_[form] == 0) continue;
            if (best == UINT32_MAX || formCount_[form] > formCount_[best] ||
                (formCount_[form] == formCount_[best] && forms_.Get(form) < forms_.Get(best)))
                bestForm[key] = form;
        }
        std::vector<uint32_t> listed;  // keys with documents
        for (uint32_t key = 0; key < keyCount; ++key) {
            if (keyStart[key + 1] > keyStart[key] && bestForm[key] != UINT32_MAX) listed.push_back(key);
        }
        const auto order = SortedIds(listed.size(), [&](uint32_t i) {
            return forms_.Get(bestForm[listed[i]]);
        });
        std::string line;
        for (uint32_t i : order) {
            const uint32_t key = listed[i];
            const std::string_view word = forms_.Get(bestForm[key]);
            line.assign(word);
            line += '=';
            line += std::to_string(keyStart[key + 1] - keyStart[key]);
            line += "\r\n";
            if (line.size() > kMaxWordLineBytes) continue;
            const auto first = FoldLetter(static_cast<unsigned char>(word[0]));
            const auto second = word.size() > 1 ? FoldLetter(static_cast<unsigned char>(word[1])) : 0;
            wordsDirectory.Note(BucketNumber(first, second), wordsDat.Offset());
            wordsDat.Write(line);
            advance(1);
        }
    }

    // The document directory and file.
    {
        std::string offsets;
        std::string record;
        for (const Document& d : documents_) {
            AppendLe32(offsets, static_cast<uint32_t>(documentDat.Offset()));
            record.assign(d.pathLine);
            record += "\r\n";
            record += d.titleLine;
            record += "\r\n";
            documentDat.Write(record);
        }
        documentIdx.Write(offsets);
    }

    for (const Directory* d : {&phon0Directory, &ftsDirectory, &wordsDirectory}) {
        if (d->tooLarge) return fail("the index is too large: a data file passes 2 GiB");
    }
    phon0Idx.Write(phon0Directory.Bytes());
    ftsIdx.Write(ftsDirectory.Bytes());
    wordsIdx.Write(wordsDirectory.Bytes());
    if (progress) progress(totalSteps, totalSteps);

    for (OutFile& f : files) {
        if (!f.Close(error)) return fail(error);
    }
    return ReplaceAll(files, error) || fail(error);
}

bool ReadStopWords(const std::string& path, std::vector<std::string>& words, std::string& error) {
    const auto file = ByteFile::Open(path);
    if (!file) {
        error = "cannot read stop-word list " + path + ": " + std::strerror(errno);
        return false;
    }
    LineReader reader(file->Bytes());
    std::string_view line;
    while (reader.Read(line, kMaxStopWordLine)) {
        size_t end = 0;
        while (end < line.size() && static_cast<unsigned char>(line[end]) >= 32) ++end;
        if (end > 0) words.emplace_back(line.substr(0, end));
    }
    return true;
}

bool FindPages(const std::string& datenDir, const std::vector<std::string>& excludes,
               std::vector<PageFile>& pages, std::vector<std::string>& warnings,
               std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(datenDir, ec)) {
        error = "cannot read the pages folder " + datenDir + ": not a folder";
        return false;
    }
    const fs::path root(datenDir);
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    if (ec) {
        error = "cannot read the pages folder " + datenDir + ": " + ec.message();
        return false;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) {
            error = "cannot read the pages folder " + datenDir + ": " + ec.message();
            return false;
        }
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        if (entry.is_directory(typeError)) {
            if (it.depth() == 0 && name == "index") it.disable_recursion_pending();
            continue;
        }
        if (!IsHtmlName(name)) continue;
        if (it.depth() == 0 && IsStartPage(name)) continue;
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        bool excluded = false;
        for (const std::string& pattern : excludes) {
            if (::fnmatch(pattern.c_str(), relative.c_str(), 0) == 0) excluded = true;
        }
        if (excluded) continue;
        PageFile page{entry.path().string(), {}, relative};
        std::string why;
        if (!MakePathLine(relative, page.pathLine, why)) {
            warnings.push_back("skipped " + page.path + ": " + why);
            continue;
        }
        pages.push_back(std::move(page));
    }
    std::sort(pages.begin(), pages.end(),
              [](const PageFile& a, const PageFile& b) { return a.relative < b.relative; });
    return true;
}

int RunIndexer(const IndexOptions& options) {
    auto report = [](const std::string& message) {
        std::fprintf(stderr, "tarvik-index: %s\n", message.c_str());
    };
    std::string programDir = options.programDir.empty() ? "." : options.programDir;
    if (programDir.back() != '/') programDir += '/';
    if (!fs::is_directory(programDir)) {
        report("cannot read the program folder " + options.programDir + ": not a folder");
        return 1;
    }
    const std::string datenDir = fs::path(programDir + "../daten").lexically_normal().string();
    std::string error;

    IndexBuilder builder;
    if (!options.stopWordFile.empty()) {
        std::vector<std::string> stopWords;
        if (!ReadStopWords(options.stopWordFile, stopWords, error)) {
            report(error);
            return 1;
        }
        builder.SetStopWords(stopWords);
    }

    std::vector<PageFile> pages;
    std::vector<std::string> warnings;
    if (!FindPages(datenDir, options.excludes, pages, warnings, error)) {
        report(error);
        return 1;
    }
    for (const std::string& w : warnings) report("warning: " + w);
    if (pages.size() > kMaxPages) {
        report("too many pages: " + std::to_string(pages.size()) + " under " + datenDir +
               ", the index holds at most " + std::to_string(kMaxPages) +
               "; nothing was written");
        return 1;
    }

    Progress bar(options.progress);
    bar.Stage("reading pages", pages.size());
    for (size_t k = 0; k < pages.size(); ++k) {
        const PageFile& page = pages[k];
        const auto file = ByteFile::Open(page.path);
        if (!file) {
            bar.Clear();
            report("cannot read " + page.path + ": " + std::strerror(errno) +
                   "; the old index is left as it was");
            return 1;
        }
        const PageText text = ExtractPageText(file->Bytes());
        // Without a title or heading the file name stands for the page.
        std::string stem = fs::path(page.path).stem().string();
        std::string fallback;
        if (IsValidUtf8(stem)) fallback = Utf8ToCp1252(stem);
        builder.AddPage(page.pathLine, text, fallback);
        bar.Update(k + 1);
    }

    std::error_code ec;
    fs::create_directories(programDir + "index", ec);
    fs::create_directories(datenDir + "/index", ec);
    bar.Stage("writing index", 0);
    const bool ok = builder.Write(IndexPaths::ForProgramDir(programDir), error,
                                  [&bar](size_t done, size_t total) { bar.Update(done, total); });
    bar.Clear();
    if (!ok) {
        report(error + "; the old index is left as it was");
        return 1;
    }
    return 0;
}

}  // namespace tarvik::index
