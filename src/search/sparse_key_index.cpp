/*
 * Remembers points inside a bucket's stretch of a key file so that a lookup can begin near its
 * key. Find builds a stretch on its first use through Build and then does a binary search over its
 * points. That search is valid only because Build stops at the first line out of order. Offsets
 * and keys describe the file's bytes at build time, so Forget has to be called once these change.
 */
#include "search/sparse_key_index.h"

#include <algorithm>
#include <chrono>

#include "platform/ascii.h"
#include "search/collation.h"
#include "search/index_format.h"

namespace tarvik {

std::string_view KeyPart(std::string_view line) {
    const Collation& rank = CollationTable();
    for (size_t i = 0; i < line.size(); ++i) {
        // The rank 0 byte is kept because KeyLinesInOrder would otherwise read a zero byte there,
        // which ranks 64, and sort a short key after longer ones.
        if (rank[static_cast<unsigned char>(line[i])] == 0) return line.substr(0, i + 1);
    }
    return line;
}

bool KeyLinesInOrder(std::string_view a, std::string_view b) {
    const Collation& rank = CollationTable();
    for (size_t i = 0;; ++i) {
        const uint8_t ra = rank[ByteAt(a, i)];
        const uint8_t rb = rank[ByteAt(b, i)];
        // Equal keys run on to the true below, so repeated keys do not end a stretch.
        if (ra != rb) return ra < rb;
        // Rank 0 ends both keys; rank 64 is byte 0 in both, which no search
        // key holds: every comparison with a key has ended by here.
        if (ra == 0 || (ByteAt(a, i) == 0 && ByteAt(b, i) == 0)) return true;
    }
}

SparseKeyIndex::Stretch SparseKeyIndex::Build(std::string_view file, int64_t start, int64_t end,
                                              int maxLines) {
    Stretch s;
    LineReader reader(file);
    if (!reader.Seek(start)) return s;
    int64_t offset = start;
    int64_t lastOffset = start;  // of the last point, or the start
    uint32_t lastLine = 0;
    std::string previous;  // key part of the line before
    std::string_view line;
    LineStop stop;
    for (uint32_t k = 0; k < static_cast<uint32_t>(maxLines); ++k) {
        // A last line without its line end is never read by a lookup either.
        if (!reader.Read(line, kKeyLineRead, &stop) || stop == LineStop::EndOfFile) break;
        if (k > 0 && !KeyLinesInOrder(previous, line)) break;
        const std::string_view part = KeyPart(line);
        offset += static_cast<int64_t>(line.size());
        if ((k + 1 - lastLine >= kMaxLinesBetween || offset - lastOffset >= kMaxBytesBetween) &&
            stop == LineStop::Newline && part.size() <= kMaxSampleKey &&
            k + 1 < static_cast<uint32_t>(maxLines)) {
            // The key is stored as a position in keys, since a pointer would not survive the
            // string's growth.
            s.samples.push_back({offset, k + 1, static_cast<uint32_t>(s.keys.size()),
                                 static_cast<uint16_t>(part.size())});
            s.keys.append(part);
            lastOffset = offset;
            lastLine = k + 1;
        }
        previous.assign(part);
        // Tested after the line is taken, so a line that begins before end is still part of the
        // stretch.
        if (offset >= end) break;
    }
    s.samples.shrink_to_fit();
    s.keys.shrink_to_fit();
    return s;
}

SparseKeyIndex::Start SparseKeyIndex::Find(std::string_view file, int64_t bucketStart,
                                           int64_t stretchEnd, int maxLines, std::string_view key) {
    if (bucketStart < 0) return {bucketStart, 0};
    // Only bucketStart identifies a stretch: stretchEnd and maxLines count at its first lookup and
    // are ignored later, so an index must serve one file with steady limits.
    auto it = stretches_.find(bucketStart);
    if (it == stretches_.end()) {
        const auto began = std::chrono::steady_clock::now();
        it = stretches_.emplace(bucketStart, Build(file, bucketStart, stretchEnd, maxLines)).first;
        buildSeconds_ +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }
    const Stretch& s = it->second;
    // In key order the points after lines that sort before the key come first.
    const auto after = std::partition_point(
        s.samples.begin(), s.samples.end(),
        [&](const Sample& x) { return CompareKeyPrefix(s.Key(x), key, key.size()) == -1; });
    if (after == s.samples.begin()) return {bucketStart, 0};
    // The last point whose line still sorts before the key. A point after an equal line is not
    // used, as the lookup would then skip that match.
    const Sample& x = *(after - 1);
    return {x.offset, static_cast<int>(x.line)};
}

void SparseKeyIndex::Forget() {
    // buildSeconds_ is kept, so it adds up over all rebuilds.
    stretches_.clear();
}

size_t SparseKeyIndex::Samples() const {
    size_t n = 0;
    for (const auto& [start, s] : stretches_) n += s.samples.size();
    return n;
}

// An estimate: two pointers are assumed for each map node, and capacities are counted rather than
// sizes.
size_t SparseKeyIndex::MemoryBytes() const {
    size_t bytes = 0;
    for (const auto& [start, s] : stretches_) {
        bytes += sizeof(start) + sizeof(s) + 2 * sizeof(void*);  // the map's node
        bytes += s.samples.capacity() * sizeof(Sample) + s.keys.capacity();
    }
    return bytes + stretches_.bucket_count() * sizeof(void*);
}

}  // namespace tarvik
