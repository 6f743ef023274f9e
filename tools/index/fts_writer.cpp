#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <utility>

#include "index_builder.h"
#include "key_order.h"
#include "on_threads.h"
#include "search/collation.h"

namespace tarvik::index {

namespace {

// Suffixes are spread over buckets by their first two ranks; a bucket is
// sorted and written by one thread, and equal suffixes share their bucket.
constexpr size_t kDigits = 1 << 16;
// Pieces of the file made apart and written in order: enough that the threads
// stay busy to the end and that the pieces waiting in memory stay small.
constexpr size_t kPieces = 64;
// Suffixes sorted in one pass at most, unless one piece has more.
constexpr size_t kPassSuffixes = 4 << 20;
// In KeyRef::extra beside the suffix's beginning: the prefix alone gives the
// text (at most eight bytes, each the first of its rank), so refs
// with this bit and equal prefixes have equal texts.
constexpr uint32_t kSettled = 1u << 31;

// Sorts refs of equal prefixes: the next eight ranks mostly decide.
template <typename TextOf>
void SortTies(KeyRef* refs, size_t n, const TextOf& textOf) {
    struct Tie {
        uint64_t next;  // ranks 8..15, as RankPrefix of the rest
        KeyRef ref;
    };
    std::vector<Tie> ties(n);
    for (size_t k = 0; k < n; ++k) {
        const std::string_view t = textOf(refs[k]);
        // A key that ended within its first eight ranks ties on all ranks.
        const bool ended = (refs[k].prefix & 0xFF) == 0;
        ties[k] = {ended || t.size() <= 8 ? 0 : RankPrefix(t.substr(8)), refs[k]};
    }
    std::sort(ties.begin(), ties.end(), [&](const Tie& x, const Tie& y) {
        if (x.next != y.next) return x.next < y.next;
        return CompareKeys(textOf(x.ref), textOf(y.ref)) < 0;
    });
    for (size_t k = 0; k < n; ++k) refs[k] = ties[k].ref;
}

// Sorts refs[0, n) of one bucket by CompareKeys of their texts: a radix sort
// on the rest of the prefixes, comparisons only among equal prefixes. Equal
// texts end up side by side in no particular order. Each sorted run is handed
// to done(begin, end, same) at once, while its texts are cached; same: all
// its texts are equal. fetchEntry and fetchText ask for a ref's key entry and,
// later, its text.
template <typename TextOf, typename FetchEntry, typename FetchText, typename Done>
void SortBucket(KeyRef* refs, size_t n, LargeVector<KeyRef>& scratch, const TextOf& textOf,
                const FetchEntry& fetchEntry, const FetchText& fetchText, const Done& done) {
    auto less = [&textOf](const KeyRef& a, const KeyRef& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return CompareKeys(textOf(a), textOf(b)) < 0;
    };
    if (n < 64) {
        std::sort(refs, refs + n, less);
        done(0, n, false);
        return;
    }
    if (scratch.size() < n) scratch.resize(n);
    KeyRef* from = refs;
    KeyRef* to = scratch.data();
    uint32_t count[256];
    for (int shift = 0; shift < 48; shift += 8) {
        std::fill(std::begin(count), std::end(count), 0);
        for (size_t k = 0; k < n; ++k) ++count[(from[k].prefix >> shift) & 0xFF];
        if (std::find(std::begin(count), std::end(count), n) != std::end(count)) continue;
        uint32_t sum = 0;
        for (uint32_t& c : count) sum += std::exchange(c, sum);
        for (size_t k = 0; k < n; ++k) to[count[(from[k].prefix >> shift) & 0xFF]++] = from[k];
        std::swap(from, to);
    }
    if (from != refs) std::copy(from, from + n, refs);
    // The texts lie all over memory: they are fetched a few refs ahead, their
    // entries further ahead. The writing after the sort finds them cached.
    constexpr size_t kAhead = 16;
    for (size_t k = 0; k < std::min(n, kAhead); ++k) fetchEntry(refs[k]);
    size_t fetched = 0;
    for (size_t begin = 0; begin < n;) {
        size_t end = begin + 1;
        while (end < n && refs[end].prefix == refs[begin].prefix) ++end;
        for (; fetched < std::min(n, end + kAhead); ++fetched) {
            if (fetched + kAhead < n) fetchEntry(refs[fetched + kAhead]);
            fetchText(refs[fetched]);
        }
        if (end - begin > 1 && std::all_of(refs + begin, refs + end, [](const KeyRef& r) {
                return (r.extra & kSettled) != 0;
            })) {
            done(begin, end, true);
        } else if (end - begin > 1) {
            // Mostly one common ending throughout: nothing to order.
            const std::string_view first = textOf(refs[begin]);
            bool allEqual = true;
            for (size_t k = begin + 1; k < end && allEqual; ++k)
                allEqual = textOf(refs[k]) == first;
            if (!allEqual) SortTies(refs + begin, end - begin, textOf);
            done(begin, end, allEqual);
        } else {
            done(begin, end, true);
        }
        begin = end;
    }
}

// The suffixes of the keys, counted and put in place by bucket. A suffix is a
// KeyRef: id its key, extra where in the key it begins (with kSettled when
// its prefix alone gives its text). The keys' texts and postings lie side by
// side in huge pages: the sorted suffixes reach them in random order, and the
// small pages of the key table would cost a TLB miss nearly every time.
class SuffixTable {
  public:
    struct KeyEntry {
        uint32_t text;  // in texts_
        uint32_t length;
        uint32_t first;  // in the postings
        uint32_t count;  // zero for keys without suffixes
    };

