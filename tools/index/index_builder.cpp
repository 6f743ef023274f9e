#include "index_builder.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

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
constexpr size_t kPageQueue = 64;  // prepared pages waiting to be added
constexpr uint8_t kTitleAndHeadingClasses = 0xE0;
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

    // Until Open, an OutFile keeps what is written in memory.
    void Write(std::string_view bytes) {
        offset_ += bytes.size();
        if (fd_ >= 0 && bytes.size() >= kWriteBuffer) {
            Flush();
            WriteAll(bytes);
            return;
        }
        buffer_.append(bytes);
        if (fd_ >= 0 && buffer_.size() >= kWriteBuffer) Flush();
    }
    std::string_view Memory() const { return buffer_; }
    void Reserve(size_t bytes) { buffer_.reserve(bytes); }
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
        WriteAll(buffer_);
        buffer_.clear();
    }
    void WriteAll(std::string_view bytes) {
        size_t done = 0;
        while (done < bytes.size() && failure_.empty()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                failure_ = std::strerror(errno);
                break;
            }
            done += static_cast<size_t>(n);
        }
    }

    std::string finalPath_, tempPath_;
    int fd_ = -1;
    std::string buffer_;
    uint64_t offset_ = 0;
    std::string failure_;
};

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
    KeyLineWriter(OutFile& file, Directory& directory) : file_(file), directory_(directory) {
        line_.resize(kMaxKeyLineBytes + 16);
    }

    void Write(std::string_view key, const uint32_t* postings, size_t count) {
        const int bucket = BucketNumberOf(key);
        char* const line = line_.data();
        std::memcpy(line, key.data(), key.size());
        line[key.size()] = '=';
        const size_t head = key.size() + 1;
        size_t used = head;
        // A value has at most 8 hex digits; keep room for it, a comma and CR LF.
        constexpr size_t kRoom = 8 + 1 + 2;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t base = (postings[i] >> 8) * 8;
            for (uint32_t bits = postings[i] & 0xFF, cls = 0; bits != 0; bits >>= 1, ++cls) {
                if ((bits & 1) == 0) continue;
                if (used + kRoom > kMaxKeyLineBytes) {
                    Emit(bucket, used);
                    used = head;
                }
                if (used > head) line[used++] = ',';
                used += PutHex(line + used, base + cls);
            }
        }
        if (used > head) Emit(bucket, used);
    }

  private:
    static size_t PutHex(char* out, uint32_t v) {
        size_t n = 1;
        while (n < 8 && (v >> (4 * n)) != 0) ++n;
        for (size_t k = n; k > 0; --k, v >>= 4) out[k - 1] = "0123456789ABCDEF"[v & 15];
        return n;
    }
    void Emit(int bucket, size_t used) {
        directory_.Note(bucket, file_.Offset());
        line_[used] = '\r';
        line_[used + 1] = '\n';
        file_.Write(std::string_view(line_.data(), used + 2));
    }

    OutFile& file_;
    Directory& directory_;
    std::string line_;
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
    for (char c : name.substr(dot + 1))
        ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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
        for (size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(relative[i + k]) & 0x3F);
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

void IndexBuilder::AddWord(std::string_view word, uint64_t hash, uint8_t classes, uint32_t count) {
    bool inserted;
    const uint32_t form = forms_.Intern(word, hash, inserted);
    if (inserted) {
        const std::string lowered = LowerCopy(word);
        const uint32_t key = keys_.Intern(SearchKeyOf(lowered), inserted);
        if (inserted) keyMask_.push_back(0);
        formKey_.push_back(key);
        formCount_.push_back(0);
        formStop_.push_back(stopWords_.count(lowered) != 0);
    }
    // Stop words count only in titles and headings (classes 5 to 7).
    if (formStop_[form]) classes &= kTitleAndHeadingClasses;
    if (classes == 0) return;
    formCount_[form] += count;
    const uint32_t key = formKey_[form];
    if (keyMask_[key] == 0) touched_.push_back(key);
    keyMask_[key] |= classes;
}

