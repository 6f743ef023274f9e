#include "index_builder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "key_order.h"
#include "on_threads.h"
#include "search/collation.h"
#include "search/query_preparation.h"
#include "search/search_key.h"
#include "word_splitter.h"

namespace tarvik::index {

namespace {

// Class bits of the title and the headings.
constexpr uint8_t kTitleAndHeadingClasses = static_cast<uint8_t>(0xFF << kFirstHeadingClass);

std::string LowerCopy(std::string_view word) {
    std::string s(word);
    LowerTerm(s);
    return s;
}

// Counting sort of (group, value) pairs into per-group runs, stable. The
// pairs are split among the threads in order: each counts and places its
// part, behind the parts before it in every group.
void GroupBy(size_t groups, const GrowingArray<uint64_t>& pairs, LargeVector<uint32_t>& start,
             LargeVector<uint32_t>& values, unsigned threads) {
    // Small sets are not worth a thread.
    if (pairs.size() < (1u << 16)) threads = 1;
    const unsigned parts = std::max(1u, threads);
    auto partOf = [&](unsigned t) {
        return std::pair(pairs.size() * t / parts, pairs.size() * (t + 1) / parts);
    };
    std::vector<LargeVector<uint32_t>> fill(parts, LargeVector<uint32_t>(groups, 0));
    OnThreads(parts, [&](unsigned t) {
        const auto [from, to] = partOf(t);
        for (size_t k = from; k < to; ++k) ++fill[t][pairs[k] >> 32];
    });
    start.assign(groups + 1, 0);
    uint32_t at = 0;
    for (size_t g = 0; g < groups; ++g) {
        start[g] = at;
        for (unsigned t = 0; t < parts; ++t) at += std::exchange(fill[t][g], at);
    }
    start[groups] = at;
    values.resize(pairs.size());
    OnThreads(parts, [&](unsigned t) {
        const auto [from, to] = partOf(t);
        LargeVector<uint32_t>& place = fill[t];
        for (size_t k = from; k < to; ++k)
            values[place[pairs[k] >> 32]++] = static_cast<uint32_t>(pairs[k]);
    });
}

}  // namespace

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
        // The key of the lowered word: lowering it again would change nothing.
        std::string searchKey = lowered;
        MakeSearchKey(searchKey);
        const uint32_t key = keys_.Intern(searchKey, inserted);
        if (inserted) keyMask_.push_back(0);
        formKey_.push_back(key);
        formCount_.push_back(0);
        formStop_.push_back(!stopWords_.empty() && stopWords_.count(lowered) != 0);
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
    std::string joined;
    joined.reserve(text.size());
    joined.append(text, 0, start);
    AppendJoiningRegulationCodes(text.substr(start), joined);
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
    // its own per page, sized for about a word in 16 bytes of text, which
    // most pages stay under.
    size_t slotCount = 256;
    while (slotCount < text.size() / 8) slotCount *= 2;
    thread_local std::vector<uint32_t> slots;  // entry index + 1
    slots.assign(slotCount, 0);
    auto& entries = prepared.entries;
    entries.reserve(slotCount / 2);
    SplitWords(text, [&](std::string_view word, uint8_t cls) {
        const uint64_t h = StringTable::Hash(word);
        size_t mask = slots.size() - 1;
        size_t slot = h & mask;
        for (; slots[slot] != 0; slot = (slot + 1) & mask) {
            PreparedPage::Word& e = entries[slots[slot] - 1];
            if (e.hash == h &&
                std::string_view(prepared.words).substr(e.offset, e.length) == word) {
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
                size_t s = e.hash & mask;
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
    // Each lookup would wait for memory three times (the slot, the entry, the
    // bytes), so they are fetched in stages ahead of it: the slot, then the
    // entry of the id it holds, then that entry's bytes and counts.
    constexpr size_t kSlotAhead = 12, kEntryAhead = 8, kBytesAhead = 4;
    std::array<uint32_t, kSlotAhead> candidate;  // by word index % kSlotAhead
    candidate.fill(StringTable::NoId());
    const auto& entries = page.entries;
    const size_t n = entries.size();
    for (size_t k = 0; k < n; ++k) {
        if (k + kSlotAhead < n) forms_.Prefetch(entries[k + kSlotAhead].hash);
        if (k + kEntryAhead < n) {
            const uint32_t id = forms_.Candidate(entries[k + kEntryAhead].hash);
            candidate[(k + kEntryAhead) % kSlotAhead] = id;
            if (id != StringTable::NoId()) forms_.PrefetchEntry(id);
        }
        if (k + kBytesAhead < n) {
            const uint32_t id = candidate[(k + kBytesAhead) % kSlotAhead];
            if (id != StringTable::NoId()) {
                forms_.PrefetchBytes(id);
                __builtin_prefetch(&formKey_[id]);
                __builtin_prefetch(&formCount_[id]);
            }
        }
        const PreparedPage::Word& e = entries[k];
        AddWord(std::string_view(page.words).substr(e.offset, e.length), e.hash, e.classes,
                e.count);
    }
    // In any order: the grouping by key keeps the documents of a key in page order.
    for (uint32_t key : touched_) {
        postings_.push_back(static_cast<uint64_t>(key) << 32 | document << 8 | keyMask_[key]);
        keyMask_[key] = 0;
    }
    touched_.clear();
}

void IndexBuilder::WritePhon0(const KeyPostings& keys, OutFile& out, Directory& directory) const {
    KeyLineWriter writer(out, directory);
    for (uint32_t key : SortedIds(keys_.Size(), [this](uint32_t id) { return keys_.Get(id); })) {
        if (keys.Count(key) > 0) writer.Write(keys_.Get(key), keys.Of(key), keys.Count(key));
    }
}

// Each key under the form most often written, with its number of documents.
void IndexBuilder::WriteWords(const KeyPostings& keys, OutFile& out, Directory& directory) const {
    const size_t keyCount = keys_.Size();
    LargeVector<uint32_t> bestForm(keyCount, UINT32_MAX);
    for (uint32_t form = 0; form < forms_.Size(); ++form) {
        const uint32_t key = formKey_[form];
        const uint32_t best = bestForm[key];
        if (formCount_[form] == 0) continue;
        if (best == UINT32_MAX || formCount_[form] > formCount_[best] ||
            (formCount_[form] == formCount_[best] && forms_.Get(form) < forms_.Get(best)))
            bestForm[key] = form;
    }
    LargeVector<uint32_t> listed;  // keys with documents
    for (uint32_t key = 0; key < keyCount; ++key) {
        if (keys.Count(key) > 0 && bestForm[key] != UINT32_MAX) listed.push_back(key);
    }
    const auto order =
        SortedIds(listed.size(), [&](uint32_t i) { return forms_.Get(bestForm[listed[i]]); });
    std::string line;
    for (uint32_t i : order) {
        const uint32_t key = listed[i];
        const std::string_view word = forms_.Get(bestForm[key]);
        line.assign(word);
        line += '=';
        line += std::to_string(keys.Count(key));
        line += "\r\n";
        if (line.size() > kMaxWordLineBytes) continue;
        const auto first = FoldLetter(static_cast<unsigned char>(word[0]));
        const auto second = word.size() > 1 ? FoldLetter(static_cast<unsigned char>(word[1])) : 0;
        directory.Note(BucketNumber(first, second), out.Offset());
        out.Write(line);
    }
}

void IndexBuilder::WriteDocuments(OutFile& directory, OutFile& records) const {
    std::string offsets;
    std::string record;
    for (const Document& d : documents_) {
        AppendLe32(offsets, static_cast<uint32_t>(records.Offset()));
        record.assign(d.pathLine);
        record += "\r\n";
        record += d.titleLine;
        record += "\r\n";
        records.Write(record);
    }
    directory.Write(offsets);
}

bool IndexBuilder::Write(const IndexPaths& paths, std::string& error, const ProgressFn& progress) {
    if (threads_ == 0) threads_ = std::max(1u, std::thread::hardware_concurrency());
    IndexOutput files;
    if (const Status opened = files.Open(paths); !opened.Ok()) {
        error = opened.Message();
        return false;
    }
    KeyPostings keys;
    GroupBy(keys_.Size(), postings_, keys.start, keys.postings, threads_);
    // Their memory serves the tables of the writing.
    postings_ = {};
    forms_.EndInterning();
    keys_.EndInterning();

    // phon0 and words.dat on a second thread while this one does fts; they
    // share only data that no longer changes.
    Directory phon0Directory;
    Directory wordsDirectory;
    std::mutex ftsMutex;
    std::condition_variable ftsWritten;
    bool ftsDone = false;
    std::thread wholeWords([&] {
        WritePhon0(keys, files[IndexOutput::kPhon0Dat], phon0Directory);
        WriteWords(keys, files[IndexOutput::kWordsDat], wordsDirectory);
        // While fts is still being written: the Commit then waits for fts alone.
        files[IndexOutput::kPhon0Dat].SyncEarly();
        files[IndexOutput::kWordsDat].SyncEarly();
        // And for the last of the fts lines alone: the disk's wait grows with
        // what it has not yet made safe.
        std::unique_lock lock(ftsMutex);
        while (!ftsDone) {
            lock.unlock();
            files[IndexOutput::kFtsDat].SyncWritten();
            lock.lock();
            ftsWritten.wait_for(lock, std::chrono::milliseconds(20), [&] { return ftsDone; });
        }
    });
    Directory ftsDirectory;
    WriteFts(keys, files[IndexOutput::kFtsDat], ftsDirectory, progress);
    {
        std::lock_guard lock(ftsMutex);
        ftsDone = true;
    }
    ftsWritten.notify_one();
    wholeWords.join();
    WriteDocuments(files[IndexOutput::kDocumentIdx], files[IndexOutput::kDocumentDat]);

    for (const Directory* d : {&phon0Directory, &ftsDirectory, &wordsDirectory}) {
        if (d->tooLarge) {
            error = "the index is too large: a data file passes 2 GiB";
            return false;
        }
    }
    files[IndexOutput::kPhon0Idx].Write(phon0Directory.Bytes());
    files[IndexOutput::kFtsIdx].Write(ftsDirectory.Bytes());
    files[IndexOutput::kWordsIdx].Write(wordsDirectory.Bytes());
    if (const Status committed = files.Commit(); !committed.Ok()) {
        error = committed.Message();
        return false;
    }
    return true;
}

}  // namespace tarvik::index