    SuffixTable(const Collation& rank, unsigned threads) : rank_(rank), threads_(threads) {
        std::array<bool, 256> seen{};
        for (int b = 0; b < 256; ++b) {
            const uint8_t r = rank[b];
            if (r != 0 && !seen[r]) decisive_[b] = seen[r] = true;
        }
    }

    // Copies the keys that have suffixes: longer than kMinSuffixBytes and
    // not only stop words in body text. False when their texts pass what the
    // fts file can hold.
    bool Gather(const StringTable& keyTexts, const LargeVector<uint32_t>& start,
                const uint32_t* postings) {
        postings_ = postings;
        const size_t keyCount = keyTexts.Size();
        auto hasSuffixes = [&](uint32_t key) {
            return start[key + 1] > start[key] && keyTexts.Get(key).size() > kMinSuffixBytes;
        };
        entries_.resize(keyCount);
        size_t bytes = 0;
        for (uint32_t key = 0; key < keyCount; ++key) {
            if (hasSuffixes(key)) bytes += keyTexts.Get(key).size();
        }
        if (bytes > UINT32_MAX) return false;
        texts_.resize(bytes);
        uint32_t at = 0;
        for (uint32_t key = 0; key < keyCount; ++key) {
            if (!hasSuffixes(key)) continue;
            const std::string_view k = keyTexts.Get(key);
            std::copy(k.begin(), k.end(), texts_.begin() + at);
            entries_[key] = {at, static_cast<uint32_t>(k.size()), start[key],
                             start[key + 1] - start[key]};
            at += static_cast<uint32_t>(k.size());
        }
        return true;
    }

    // Counts the suffixes of each bucket, each thread those of its keys:
    // buckets in order, and within a bucket the threads in order, so that the
    // layout is the same for any number of threads once the sort settles the rest.
    void Count() {
        place_.assign(threads_, std::vector<size_t>(kDigits, 0));
        OnThreads(threads_, [&](unsigned t) {
            std::vector<size_t>& count = place_[t];
            for (auto [key, to] = KeysOf(t); key < to; ++key) {
                if (entries_[key].count == 0) continue;
                const std::string_view k = TextOf({0, key, 0});
                for (size_t begin = 1; begin + kMinSuffixBytes <= k.size(); ++begin)
                    ++count[BucketOf(k, begin)];
            }
        });
        bucketStart_.assign(kDigits + 1, 0);
        size_t at = 0;
        for (size_t d = 0; d < kDigits; ++d) {
            bucketStart_[d] = at;
            for (unsigned t = 0; t < threads_; ++t) at += std::exchange(place_[t][d], at);
        }
        bucketStart_[kDigits] = at;
    }