// The page text with its regulation codes joined as a query's are. The
// joining rules look only forward from a "§", "V" or "B", so the text before
// the first place where one could apply is left as it is.
std::string JoinRegulationCodes(std::string_view text) {
    size_t start = 0;
    for (; start + 1 < text.size(); ++start) {
        const auto b = static_cast<unsigned char>(text[start]);
        const auto next = static_cast<unsigned char>(text[start + 1]) | 0x20;
        if (b == 0xA7 || (((b | 0x20) == 'v' || (b | 0x20) == 'b') && (next == 'b' || next == 'g')))
            break;
    }
    if (start + 1 >= text.size()) return std::string(text);
    std::string rest(text.substr(start));
    NormalizeRegulationCodes(rest);
    std::string joined(text.substr(0, start));
    joined += rest;
    return joined;
}

PreparedPage PreparePage(std::string pathLine, const PageText& page,
                         std::string_view fallbackTitle) {
    PreparedPage prepared;
    prepared.pathLine = std::move(pathLine);
    prepared.titleLine = IndexBuilder::TitleLine(page, fallbackTitle);
    std::string text = JoinRegulationCodes(page.text);
    prepared.words.reserve(text.size() / 2);
    // Each distinct word once, with its classes and count: a small table of
    // its own per page.
    std::vector<uint32_t> slots(256, 0);  // entry index + 1
    auto& entries = prepared.entries;
    SplitWords(text, [&](std::string_view word, uint8_t cls) {
        const uint64_t h = StringTable::Hash(word);
        size_t mask = slots.size() - 1;
        size_t slot = h & mask;
        for (; slots[slot] != 0; slot = (slot + 1) & mask) {
            PreparedPage::Word& e = entries[slots[slot] - 1];
            if (std::string_view(prepared.words).substr(e.offset, e.length) == word) {
                e.classes |= static_cast<uint8_t>(1u << cls);
                ++e.count;
                return;
            }
        }
        entries.push_back({h, static_cast<uint32_t>(prepared.words.size()),
                           static_cast<uint16_t>(word.size()), static_cast<uint8_t>(1u << cls), 1});
        prepared.words.append(word);
        slots[slot] = static_cast<uint32_t>(entries.size());
        if (entries.size() * 2 > slots.size()) {
            slots.assign(slots.size() * 2, 0);
            mask = slots.size() - 1;
            for (uint32_t k = 0; k < entries.size(); ++k) {
                const auto& e = entries[k];
                size_t s =
                    StringTable::Hash(std::string_view(prepared.words).substr(e.offset, e.length)) &
                    mask;
                while (slots[s] != 0) s = (s + 1) & mask;
                slots[s] = k + 1;
            }
        }
    });
    return prepared;
}

void IndexBuilder::AddPage(std::string pathLine, const PageText& page,
                           std::string_view fallbackTitle) {
    AddPage(PreparePage(std::move(pathLine), page, fallbackTitle));
}

