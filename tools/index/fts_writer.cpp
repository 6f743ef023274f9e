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

}  // namespace

// fts holds every proper suffix of at least kMinSuffixBytes of every key, so
// that part-of-word search finds a word inside a longer one. Equal suffixes of
// different words make one line with the documents of all of them.
void IndexBuilder::WriteFts(const KeyPostings& keys, OutFile& out, Directory& directory,
                            const ProgressFn& progress) const {
    const size_t keyCount = keys_.Size();
    const size_t documentCount = documents_.size();
    const Collation& rank = CollationTable();
    const unsigned threads = std::max(1u, threads_);

    auto hasSuffixes = [&](uint32_t key) {
        // Not a key of only stop words in body text.
        return keys.Count(key) > 0 && keys_.Get(key).size() > kMinSuffixBytes;
    };
    // The texts and postings of the keys with suffixes side by side in huge
    // pages: the sorted suffixes reach them in random order, and the small
    // pages of the key table would cost a TLB miss nearly every time.
    struct KeyEntry {
        uint32_t text;  // in texts
        uint32_t length;
        uint32_t first;  // in keys.postings
        uint32_t count;
    };
    LargeVector<KeyEntry> entries(keyCount);  // zero for keys without suffixes
    LargeVector<char> texts;
    {
        size_t bytes = 0;
        for (uint32_t key = 0; key < keyCount; ++key) {
            if (hasSuffixes(key)) bytes += keys_.Get(key).size();
        }
        // Far beyond what the fts file can hold.
        if (bytes > UINT32_MAX) {
            directory.tooLarge = true;
            return;
        }
        texts.resize(bytes);
        uint32_t at = 0;
        for (uint32_t key = 0; key < keyCount; ++key) {
            if (!hasSuffixes(key)) continue;
            const std::string_view k = keys_.Get(key);
            std::copy(k.begin(), k.end(), texts.begin() + at);
            entries[key] = {at, static_cast<uint32_t>(k.size()), keys.start[key],
                            static_cast<uint32_t>(keys.Count(key))};
            at += static_cast<uint32_t>(k.size());
        }
    }
    auto suffixText = [&](const KeyRef& r) {
        const KeyEntry& e = entries[r.id];
        const uint32_t begin = r.extra & ~kSettled;
        return std::string_view(texts.data() + e.text + begin, e.length - begin);
    };
    auto postingsOf = [&](uint32_t key) { return keys.postings.data() + entries[key].first; };

    // Each thread makes the suffixes of a run of keys: counted by bucket
    // first, then put in place.
    auto keysOf = [&](unsigned t) {
        return std::pair(static_cast<uint32_t>(keyCount * t / threads),
                         static_cast<uint32_t>(keyCount * (t + 1) / threads));
    };
    // The bucket of the suffix of k from begin on: its first two ranks, as
    // RankPrefix has them.
    auto digitAt = [&rank](std::string_view k, size_t begin) -> size_t {
        const uint8_t r0 = rank[static_cast<unsigned char>(k[begin])];
        return r0 == 0 ? 0 : r0 << 8 | rank[static_cast<unsigned char>(k[begin + 1])];
    };
    std::vector<std::vector<size_t>> place(threads, std::vector<size_t>(kDigits, 0));
    OnThreads(threads, [&](unsigned t) {
        std::vector<size_t>& count = place[t];
        for (auto [key, to] = keysOf(t); key < to; ++key) {
            if (entries[key].count == 0) continue;
            const std::string_view k = suffixText({0, key, 0});
            for (size_t begin = 1; begin + kMinSuffixBytes <= k.size(); ++begin)
                ++count[digitAt(k, begin)];
        }
    });
    // Buckets in order, and within a bucket the threads in order: the layout
    // is the same for any number of threads as long as the sort settles the rest.
    std::vector<size_t> bucketStart(kDigits + 1, 0);
    {
        size_t at = 0;
        for (size_t d = 0; d < kDigits; ++d) {
            bucketStart[d] = at;
            for (unsigned t = 0; t < threads; ++t) at += std::exchange(place[t][d], at);
        }
        bucketStart[kDigits] = at;
    }
    const size_t total = bucketStart[kDigits];
    std::array<bool, 256> decisive{};  // the first byte of its rank, and not ending a key
    {
        std::array<bool, 256> seen{};
        for (int b = 0; b < 256; ++b) {
            const uint8_t r = rank[b];
            if (r != 0 && !seen[r]) decisive[b] = seen[r] = true;
        }
    }
    // The suffixes of the buckets [firstDigit, endDigit), from position base
    // on: each thread puts those of its keys where the count left room.
    LargeVector<KeyRef> suffixes;
    auto placeSuffixes = [&](size_t firstDigit, size_t endDigit, size_t base) {
        OnThreads(threads, [&](unsigned t) {
            std::vector<size_t>& at = place[t];
            for (auto [key, to] = keysOf(t); key < to; ++key) {
                if (entries[key].count == 0) continue;
                const std::string_view k = suffixText({0, key, 0});
                // Each suffix's prefix follows from the one before: one rank more.
                const bool plain = std::none_of(k.begin(), k.end(), [&rank](char c) {
                    return rank[static_cast<unsigned char>(c)] == 0;
                });
                // Suffixes beginning here or later have only bytes that are the
                // first of their rank.
                size_t decisiveFrom = k.size();
                while (decisiveFrom > 0 &&
                       decisive[static_cast<unsigned char>(k[decisiveFrom - 1])])
                    --decisiveFrom;
                uint64_t prefix = plain ? RankPrefix(k.substr(1)) : 0;
                for (size_t begin = 1; begin + kMinSuffixBytes <= k.size(); ++begin) {
                    const size_t digit = plain ? prefix >> 48 : digitAt(k, begin);
                    if (digit >= firstDigit && digit < endDigit) {
                        if (!plain) prefix = RankPrefix(k.substr(begin));
                        const bool settled = begin >= decisiveFrom && k.size() - begin <= 8;
                        suffixes[at[digit]++ - base] = {
                            prefix, key, static_cast<uint32_t>(begin) | (settled ? kSettled : 0)};
                    }
                    if (plain) {
                        const size_t next = begin + 1 + 7;
                        prefix = prefix << 8 |
                                 (next < k.size() ? rank[static_cast<unsigned char>(k[next])] : 0);
                    }
                }
            }
        });
    };

    // Pieces of whole buckets with about the same number of suffixes each.
    std::vector<size_t> pieceFirst{0};  // first bucket of each piece, then kDigits
    for (size_t d = 1; d < kDigits; ++d) {
        if (bucketStart[d] >= total * pieceFirst.size() / kPieces &&
            bucketStart[d] > bucketStart[pieceFirst.back()])
            pieceFirst.push_back(d);
    }
    pieceFirst.push_back(kDigits);
    const size_t pieceCount = pieceFirst.size() - 1;

    struct Piece {
        OutFile lines;  // in memory
        Directory directory;
        bool done = false;
    };
    std::vector<Piece> pieces(pieceCount);
    std::atomic<size_t> nextPiece{0};
    std::mutex mutex;
    // Memory of written pieces, for the next: fresh memory for each would
    // scatter the heap and grow the process.
    std::vector<OutMemory> spare;
    size_t nextToWrite = 0;
    bool writing = false;  // one thread appends finished pieces at a time

    // Sorts and writes the lines of one piece: one line (or more) per distinct
    // suffix with the documents of all words that end with it.
    // The suffixes of the piece's buckets are in place, from position base on.
    auto writePiece = [&](Piece& piece, size_t firstDigit, size_t endDigit, size_t base,
                          LargeVector<KeyRef>& scratch, std::vector<uint8_t>& documentBits) {
        {
            const size_t begin = bucketStart[firstDigit] - base;
            const size_t pieceEnd = bucketStart[endDigit] - base;
            // Room for its lines up front: about 6 bytes a value.
            size_t estimate = 0;
            for (size_t k = begin; k < pieceEnd; ++k)
                estimate += entries[suffixes[k].id].count * 6 + 16;
            std::unique_lock lock(mutex);
            // The smallest that holds it: a smaller one would have to grow.
            auto fits = spare.end();
            for (auto s = spare.begin(); s != spare.end(); ++s) {
                if (s->capacity >= estimate &&
                    (fits == spare.end() || s->capacity < fits->capacity))
                    fits = s;
            }
            if (fits != spare.end()) {
                piece.lines = OutFile(std::move(*fits));
                spare.erase(fits);
            }
            lock.unlock();
            piece.lines.Reserve(estimate);
        }
        std::vector<uint32_t> touchedDocuments, merged;
        KeyLineWriter writer(piece.lines, piece.directory);
        auto fetchEntry = [&](const KeyRef& r) { __builtin_prefetch(&entries[r.id]); };
        auto fetchText = [&](const KeyRef& r) { __builtin_prefetch(suffixText(r).data()); };
        // The refs point all over the key table and the postings: fetch ahead.
        size_t end = 0;
        auto prefetch = [&](size_t at) {
            if (at + 16 < end) {
                __builtin_prefetch(&entries[suffixes[at + 16].id]);
            }
            if (at + 8 < end) {
                __builtin_prefetch(suffixText(suffixes[at + 8]).data());
                __builtin_prefetch(postingsOf(suffixes[at + 8].id));
            }
        };
        // The lines of a run of sorted suffixes [from, to); same: all are equal.
        auto writeLines = [&](size_t from, size_t to, bool same) {
            for (size_t first = from; first < to;) {
                prefetch(first);
                const std::string_view text = suffixText(suffixes[first]);
                size_t last = first + 1;
                if (same) {
                    for (; last < to; ++last) prefetch(last);
                }
                while (last < to && suffixes[last].prefix == suffixes[first].prefix &&
                       suffixText(suffixes[last]) == text) {
                    prefetch(last);
                    ++last;
                }
                if (last - first == 1) {
                    const uint32_t key = suffixes[first].id;
                    writer.Write(text, postingsOf(key), entries[key].count);
                } else {
                    touchedDocuments.clear();
                    for (size_t k = first; k < last; ++k) {
                        const uint32_t key = suffixes[k].id;
                        const uint32_t* postings = postingsOf(key);
                        for (uint32_t p = 0; p < entries[key].count; ++p) {
                            const uint32_t document = postings[p] >> 8;
                            if (documentBits[document] == 0) touchedDocuments.push_back(document);
                            documentBits[document] |= static_cast<uint8_t>(postings[p]);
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
                first = last;
            }
        };
        for (size_t d = firstDigit; d < endDigit; ++d) {
            const size_t bucket = bucketStart[d] - base;
            end = bucketStart[d + 1] - base;
            SortBucket(suffixes.data() + bucket, end - bucket, scratch, suffixText, fetchEntry,
                       fetchText, [&](size_t from, size_t to, bool same) {
                           writeLines(bucket + from, bucket + to, same);
                       });
        }
    };
    // Appends the finished pieces that are next in order.
    auto writeFinished = [&](std::unique_lock<std::mutex>& lock) {
        if (writing) return;
        writing = true;
        while (nextToWrite < pieceCount && pieces[nextToWrite].done) {
            Piece& piece = pieces[nextToWrite];
            lock.unlock();
            const uint64_t base = out.Offset();
            for (int bucket = 0; bucket < kBucketCount; ++bucket) {
                if (piece.directory.first[bucket] != -1)
                    directory.Note(bucket,
                                   base + static_cast<uint64_t>(piece.directory.first[bucket]));
            }
            directory.tooLarge = directory.tooLarge || piece.directory.tooLarge;
            out.Write(piece.lines.Memory());
            OutMemory memory = piece.lines.TakeMemory();
            const size_t written = bucketStart[pieceFirst[nextToWrite + 1]];
            if (progress) progress(written, total);
            lock.lock();
            spare.push_back(std::move(memory));
            // Pieces that waited for one slow one leave more than the next
            // need: the smallest go.
            if (spare.size() > threads + 1) {
                spare.erase(std::min_element(spare.begin(), spare.end(),
                                             [](const OutMemory& a, const OutMemory& b) {
                                                 return a.capacity < b.capacity;
                                             }));
            }
            ++nextToWrite;
        }
        writing = false;
    };
    // The suffixes in passes of whole pieces, each placed while the memory
    // of the one before is still warm: all at once would take a table of
    // 16 bytes a suffix, several times the size of the files' lines in flight.
    const size_t passSuffixes = suffixesPerPass_ != 0 ? suffixesPerPass_ : kPassSuffixes;
    std::vector<size_t> passFirst{0};  // first piece of each pass, then pieceCount
    size_t largestPass = 0;
    for (size_t p = 1; p <= pieceCount; ++p) {
        // A pass ends before piece p when p would take it past the measure.
        const size_t passBegin = bucketStart[pieceFirst[passFirst.back()]];
        if (p == pieceCount || bucketStart[pieceFirst[p + 1]] - passBegin > passSuffixes) {
            largestPass = std::max(largestPass, bucketStart[pieceFirst[p]] - passBegin);
            passFirst.push_back(p);
        }
    }
    suffixes.resize(largestPass);
    std::vector<LargeVector<KeyRef>> scratch(threads);
    std::vector<std::vector<uint8_t>> documentBits(threads,
                                                   std::vector<uint8_t>(documentCount + 1, 0));
    for (size_t pass = 0; pass + 1 < passFirst.size(); ++pass) {
        const size_t firstPiece = passFirst[pass], endPiece = passFirst[pass + 1];
        const size_t base = bucketStart[pieceFirst[firstPiece]];
        placeSuffixes(pieceFirst[firstPiece], pieceFirst[endPiece], base);
        nextPiece = firstPiece;
        OnThreads(threads, [&](unsigned t) {
            for (size_t p; (p = nextPiece.fetch_add(1)) < endPiece;) {
                writePiece(pieces[p], pieceFirst[p], pieceFirst[p + 1], base, scratch[t],
                           documentBits[t]);
                std::unique_lock lock(mutex);
                pieces[p].done = true;
                writeFinished(lock);
            }
        });
    }
    // A thread may have finished its last piece while another was writing.
    std::unique_lock lock(mutex);
    writeFinished(lock);
    if (progress) progress(total, total);
}

}  // namespace tarvik::index