    // Puts the suffixes of the buckets [firstDigit, endDigit) into suffixes,
    // from position base on: each thread those of its keys, where the count
    // left room.
    void Place(size_t firstDigit, size_t endDigit, size_t base, KeyRef* suffixes) {
        OnThreads(threads_, [&](unsigned t) {
            std::vector<size_t>& at = place_[t];
            for (auto [key, to] = KeysOf(t); key < to; ++key) {
                if (entries_[key].count == 0) continue;
                const std::string_view k = TextOf({0, key, 0});
                // Each suffix's prefix follows from the one before: one rank more.
                const bool plain = std::none_of(k.begin(), k.end(), [this](char c) {
                    return rank_[static_cast<unsigned char>(c)] == 0;
                });
                // Suffixes beginning here or later have only bytes that are the
                // first of their rank.
                size_t decisiveFrom = k.size();
                while (decisiveFrom > 0 &&
                       decisive_[static_cast<unsigned char>(k[decisiveFrom - 1])])
                    --decisiveFrom;
                uint64_t prefix = plain ? RankPrefix(k.substr(1)) : 0;
                for (size_t begin = 1; begin + kMinSuffixBytes <= k.size(); ++begin) {
                    const size_t digit = plain ? prefix >> 48 : BucketOf(k, begin);
                    if (digit >= firstDigit && digit < endDigit) {
                        if (!plain) prefix = RankPrefix(k.substr(begin));
                        const bool settled = begin >= decisiveFrom && k.size() - begin <= 8;
                        suffixes[at[digit]++ - base] = {
                            prefix, key, static_cast<uint32_t>(begin) | (settled ? kSettled : 0)};
                    }
                    if (plain) {
                        const size_t next = begin + 1 + 7;
                        prefix = prefix << 8 |
                                 (next < k.size() ? rank_[static_cast<unsigned char>(k[next])] : 0);
                    }
                }
            }
        });
    }

    std::string_view TextOf(const KeyRef& r) const {
        const KeyEntry& e = entries_[r.id];
        const uint32_t begin = r.extra & ~kSettled;
        return std::string_view(texts_.data() + e.text + begin, e.length - begin);
    }
    const KeyEntry& Entry(uint32_t key) const { return entries_[key]; }
    const uint32_t* PostingsOf(uint32_t key) const { return postings_ + entries_[key].first; }
    // Suffixes in the buckets before d.
    size_t BucketStart(size_t d) const { return bucketStart_[d]; }
    size_t Total() const { return bucketStart_[kDigits]; }

  private:
    // The bucket of the suffix of k from begin on: its first two ranks, as
    // RankPrefix has them.
    size_t BucketOf(std::string_view k, size_t begin) const {
        const uint8_t r0 = rank_[static_cast<unsigned char>(k[begin])];
        return r0 == 0 ? 0 : r0 << 8 | rank_[static_cast<unsigned char>(k[begin + 1])];
    }
    // The run of keys whose suffixes thread t makes.
    std::pair<uint32_t, uint32_t> KeysOf(unsigned t) const {
        const size_t keyCount = entries_.size();
        return std::pair(static_cast<uint32_t>(keyCount * t / threads_),
                         static_cast<uint32_t>(keyCount * (t + 1) / threads_));
    }

