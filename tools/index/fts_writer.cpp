#include <algorithm>
#include <thread>

#include "index_builder.h"
#include "key_order.h"
#include "search/collation.h"

namespace tarvik::index {

// fts holds every proper suffix of at least kMinSuffixBytes of every key, so
// that part-of-word search finds a word inside a longer one. Equal suffixes of
// different words make one line with the documents of all of them.
void IndexBuilder::WriteFts(const KeyPostings& keys, OutFile& out, Directory& directory,
                            const ProgressFn& progress) const {
    const size_t keyCount = keys_.Size();
    const size_t documentCount = documents_.size();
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
        if (keys.Count(key) == 0) continue;  // only stop words in body text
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

    {
        // Sorted, equal suffixes of different words stand together.
        SortKeyRefs(suffixes, suffixText);
        // Writes the lines of suffixes[begin, end): one line (or more) per
        // distinct suffix with the documents of all words that end with it.
        auto writeRange = [&](size_t begin, size_t end, OutFile& target, Directory& targetDirectory,
                              bool reportProgress) {
            std::vector<uint8_t> documentBits(documentCount + 1, 0);
            std::vector<uint32_t> touchedDocuments, merged;
            KeyLineWriter writer(target, targetDirectory);
            // The refs point all over the key table and the postings: fetch ahead.
            auto prefetch = [&](size_t at) {
                if (at + 16 < end) {
                    keys_.PrefetchEntry(suffixes[at + 16].id);
                    __builtin_prefetch(&keys.start[suffixes[at + 16].id]);
                }
                if (at + 8 < end) {
                    keys_.PrefetchBytes(suffixes[at + 8].id);
                    __builtin_prefetch(keys.Of(suffixes[at + 8].id));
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
                    writer.Write(text, keys.Of(key), keys.Count(key));
                } else {
                    touchedDocuments.clear();
                    for (size_t k = first; k < last; ++k) {
                        const uint32_t key = suffixes[k].id;
                        for (uint32_t p = keys.start[key]; p < keys.start[key + 1]; ++p) {
                            const uint32_t document = keys.postings[p] >> 8;
                            if (documentBits[document] == 0) touchedDocuments.push_back(document);
                            documentBits[document] |= static_cast<uint8_t>(keys.postings[p]);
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
                estimate += keys.Count(key) * 6 + 16;
            }
            secondHalf.Reserve(estimate);
        }
        Directory secondDirectory;
        std::thread second(
            [&] { writeRange(half, suffixes.size(), secondHalf, secondDirectory, false); });
        writeRange(0, half, out, directory, true);
        second.join();
        const uint64_t base = out.Offset();
        for (int bucket = 0; bucket < kBucketCount; ++bucket) {
            if (secondDirectory.first[bucket] != -1)
                directory.Note(bucket, base + static_cast<uint64_t>(secondDirectory.first[bucket]));
        }
        directory.tooLarge = directory.tooLarge || secondDirectory.tooLarge;
        out.Write(secondHalf.Memory());
    }
    if (progress) progress(totalSteps, totalSteps);
}

}  // namespace tarvik::index
