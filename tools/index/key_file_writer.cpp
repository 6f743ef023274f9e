/*
 * Turns postings into hex text lines of a data file and records for each bucket the offset of its
 * first line. Write fills each line directly in the OutFile's buffer, and Emit closes it, noting
 * its start in the Directory before the commit moves the offset on. Directory::Bytes is for the
 * end, when no more lines can claim a bucket.
 */
#include "key_file_writer.h"

#include <array>
#include <bit>
#include <cstring>

#include "search/collation.h"

namespace tarvik::index {

namespace {
constexpr size_t kMaxHexDigits = 8;

constexpr std::array<char, 512> kHexPairs = [] {
    std::array<char, 512> pairs{};
    for (int b = 0; b < 256; ++b) {
        pairs[2 * b] = "0123456789ABCDEF"[b >> 4];
        pairs[2 * b + 1] = "0123456789ABCDEF"[b & 15];
    }
    return pairs;
}();

// Upper-case hex without leading zeros, two digits at a time from the end.
size_t PutHex(char* out, uint32_t v) {
    // One digit per four bits, rounded up: 0x1A3 has 9 bits, so n is 3; the loop puts "A3" at the
    // end and the last step "1" in front.
    const size_t n = v == 0 ? 1 : (static_cast<size_t>(std::bit_width(v)) + 3) / 4;
    size_t k = n;
    for (; k >= 2; k -= 2, v >>= 8) std::memcpy(out + k - 2, &kHexPairs[2 * (v & 0xFF)], 2);
    if (k == 1) out[0] = "0123456789ABCDEF"[v & 15];
    return n;
}
}  // namespace

void AppendLe32(std::string& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

void Directory::Note(int bucket, uint64_t offset) {
    if (offset > static_cast<uint64_t>(INT32_MAX)) {
        tooLarge = true;
        return;
    }
    // Later lines of a bucket leave its entry alone; a bucket without lines keeps -1, written as
    // four FF bytes.
    if (first[bucket] == -1) first[bucket] = static_cast<int32_t>(offset);
}

std::string Directory::Bytes() const {
    std::string out;
    for (int32_t v : first) AppendLe32(out, static_cast<uint32_t>(v));
    return out;
}

KeyLineWriter::KeyLineWriter(OutFile& file, Directory& directory)
    : file_(file), directory_(directory) {}

// Each line is made in place in the file's buffer.
void KeyLineWriter::Write(std::string_view key, const uint32_t* postings, size_t count) {
    const int bucket = BucketNumberOf(key);
    const size_t head = key.size() + 1;
    char* line = nullptr;
    auto begin = [&] {
        line = file_.Room(kMaxKeyLineBytes);
        std::memcpy(line, key.data(), key.size());
        line[key.size()] = '=';
    };
    begin();
    size_t used = head;
    // Room for one more value, its comma and the line end.
    constexpr size_t kRoom = kMaxHexDigits + 1 + kLineEndBytes;
    for (size_t i = 0; i < count; ++i) {
        // A posting of 0x205 is document 2 with bits 0 and 2: it yields 2 * kClassesPerDocument
        // and that plus 2.
        const uint32_t base = (postings[i] >> 8) * kClassesPerDocument;
        for (uint32_t bits = postings[i] & 0xFF; bits != 0; bits &= bits - 1) {
            const auto cls = static_cast<uint32_t>(std::countr_zero(bits));
            // Counting the line end here lets Emit add it without a check of its own.
            if (used + kRoom > kMaxKeyLineBytes) {
                Emit(bucket, line, used);
                begin();
                used = head;
            }
            if (used > head) line[used++] = ',';
            used += PutHex(line + used, base + cls);
        }
    }
    // A key whose postings hold no class bits gets no line.
    if (used > head) Emit(bucket, line, used);
}

void KeyLineWriter::Emit(int bucket, char* line, size_t used) {
    directory_.Note(bucket, file_.Offset());
    line[used] = '\r';
    line[used + 1] = '\n';
    file_.Commit(used + 2);
}

}  // namespace tarvik::index