    const Collation& rank_;
    const unsigned threads_;
    std::array<bool, 256> decisive_{};  // the first byte of its rank, and not ending a key
    LargeVector<KeyEntry> entries_;
    LargeVector<char> texts_;
    const uint32_t* postings_ = nullptr;
    // Per thread and bucket: the count, then where its next suffix goes.
    std::vector<std::vector<size_t>> place_;
    std::vector<size_t> bucketStart_;
};

// A piece of the fts file: the lines of a run of whole buckets, made in memory.
struct Piece {
    OutFile lines;
    Directory directory;
    bool done = false;
};

// Appends the finished pieces to the file in their order, one thread at a
// time, and lends the memory of written pieces to the next: fresh memory for
// each would scatter the heap and grow the process.
class InOrderAppender {
  public:
    // suffixesUpTo[p]: the suffixes in pieces 0..p, for the progress.
    InOrderAppender(std::vector<Piece>& pieces, std::vector<size_t> suffixesUpTo, size_t total,
                    unsigned threads, OutFile& out, Directory& directory,
                    const ProgressFn& progress)
        : pieces_(pieces),
          suffixesUpTo_(std::move(suffixesUpTo)),
          total_(total),
          threads_(threads),
          out_(out),
          directory_(directory),
          progress_(progress) {}

    // Room of at least estimate bytes for the piece's lines: the smallest
    // spare memory that holds it (a smaller one would have to grow).
    void Lend(Piece& piece, size_t estimate) {
        std::unique_lock lock(mutex_);
        auto fits = spare_.end();
        for (auto s = spare_.begin(); s != spare_.end(); ++s) {
            if (s->capacity >= estimate && (fits == spare_.end() || s->capacity < fits->capacity))
                fits = s;
        }
        if (fits != spare_.end()) {
            piece.lines = OutFile(std::move(*fits));
            spare_.erase(fits);
        }
        lock.unlock();
        piece.lines.Reserve(estimate);
    }

    // Piece p is done: it goes out with the finished ones after it, unless
    // another thread is appending (that one takes it along).
    void Finished(size_t p) {
        std::unique_lock lock(mutex_);
        pieces_[p].done = true;
        AppendReady(lock);
    }

    // What a thread finished while another was appending.
    void AppendLeft() {
        std::unique_lock lock(mutex_);
        AppendReady(lock);
    }

  private:
    void AppendReady(std::unique_lock<std::mutex>& lock) {
        if (appending_) return;
        appending_ = true;
        while (next_ < pieces_.size() && pieces_[next_].done) {
            Piece& piece = pieces_[next_];
            lock.unlock();
            const uint64_t base = out_.Offset();
            for (int bucket = 0; bucket < kBucketCount; ++bucket) {
                if (piece.directory.first[bucket] != -1)
                    directory_.Note(bucket,
                                    base + static_cast<uint64_t>(piece.directory.first[bucket]));
            }
            directory_.tooLarge = directory_.tooLarge || piece.directory.tooLarge;
            out_.Write(piece.lines.Memory());
            OutMemory memory = piece.lines.TakeMemory();
            if (progress_) progress_(suffixesUpTo_[next_], total_);
            lock.lock();
            spare_.push_back(std::move(memory));
            // Pieces that waited for one slow one leave more than the next
            // need: the smallest go.
            if (spare_.size() > threads_ + 1) {
                spare_.erase(std::min_element(spare_.begin(), spare_.end(),
                                              [](const OutMemory& a, const OutMemory& b) {
                                                  return a.capacity < b.capacity;
                                              }));
            }
            ++next_;
        }
        appending_ = false;
    }

    std::vector<Piece>& pieces_;
    const std::vector<size_t> suffixesUpTo_;
    const size_t total_;
    const unsigned threads_;
    OutFile& out_;
    Directory& directory_;
    const ProgressFn& progress_;
    std::mutex mutex_;
    std::vector<OutMemory> spare_;
    size_t next_ = 0;         // the next piece to append
    bool appending_ = false;  // one thread appends at a time
};

// Sorts and writes the lines of pieces on one thread: one line (or more) per
// distinct suffix, with the documents of all words that end with it.
class PieceWriter {
  public:
    PieceWriter(const SuffixTable& table, size_t documentCount)
        : table_(table), documentCount_(documentCount), documentBits_(documentCount + 1, 0) {}