void IndexBuilder::AddPage(PreparedPage page) {
    documents_.push_back({std::move(page.pathLine), std::move(page.titleLine)});
    const auto document = static_cast<uint64_t>(documents_.size());
    // The table's slots are fetched a few words ahead: the lookups of the
    // rarer words would otherwise each wait for memory.
    constexpr size_t kAhead = 8;
    const auto& entries = page.entries;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (k + kAhead < entries.size()) forms_.Prefetch(entries[k + kAhead].hash);
        const PreparedPage::Word& e = entries[k];
        AddWord(std::string_view(page.words).substr(e.offset, e.length), e.hash, e.classes,
                e.count);
    }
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
    const std::vector<const std::string*> targets = {
        &paths.wordsIdx, &paths.wordsDat, &paths.phon0Idx,    &paths.phon0Dat,
        &paths.ftsIdx,   &paths.ftsDat,   &paths.documentIdx, &paths.documentDat};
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

    // fts: every proper suffix of at least three bytes of every key, sorted,
    // so that equal suffixes of different words stand together.
    const Collation& rank = CollationTable();
    std::vector<KeyRef> suffixes;
    {
        size_t total = 0;
        for (uint32_t key = 0; key < keyCount; ++key) {
            const size_t n = keys_.Get(key).size();
            if (n > kMinSuffixBytes) total += n - kMinSuffixBytes;
        }
        suffixes.reserve(total);
    }
    for (uint32_t key = 0; key < keyCount; ++key) {
        if (keyStart[key] == keyStart[key + 1]) continue;  // only stop words in body text
        const std::string_view k = keys_.Get(key);
        if (k.size() <= kMinSuffixBytes) continue;
        // Each suffix's prefix follows from the one before: one rank more.
        const bool plain = std::none_of(k.begin(), k.end(), [&rank](char c) {
            return rank[static_cast<unsigned char>(c)] == 0;
        });
        uint64_t prefix = RankPrefix(k.substr(1));
        for (size_t begin = 1; begin + kMinSuffixBytes <= k.size(); ++begin) {
            if (!plain) prefix = RankPrefix(k.substr(begin));
            suffixes.push_back({prefix, key, static_cast<uint32_t>(begin)});
            if (plain) {
                const size_t next = begin + 1 + 7;
                prefix =
                    prefix << 8 | (next < k.size() ? rank[static_cast<unsigned char>(k[next])] : 0);
            }
        }
    }
    auto suffixText = [this](const KeyRef& r) { return keys_.Get(r.id).substr(r.extra); };
    const size_t totalSteps = suffixes.size();
    size_t step = 0;
    auto advance = [&](size_t by) {
        step += by;
        if (progress && (step & 0x3FFF) < by) progress(step, totalSteps);
    };

    // phon0 and words.dat on a second thread while this one does fts; they
    // share only data that no longer changes.
    Directory phon0Directory;
    Directory wordsDirectory;
    std::thread wholeWords([&] {
        // phon0: whole words.
        {
            KeyLineWriter writer(phon0Dat, phon0Directory);
            for (uint32_t key : SortedIds(keyCount, keyOf)) {
                const uint32_t count = keyStart[key + 1] - keyStart[key];
                if (count > 0) writer.Write(keys_.Get(key), &keyPostings[keyStart[key]], count);
            }
        }

        // words.dat: each key under the form most often written, with its number
        // of documents.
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
                if (keyStart[key + 1] > keyStart[key] && bestForm[key] != UINT32_MAX)
                    listed.push_back(key);
            }
            const auto order = SortedIds(
                listed.size(), [&](uint32_t i) { return forms_.Get(bestForm[listed[i]]); });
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
                const auto second =
                    word.size() > 1 ? FoldLetter(static_cast<unsigned char>(word[1])) : 0;
                wordsDirectory.Note(BucketNumber(first, second), wordsDat.Offset());
                wordsDat.Write(line);
            }
        }
    });
    Directory ftsDirectory;
    {
        SortKeyRefs(suffixes, suffixText);
        // Writes the lines of suffixes[begin, end): one line (or more) per
        // distinct suffix with the documents of all words that end with it.
        auto writeRange = [&](size_t begin, size_t end, OutFile& out, Directory& directory,
                              bool reportProgress) {
            std::vector<uint8_t> documentBits(documentCount + 1, 0);
            std::vector<uint32_t> touchedDocuments, merged;
            KeyLineWriter writer(out, directory);
            // The refs point all over the key table and the postings: fetch ahead.
            auto prefetch = [&](size_t at) {
                if (at + 16 < end) {
                    keys_.PrefetchEntry(suffixes[at + 16].id);
                    __builtin_prefetch(&keyStart[suffixes[at + 16].id]);
                }
                if (at + 8 < end) {
                    keys_.PrefetchBytes(suffixes[at + 8].id);
                    __builtin_prefetch(&keyPostings[keyStart[suffixes[at + 8].id]]);
                }
            };
            for (size_t first = begin; first < end;) {
                prefetch(first);
                const std::string_view text = suffixText(suffixes[first]);
                size_t last = first + 1;
                while (last < end && suffixes[last].prefix == suffixes[first].prefix &&
                       suffixText(suffixes[last]) == text) {
                    prefetch(last);
                    ++last;
                }
                if (last - first == 1) {
                    const uint32_t key = suffixes[first].id;
                    writer.Write(text, &keyPostings[keyStart[key]],
                                 keyStart[key + 1] - keyStart[key]);
                } else {
                    touchedDocuments.clear();
                    for (size_t k = first; k < last; ++k) {
                        const uint32_t key = suffixes[k].id;
                        for (uint32_t p = keyStart[key]; p < keyStart[key + 1]; ++p) {
                            const uint32_t document = keyPostings[p] >> 8;
                            if (documentBits[document] == 0) touchedDocuments.push_back(document);
                            documentBits[document] |= static_cast<uint8_t>(keyPostings[p]);
                        }
                    }
                    merged.clear();
                    if (touchedDocuments.size() * 16 > documentCount) {
                        for (uint32_t document = 1; document <= documentCount; ++document) {
                            if (documentBits[document] == 0) continue;
                            merged.push_back(document << 8 | documentBits[document]);
                            documentBits[document] = 0;
                        }
                    } else {
                        std::sort(touchedDocuments.begin(), touchedDocuments.end());
                        for (uint32_t document : touchedDocuments) {
                            merged.push_back(document << 8 | documentBits[document]);
                            documentBits[document] = 0;
                        }
                    }
                    writer.Write(text, merged.data(), merged.size());
                }
                if (reportProgress) advance(2 * (last - first));
                first = last;
            }
        };
        // The second half goes to memory on another thread and is appended;
        // the half boundary never splits the lines of one suffix.
        size_t half = suffixes.size() / 2;
        while (half > 0 && half < suffixes.size() &&
               suffixText(suffixes[half]) == suffixText(suffixes[half - 1]))
            ++half;
        OutFile secondHalf;
        {
            // Room for its lines up front: about 6 bytes a value.
            size_t estimate = 0;
            for (size_t k = half; k < suffixes.size(); ++k) {
                const uint32_t key = suffixes[k].id;
                estimate += (keyStart[key + 1] - keyStart[key]) * 6 + 16;
            }
            secondHalf.Reserve(estimate);
        }
        Directory secondDirectory;
        std::thread second(
            [&] { writeRange(half, suffixes.size(), secondHalf, secondDirectory, false); });
        writeRange(0, half, ftsDat, ftsDirectory, true);
        second.join();
        const uint64_t base = ftsDat.Offset();
        for (int bucket = 0; bucket < kBucketCount; ++bucket) {
            if (secondDirectory.first[bucket] != -1)
                ftsDirectory.Note(bucket,
                                  base + static_cast<uint64_t>(secondDirectory.first[bucket]));
        }
        ftsDirectory.tooLarge = ftsDirectory.tooLarge || secondDirectory.tooLarge;
        ftsDat.Write(secondHalf.Memory());
    }
    wholeWords.join();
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

