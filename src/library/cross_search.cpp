/*
 * Runs one query in each work and merges the works' word suggestions. Each work owns a slot with
 * its folder, recorded messages, search state and engine; Run lets threads take slots one by one,
 * and RunOne fills a slot's state and answer. State, Answer, Hits and HitCount read the slots
 * without a lock, so call them only after Run has returned. A work whose search fails, or whose
 * index IndexDamage rejects, keeps a problem text and an empty result table. Suggestions needs no
 * Run: it asks for each work's list by folder and passes the lists to MergeSuggestions.
 */
#include "library/cross_search.h"

#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/cp1252.h"
#include "platform/line_reader.h"
#include "search/collation.h"
#include "search/index_files.h"
#include "search/ranking.h"
#include "search/suggestions.h"
#include "searchui/search_action.h"

namespace tarvik {
namespace {

// The message boxes of one work's search, kept instead of shown.
class RecordingDialogs : public Dialogs {
  public:
    // Answers at once, since nobody sees the box: Ok where that is the only button, Yes to any
    // other set of buttons.
    Answer ShowMessage(const Message& message) override {
        messages.push_back(message);
        return message.buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    std::vector<Message> messages;
};

// The index file whose absence gave a search's code, relative to the program folder.
std::string MissingIndexFile(const std::string& programDir, int code) {
    const std::vector<const char*> candidates = FilesOfResultCode(code);
    // The first candidate that cannot be read is named. If all can be read, the first candidate
    // stands for the code; a code without files gives an empty name.
    for (const char* file : candidates)
        if (::access((programDir + file).c_str(), R_OK) != 0) return file;
    return candidates.empty() ? std::string{} : candidates.front();
}

// The size itself is no line start, so nothing in an empty file qualifies. In "ab\ncd" the offsets
// 0 and 3 pass, while 1 and 5 do not. The sign is tested before the cast, which would turn -1 into
// a huge number.
bool AtLineStart(std::string_view bytes, int64_t offset) {
    return offset >= 0 && static_cast<uint64_t>(offset) < bytes.size() &&
           (offset == 0 || bytes[static_cast<size_t>(offset) - 1] == '\n');
}

// The word of a suggestion line: up to its first tab.
std::string_view WordOf(std::string_view line) {
    return line.substr(0, line.find('\t'));
}

// Orders by collation rank, byte by byte; if one word begins the other, the shorter comes first.
// The result 0 means equal ranks and equal length, not equal bytes, so two spellings can count as
// one word.
int CompareWords(std::string_view a, std::string_view b) {
    const Collation& rank = CollationTable();
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const uint8_t ra = rank[static_cast<unsigned char>(a[i])];
        const uint8_t rb = rank[static_cast<unsigned char>(b[i])];
        if (ra != rb) return ra < rb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::optional<uint64_t> CountOf(std::string_view text) {
    // At most 15 digits keep the value far below the limit of 64 bits, so the multiplication
    // cannot overflow. Signs and blanks make the text no number.
    if (text.empty() || text.size() > 15) return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

}  // namespace

struct CrossSearch::Slot {
    explicit Slot(const std::string& folder)
        : programDir(folder), engine(dialogs, state, programDir) {}
    // Members are constructed in the order of their declaration: folder, dialogs and state must
    // stay above the engine, which is built from them.
    std::string programDir;
    RecordingDialogs dialogs;
    SearchState state;
    SearchEngine engine;
    WorkAnswer answer;
    uint64_t checkedGeneration = 0;  // of the files the damage below belongs to
    std::string damage;
};

CrossSearch::CrossSearch(std::vector<LibraryWork> works) : works_(std::move(works)) {
    for (const LibraryWork& work : works_)
        slots_.push_back(std::make_unique<Slot>(work.programDir));
}

// Defined here because destroying the slots needs the complete type Slot, which the header only
// declares.
CrossSearch::~CrossSearch() = default;

void CrossSearch::RunOne(Slot& slot, const std::string& fieldText, int wholeWords) {
    slot.dialogs.messages.clear();
    slot.state.wholeWords = wholeWords;
    // An old problem text would keep the work unanswered. The damage found earlier lies outside
    // the answer and survives this reset.
    slot.answer = {};
    SearchActionInput input;
    input.fieldText = fieldText;
    input.synonymFile = slot.programDir + kSynonymFile;
    const SearchActionResult result = RunSearchAction(input, slot.engine, slot.dialogs, {});
    slot.answer.code = result.code;
    // Taken over before the code is tested, so that a failed search keeps its messages too.
    slot.answer.messages = std::move(slot.dialogs.messages);
    slot.answer.corrections = result.corrections;
    if (result.code != kSearchOk) {
        slot.answer.problem = Cp1252ToUtf8(SearchErrorText(result.code));
        if (const std::string file = MissingIndexFile(slot.programDir, result.code); !file.empty())
            slot.answer.problem += ": " + file + " fehlt oder ist nicht lesbar";
        // Hits and HitCount look only at the result tables; emptying this one keeps the work out
        // of both.
        slot.state.results.clear();
        return;
    }
    const IndexFiles& files = slot.engine.Files();
    // The check walks every bucket and document offset, so it is repeated only when the files'
    // generation has changed. The text kept in the slot applies to later searches in the same
    // files.
    if (files.Generation() != slot.checkedGeneration) {
        slot.damage = IndexDamage(files);
        slot.checkedGeneration = files.Generation();
    }
    if (!slot.damage.empty()) {
        slot.answer.damaged = true;
        // The literal is split because the "d" would otherwise be read as another hex digit of the
        // escape before it.
        slot.answer.problem =
            "Der Suchindex ist besch\xC3\xA4"
            "digt: " +
            slot.damage;
        slot.state.results.clear();
    }
}

void CrossSearch::Run(const std::string& fieldText, int wholeWords, unsigned threads) {
    // No more workers than works, and 0 threads count as 1: 4 threads for 3 works give 3 workers.
    // An empty library gives 0 and ends in the loop below without doing anything.
    const size_t workers = std::min<size_t>(std::max(threads, 1u), slots_.size());
    if (workers <= 1) {
        for (auto& slot : slots_) RunOne(*slot, fieldText, wholeWords);
        return;
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        // fetch_add returns the old value, so no two threads get the same slot. With 3 works and 2
        // workers, 0 to 2 are handed out, and 3 and 4 end the workers.
        for (size_t k; (k = next.fetch_add(1)) < slots_.size();)
            RunOne(*slots_[k], fieldText, wholeWords);
    };
    std::vector<std::thread> helpers;
    // Counts from 1 because the calling thread is a worker itself.
    for (size_t t = 1; t < workers; ++t) helpers.emplace_back(work);
    work();
    // The helpers use this call's local variables and write the slots, so they must have ended
    // before it returns.
    for (std::thread& helper : helpers) helper.join();
}

const SearchState& CrossSearch::State(size_t k) const {
    return slots_[k]->state;
}

const WorkAnswer& CrossSearch::Answer(size_t k) const {
    return slots_[k]->answer;
}

std::vector<CrossHit> CrossSearch::Hits() const {
    std::vector<CrossHit> hits;
    hits.reserve(HitCount());
    for (size_t k = 0; k < slots_.size(); ++k)
        for (size_t j = 0; j < slots_[k]->state.results.size(); ++j) hits.push_back({k, j});
    return hits;
}

size_t CrossSearch::HitCount() const {
    size_t count = 0;
    for (const auto& slot : slots_) count += slot->state.results.size();
    return count;
}

std::vector<std::string> CrossSearch::Suggestions(std::string_view typedPrefix) const {
    std::vector<std::vector<std::string>> lists;
    for (const auto& slot : slots_) {
        // A recorder of its own leaves the messages of the last search alone; what is recorded
        // here is dropped.
        RecordingDialogs quiet;
        if (auto lines = RefreshSuggestions(quiet, typedPrefix, {}, slot->programDir))
            lists.push_back(std::move(*lines));
    }
    return MergeSuggestions(lists);
}

// Keeps one position per list, takes the smallest next word and moves every list past it. This
// relies on each list being in collation order; in an unsorted list a word could come out twice.
std::vector<std::string> MergeSuggestions(const std::vector<std::vector<std::string>>& lists) {
    std::vector<size_t> at(lists.size(), 0);
    std::vector<std::string> merged;
    while (merged.size() < kMaxSuggestions) {
        // The first word in the collation among the lists' next lines.
        std::optional<size_t> first;
        for (size_t k = 0; k < lists.size(); ++k) {
            if (at[k] == lists[k].size()) continue;
            // Strictly less: on a tie the earliest list stays first, and its spelling and further
            // fields are kept.
            if (!first ||
                CompareWords(WordOf(lists[k][at[k]]), WordOf(lists[*first][at[*first]])) < 0)
                first = k;
        }
        if (!first) break;
        const std::string line = lists[*first][at[*first]];
        const std::string_view word = WordOf(line);
        const size_t tab = line.find('\t');
        // For "Haus\t12\tx" the tab is at 4 and countEnd at 7, which gives the count "12" and
        // leaves "\tx" to be appended again below.
        const size_t countEnd = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        const std::string_view firstCount =
            tab == std::string::npos
                ? std::string_view{}
                : std::string_view(line).substr(tab + 1, countEnd == std::string::npos
                                                             ? std::string::npos
                                                             : countEnd - tab - 1);
        std::optional<uint64_t> sum = CountOf(firstCount);
        size_t lines = 0;
        for (size_t k = 0; k < lists.size(); ++k) {
            // A list may hold the word more than once (spellings the
            // collation ranks alike): all of them are the same word.
            while (at[k] < lists[k].size() && CompareWords(WordOf(lists[k][at[k]]), word) == 0) {
                // The first match is the chosen line itself, already in sum: a list before it with
                // an equal word would have been chosen instead.
                if (lines++ > 0) {
                    const std::string_view other = lists[k][at[k]];
                    const size_t otherTab = other.find('\t');
                    const auto count = otherTab == std::string::npos
                                           ? std::nullopt
                                           : CountOf(WordOf(other.substr(otherTab + 1)));
                    // A count that cannot be read adds nothing, but its line is still used up.
                    if (sum && count) *sum += *count;
                }
                ++at[k];
            }
        }
        // A word found once keeps its line byte for byte, as does one whose first count is no
        // number. Otherwise "Haus\t12" and "Haus\t5" become "Haus\t17".
        if (!sum || lines == 1) {
            merged.push_back(line);
        } else {
            std::string summed = std::string(word) + "\t" + std::to_string(*sum);
            if (countEnd != std::string::npos) summed += line.substr(countEnd);
            merged.push_back(std::move(summed));
        }
    }
    return merged;
}

std::string IndexDamage(const IndexFiles& files) {
    struct KeyFile {
        IndexFiles::File directory, data;
        const char *directoryName, *dataName;
    };
    static constexpr KeyFile kKeyFiles[] = {
        {IndexFiles::kPhon0Directory, IndexFiles::kPhon0Data, kPhon0Idx, kPhon0Dat},
        {IndexFiles::kFtsDirectory, IndexFiles::kFtsData, kFtsIdx, kFtsDat},
    };
    for (const KeyFile& key : kKeyFiles) {
        const ByteFile* directory = files.Bytes(key.directory);
        const ByteFile* data = files.Bytes(key.data);
        if (directory == nullptr || data == nullptr) continue;  // the search's own codes
        // The exact size also guarantees that each read in the loop below lies inside the file,
        // which is why its result is used untested.
        if (directory->Size() != kBucketCount * kBucketEntryBytes)
            return std::string(key.directoryName) + " ist " + std::to_string(directory->Size()) +
                   " Bytes gro\xC3\x9F statt " + std::to_string(kBucketCount * kBucketEntryBytes);
        for (int b = 0; b < kBucketCount; ++b) {
            const int32_t entry =
                *directory->ReadInt32(static_cast<uint64_t>(b) * kBucketEntryBytes);
            // The entry -1 points nowhere and is accepted; any other value must hit the start of a
            // line.
            if (entry != -1 && !AtLineStart(data->Bytes(), entry))
                return std::string(key.directoryName) + ": Fach " + std::to_string(b) +
                       " zeigt auf keinen Zeilenanfang von " + key.dataName;
        }
    }
    const std::vector<uint32_t>* offsets = files.DocumentOffsets();
    const ByteFile* documents = files.Bytes(IndexFiles::kDocuments);
    if (offsets != nullptr && documents != nullptr) {
        // A directory without documents counts as damage, not as a work without hits.
        if (files.DocumentCount() == 0)
            return std::string(kDocumentIdx) + " enth\xC3\xA4lt kein Dokument";
        for (size_t k = 0; k < files.DocumentCount(); ++k) {
            if (!AtLineStart(documents->Bytes(), (*offsets)[k]))
                return std::string(kDocumentIdx) + ": Dokument " + std::to_string(k + 1) +
                       " zeigt auf keinen Zeilenanfang von " + kDocumentDat;
        }
    }
    return {};
}

}  // namespace tarvik