    // The bytes the lines of the piece's suffixes[begin, end) take, about
    // 6 a value.
    size_t Estimate(const KeyRef* suffixes, size_t begin, size_t end) const {
        size_t estimate = 0;
        for (size_t k = begin; k < end; ++k)
            estimate += table_.Entry(suffixes[k].id).count * 6 + 16;
        return estimate;
    }

    // The piece of the buckets [firstDigit, endDigit), whose suffixes are in
    // place in suffixes from position base on.
    void Write(Piece& piece, size_t firstDigit, size_t endDigit, size_t base, KeyRef* suffixes) {
        KeyLineWriter writer(piece.lines, piece.directory);
        auto textOf = [this](const KeyRef& r) { return table_.TextOf(r); };
        auto fetchEntry = [this](const KeyRef& r) { __builtin_prefetch(&table_.Entry(r.id)); };
        auto fetchText = [this](const KeyRef& r) { __builtin_prefetch(table_.TextOf(r).data()); };
        for (size_t d = firstDigit; d < endDigit; ++d) {
            const size_t bucket = table_.BucketStart(d) - base;
            const size_t end = table_.BucketStart(d + 1) - base;
            SortBucket(suffixes + bucket, end - bucket, scratch_, textOf, fetchEntry, fetchText,
                       [&](size_t from, size_t to, bool same) {
                           WriteLines(writer, suffixes, bucket + from, bucket + to, end, same);
                       });
        }
    }

  private:
    // The refs point all over the key table and the postings: fetch ahead,
    // within the bucket that ends at end.
    void Prefetch(const KeyRef* suffixes, size_t at, size_t end) const {
        if (at + 16 < end) {
            __builtin_prefetch(&table_.Entry(suffixes[at + 16].id));
        }
        if (at + 8 < end) {
            __builtin_prefetch(table_.TextOf(suffixes[at + 8]).data());
            __builtin_prefetch(table_.PostingsOf(suffixes[at + 8].id));
        }
    }

    // The lines of a run of sorted suffixes [from, to); same: all are equal.
    void WriteLines(KeyLineWriter& writer, const KeyRef* suffixes, size_t from, size_t to,
                    size_t end, bool same) {
        for (size_t first = from; first < to;) {
            Prefetch(suffixes, first, end);
            const std::string_view text = table_.TextOf(suffixes[first]);
            size_t last = first + 1;
            if (same) {
                for (; last < to; ++last) Prefetch(suffixes, last, end);
            }
            while (last < to && suffixes[last].prefix == suffixes[first].prefix &&
                   table_.TextOf(suffixes[last]) == text) {
                Prefetch(suffixes, last, end);
                ++last;
            }
            if (last - first == 1) {
                const uint32_t key = suffixes[first].id;
                writer.Write(text, table_.PostingsOf(key), table_.Entry(key).count);
            } else {
                Merge(suffixes + first, suffixes + last);
                writer.Write(text, merged_.data(), merged_.size());
            }
            first = last;
        }
    }

    // The postings of equal suffixes of several keys as one list: a
    // document's class bits joined, in document order.
    void Merge(const KeyRef* begin, const KeyRef* end) {
        touchedDocuments_.clear();
        for (const KeyRef* r = begin; r != end; ++r) {
            const uint32_t* postings = table_.PostingsOf(r->id);
            for (uint32_t p = 0; p < table_.Entry(r->id).count; ++p) {
                const uint32_t document = postings[p] >> 8;
                if (documentBits_[document] == 0) touchedDocuments_.push_back(document);
                documentBits_[document] |= static_cast<uint8_t>(postings[p]);
            }
        }
        merged_.clear();
        if (touchedDocuments_.size() * 16 > documentCount_) {
            for (uint32_t document = 1; document <= documentCount_; ++document) {
                if (documentBits_[document] == 0) continue;
                merged_.push_back(document << 8 | documentBits_[document]);
                documentBits_[document] = 0;
            }
        } else {
            std::sort(touchedDocuments_.begin(), touchedDocuments_.end());
            for (uint32_t document : touchedDocuments_) {
                merged_.push_back(document << 8 | documentBits_[document]);
                documentBits_[document] = 0;
            }
        }
    }