bool ReadPageFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int saved = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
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
               ", the index holds at most " + std::to_string(kMaxPages) + "; nothing was written");
        return 1;
    }

    Progress bar(options.progress);
    bar.Stage("reading pages", pages.size());
    // One thread reads and cuts the pages, this one adds them: a small queue
    // between them keeps both busy.
    struct Slot {
        PreparedPage page;
        std::string failure;  // the page could not be read
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Slot> queue;
    bool stop = false;
    std::thread reader([&] {
        std::string bytes;
        for (const PageFile& page : pages) {
            Slot slot;
            if (!ReadPageFile(page.path, bytes)) {
                slot.failure = "cannot read " + page.path + ": " + std::strerror(errno);
            } else {
                // Without a title or heading the file name stands for the page.
                const std::string stem = fs::path(page.path).stem().string();
                const std::string fallback = IsValidUtf8(stem) ? Utf8ToCp1252(stem) : std::string();
                slot.page = PreparePage(page.pathLine, ExtractPageText(bytes), fallback);
            }
            const bool failed = !slot.failure.empty();
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return queue.size() < kPageQueue || stop; });
            if (stop) return;
            queue.push_back(std::move(slot));
            changed.notify_all();
            if (failed) return;
        }
    });
    std::string failure;
    for (size_t k = 0; k < pages.size(); ++k) {
        Slot slot;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !queue.empty(); });
            slot = std::move(queue.front());
            queue.pop_front();
            changed.notify_all();
        }
        if (!slot.failure.empty()) {
            failure = slot.failure;
            break;
        }
        builder.AddPage(std::move(slot.page));
        bar.Update(k + 1);
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
        changed.notify_all();
    }
    reader.join();
    if (!failure.empty()) {
        bar.Clear();
        report(failure + "; the old index is left as it was");
        return 1;
    }

    std::error_code ec;
    fs::create_directories(programDir + "index", ec);
    fs::create_directories(datenDir + "/index", ec);
    bar.Stage("writing index", 0, false);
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
