#include "key_file_writer.h"

#include <cstring>

#include "search/collation.h"

namespace tarvik::index {

namespace {
constexpr size_t kMaxHexDigits = 8;

size_t PutHex(char* out, uint32_t v) {
    size_t n = 1;
    while (n < kMaxHexDigits && (v >> (4 * n)) != 0) ++n;
    for (size_t k = n; k > 0; --k, v >>= 4) out[k - 1] = "0123456789ABCDEF"[v & 15];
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
        const uint32_t base = (postings[i] >> 8) * kClassesPerDocument;
        for (uint32_t bits = postings[i] & 0xFF, cls = 0; bits != 0; bits >>= 1, ++cls) {
            if ((bits & 1) == 0) continue;
            if (used + kRoom > kMaxKeyLineBytes) {
                Emit(bucket, line, used);
                begin();
                used = head;
            }
            if (used > head) line[used++] = ',';
            used += PutHex(line + used, base + cls);
        }
    }
    if (used > head) Emit(bucket, line, used);
}

void KeyLineWriter::Emit(int bucket, char* line, size_t used) {
    directory_.Note(bucket, file_.Offset());
    line[used] = '\r';
    line[used + 1] = '\n';
    file_.Commit(used + 2);
}

}  // namespace tarvik::index
