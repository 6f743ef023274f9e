// Reading the index and list files: a whole file as bytes (mapped, not copied)
// and a line reader with the "at most N bytes per read" semantics of the
// formats: a read stops after the first line feed or after N bytes, so a
// longer line arrives as several lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace tarvik {

// Opens a file for reading; -1 with errno set when it cannot be opened, and
// failure, where given, then says why: a failure to "open" it. A folder cannot
// be opened as a file (EISDIR).
int OpenForReading(const std::string& path, Status* failure = nullptr);

class ByteFile {
  public:
    // The most bytes a file that cannot be mapped (a pipe, a device) gives
    // before it counts as unreadable (EFBIG); mapped files have no limit.
    static constexpr size_t kMaxReadBytes = size_t{64} << 20;
    // Nothing when the file cannot be opened for reading (or is a folder) or
    // read; failure, where given, then says why: a failure to "read" it.
    static std::optional<ByteFile> Open(const std::string& path, Status* failure = nullptr);
    // The same through a descriptor that stays open and belongs to the caller.
    // mapAlways: map a regular file however small, so that the bytes show
    // what is written into the file in place.
    static std::optional<ByteFile> OfDescriptor(int fd, bool mapAlways = false);

    ByteFile(ByteFile&&) noexcept;
    ByteFile& operator=(ByteFile&&) noexcept;
    ~ByteFile();

    std::string_view Bytes() const { return {data_, size_}; }
    size_t Size() const { return size_; }

    // Signed 32-bit little-endian value at byte position pos, if the file holds all four bytes.
    std::optional<int32_t> ReadInt32(uint64_t pos) const;

  private:
    ByteFile() = default;
    const char* data_ = nullptr;
    size_t size_ = 0;
    void* map_ = nullptr;            // mmap'ed region, or null
    std::unique_ptr<char[]> owned_;  // contents of files that cannot be mapped
};

enum class LineStop {
    Newline,    // the read ended with a line feed
    Limit,      // the read took its N bytes without meeting a line feed
    EndOfFile,  // the file ended before a line feed: a last line without line end
};

class LineReader {
  public:
    explicit LineReader(std::string_view data) : data_(data) {}

    // Like fseek: a negative offset fails and keeps the position; an offset
    // past the end is allowed and reads nothing.
    bool Seek(int64_t offset);
    uint64_t Tell() const { return pos_; }

    // Reads at most maxBytes bytes. False when nothing is left to read.
    bool Read(std::string_view& line, size_t maxBytes, LineStop* stop = nullptr);

    // The bytes from the position on; Skip(n) moves past n of them, as reads
    // of the lines they hold would (the same pair as FileLineReader's).
    std::string_view Buffered() const {
        return pos_ < data_.size() ? data_.substr(static_cast<size_t>(pos_)) : std::string_view();
    }
    void Skip(size_t n) { pos_ += n; }

  private:
    std::string_view data_;
    uint64_t pos_ = 0;
};

// The same reading straight from a file with pread, for large files of which a
// reader needs only a short stretch after a seek: nothing is mapped, and only
// the bytes the lines take are read. A line stays valid until the next Read.
// Memory a FileLineReader reads into; kept by a caller between readers so that
// repeated lookups do not ask the system for fresh pages each time.
struct ReadBuffer {
    std::unique_ptr<char[]> data;  // not zeroed: only bytes read are looked at
    size_t capacity = 0;
};

class FileLineReader {
  public:
    // firstChunk: how much is read after a seek; later reads double it.
    // buffer: where to read into (kept by the caller), or null for a buffer of its own.
    // Nothing when the file cannot be opened; failure, where given, then says
    // why: a failure to "read" it, as for a ByteFile.
    static std::optional<FileLineReader> Open(const std::string& path,
                                              size_t firstChunk = 32 * 1024,
                                              ReadBuffer* buffer = nullptr,
                                              Status* failure = nullptr);

    // Reads through a descriptor that stays open and belongs to the caller.
    // largestChunk: the most one later read takes (0: 1 MiB); reads grow by doubling up to it.
    static FileLineReader OnDescriptor(int fd, size_t firstChunk, ReadBuffer* buffer = nullptr,
                                       size_t largestChunk = 0);

    FileLineReader(FileLineReader&&) noexcept;
    FileLineReader& operator=(FileLineReader&&) noexcept;
    ~FileLineReader();

    bool Seek(int64_t offset);
    bool Read(std::string_view& line, size_t maxBytes, LineStop* stop = nullptr);

    // The bytes already read from the position on: what the next reads return
    // without asking the file. Skip(n) moves past n of them (n at most their
    // size), as reads of the lines they hold would.
    std::string_view Buffered() const {
        const size_t offset = begin_ + static_cast<size_t>(pos_ - bufferStart_);
        return {buffer_->data.get() + offset, end_ - offset};
    }
    void Skip(size_t n) { pos_ += n; }

  private:
    FileLineReader() = default;
    // Reads more bytes behind the buffered ones; false at the end of the file.
    bool Fill();

    int fd_ = -1;
    bool ownsFd_ = true;
    ReadBuffer own_;
    ReadBuffer* buffer_ = &own_;
    uint64_t bufferStart_ = 0;  // file offset of buffer_[begin_]
    size_t begin_ = 0;          // first buffered byte still of use
    size_t end_ = 0;            // one past the last buffered byte
    uint64_t pos_ = 0;
    size_t chunk_ = 0;
    size_t firstChunk_ = 0;
    size_t largestChunk_ = 1024 * 1024;
    bool atEnd_ = false;
};

// The text up to its first zero byte: what a C string view of the bytes holds.
inline std::string_view CutAtZero(std::string_view text) {
    const size_t z = text.find('\0');
    return z == std::string_view::npos ? text : text.substr(0, z);
}

}  // namespace tarvik
