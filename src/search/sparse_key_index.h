// Where a lookup in a key file can start skipping: a point after every 32nd
// line, or after every 3 KB, of a bucket's stretch, with the key of the line
// before it, remembered after the first lookup in the stretch. A lookup then
// reads a few kilobytes instead of the bucket's lines from its start.
//
// Skipping from such a point gives exactly what skipping from the bucket's
// start gives only where the lines before it are in key order; so a stretch is
// remembered up to its first line out of order, and the count of lines skipped
// from the bucket's start carries on from the point.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/line_reader.h"

namespace tarvik {

class SparseKeyIndex {
  public:
    static constexpr uint32_t kMaxLinesBetween = 32;
    static constexpr int64_t kMaxBytesBetween = 3 * 1024;
    // A line whose key part is longer has no point after it (keys are far shorter).
    static constexpr size_t kMaxSampleKey = 256;

    struct Start {
        int64_t offset;   // where to read on; when linesBefore > 0, a line feed lies before it
        int linesBefore;  // lines from the bucket's start to there, all sorting before the key
    };

    // The start for key in the stretch of the file's bytes that begins at
    // bucketStart and ends before stretchEnd (the next bucket's start) or after
    // maxLines lines.
    Start Find(std::string_view file, int64_t bucketStart, int64_t stretchEnd, int maxLines,
               std::string_view key);

    // A point did not follow a line end any more (the file was rewritten in
    // place): everything is forgotten.
    void Forget();

    size_t Stretches() const { return stretches_.size(); }
    size_t Samples() const;
    size_t MemoryBytes() const;
    double BuildSeconds() const { return buildSeconds_; }

  private:
    // The point after a line: where the next line starts, and the line's key.
    struct Sample {
        int64_t offset;
        uint32_t line;  // of the next line, counted from the stretch's start
        uint32_t keyAt;
        uint16_t keyLength;
    };
    struct Stretch {
        std::vector<Sample> samples;
        std::string keys;
        std::string_view Key(const Sample& s) const { return {keys.data() + s.keyAt, s.keyLength}; }
    };

    static Stretch Build(std::string_view file, int64_t start, int64_t end, int maxLines);

    std::unordered_map<int64_t, Stretch> stretches_;
    double buildSeconds_ = 0;
};

// The part of a key line that decides every comparison of it with a search
// key: up to and including its first byte of rank 0 ("="), or the whole line.
std::string_view KeyPart(std::string_view line);

// Whether line a sorts at or before line b for every search key (the
// collation's order of their key parts).
bool KeyLinesInOrder(std::string_view a, std::string_view b);

}  // namespace tarvik