    const SuffixTable& table_;
    const size_t documentCount_;
    LargeVector<KeyRef> scratch_;
    std::vector<uint8_t> documentBits_;  // per document, while merging
    std::vector<uint32_t> touchedDocuments_, merged_;
};

}  // namespace

// fts holds every proper suffix of at least kMinSuffixBytes of every key, so
// that part-of-word search finds a word inside a longer one. Equal suffixes of
// different words make one line with the documents of all of them.
void IndexBuilder::WriteFts(const KeyPostings& keys, OutFile& out, Directory& directory,
                            const ProgressFn& progress) const {
    const unsigned threads = std::max(1u, threads_);
    SuffixTable table(CollationTable(), threads);
    if (!table.Gather(keys_, keys.start, keys.postings.data())) {
        directory.tooLarge = true;  // far beyond what the fts file can hold
        return;
    }
    table.Count();
    const size_t total = table.Total();

    // Pieces of whole buckets with about the same number of suffixes each.
    std::vector<size_t> pieceFirst{0};  // first bucket of each piece, then kDigits
    for (size_t d = 1; d < kDigits; ++d) {
        if (table.BucketStart(d) >= total * pieceFirst.size() / kPieces &&
            table.BucketStart(d) > table.BucketStart(pieceFirst.back()))
            pieceFirst.push_back(d);
    }
    pieceFirst.push_back(kDigits);
    const size_t pieceCount = pieceFirst.size() - 1;
    std::vector<size_t> suffixesUpTo;
    for (size_t p = 0; p < pieceCount; ++p)
        suffixesUpTo.push_back(table.BucketStart(pieceFirst[p + 1]));

    // The suffixes in passes of whole pieces, each placed while the memory
    // of the one before is still warm: all at once would take a table of
    // 16 bytes a suffix, several times the size of the files' lines in flight.
    const size_t passSuffixes = suffixesPerPass_ != 0 ? suffixesPerPass_ : kPassSuffixes;
    std::vector<size_t> passFirst{0};  // first piece of each pass, then pieceCount
    size_t largestPass = 0;
    for (size_t p = 1; p <= pieceCount; ++p) {
        // A pass ends before piece p when p would take it past the measure.
        const size_t passBegin = table.BucketStart(pieceFirst[passFirst.back()]);
        if (p == pieceCount || table.BucketStart(pieceFirst[p + 1]) - passBegin > passSuffixes) {
            largestPass = std::max(largestPass, table.BucketStart(pieceFirst[p]) - passBegin);
            passFirst.push_back(p);
        }
    }

    std::vector<Piece> pieces(pieceCount);
    InOrderAppender appender(pieces, std::move(suffixesUpTo), total, threads, out, directory,
                             progress);
    std::vector<PieceWriter> writers;
    writers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) writers.emplace_back(table, documents_.size());
    LargeVector<KeyRef> suffixes(largestPass);
    std::atomic<size_t> nextPiece{0};
    for (size_t pass = 0; pass + 1 < passFirst.size(); ++pass) {
        const size_t firstPiece = passFirst[pass], endPiece = passFirst[pass + 1];
        const size_t base = table.BucketStart(pieceFirst[firstPiece]);
        table.Place(pieceFirst[firstPiece], pieceFirst[endPiece], base, suffixes.data());
        nextPiece = firstPiece;
        OnThreads(threads, [&](unsigned t) {
            for (size_t p; (p = nextPiece.fetch_add(1)) < endPiece;) {
                const size_t begin = table.BucketStart(pieceFirst[p]) - base;
                const size_t end = table.BucketStart(pieceFirst[p + 1]) - base;
                appender.Lend(pieces[p], writers[t].Estimate(suffixes.data(), begin, end));
                writers[t].Write(pieces[p], pieceFirst[p], pieceFirst[p + 1], base,
                                 suffixes.data());
                appender.Finished(p);
            }
        });
    }
    appender.AppendLeft();
    if (progress) progress(total, total);
}

}  // namespace tarvik::index
