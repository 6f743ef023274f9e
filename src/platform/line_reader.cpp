/*
 * Gives callers a file's bytes either whole or line by line. A ByteFile holds the whole file, as a
 * mapping or as a heap copy, and a LineReader cuts lines out of bytes already in memory. A
 * FileLineReader cuts them by the same rules, but from a window that its Fill reads with pread and
 * moves forward as lines are taken. Both path-based Open functions go through OpenForReading, so a
 * folder is refused in the same way for each. Lines are views into the bytes, so they live no
 * longer than the mapping, copy or buffer behind them.
 */
#include "platform/line_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace tarvik {

namespace {
// Mapping costs more than reading for files of a few pages.
constexpr off_t kSmallFile = 64 * 1024;
}  // namespace

int OpenForReading(const std::string& path, Status* failure) {
    // A FIFO without a writer would hold a blocking open up for good; once
    // open, reads wait as usual (and one without a writer meets its end).
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    // Opening a folder read-only succeeds, so it has to be refused here by its type. For other
    // files O_NONBLOCK is cleared again, which makes later reads wait for data.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) ||
                    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
        // A folder passes fstat without an error, so its code is set by hand. If fstat itself
        // failed, st is still zeroed, S_ISDIR is false and errno holds the reason.
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        // close may overwrite errno, while callers and the Status below rely on the first
        // failure's code.
        errno = error;
        fd = -1;
    }
    if (fd < 0 && failure != nullptr) *failure = Status::Failure("open", path, errno);
    return fd;
}

std::optional<ByteFile> ByteFile::Open(const std::string& path, Status* failure) {
    Status opened;
    const int fd = OpenForReading(path, &opened);
    std::optional<ByteFile> file = fd >= 0 ? OfDescriptor(fd) : std::nullopt;
    // Taken before close can change errno. When OfDescriptor succeeded the value is meaningless,
    // but it is then not used either.
    const int error = fd >= 0 ? errno : opened.error;
    // A mapping outlives its descriptor and a copy does not need it, so the file can be closed
    // here in both cases.
    if (fd >= 0) ::close(fd);
    if (!file && failure != nullptr)
        *failure = Status::Failure("read", path, error,
                                   error == EFBIG ? "it gives more than the " +
                                                        std::to_string(kMaxReadBytes >> 20) +
                                                        " MiB a file that is read whole may hold"
                                                  : std::string());
    return file;
}

std::optional<ByteFile> ByteFile::OfDescriptor(int fd, bool mapAlways) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    ByteFile file;
    // By default a file of 65536 bytes is read and one of 65537 mapped. With mapAlways one byte is
    // enough, but an empty file still goes the reading way, as mmap refuses a length of zero.
    if (S_ISREG(st.st_mode) && st.st_size > (mapAlways ? 0 : kSmallFile)) {
        file.size_ = static_cast<size_t>(st.st_size);
        void* map = ::mmap(nullptr, file.size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            file.map_ = map;
            file.data_ = static_cast<const char*>(map);
            return file;
        }
    }
    // Small files, pipes and files that cannot be mapped are read whole; by
    // position, so that a descriptor shared with other readers keeps its offset.
    std::string contents;
    char buf[65536];
    bool positioned = true;
    for (;;) {
        // The bytes collected so far double as the file position, so reading starts at byte 0
        // wherever the descriptor's own offset stands.
        const ssize_t n = positioned
                              ? ::pread(fd, buf, sizeof buf, static_cast<off_t>(contents.size()))
                              : ::read(fd, buf, sizeof buf);
        // Pipes refuse pread with ESPIPE on the first try, before anything was consumed, so
        // switching to read loses no bytes.
        if (n < 0 && positioned && errno == ESPIPE) {
            positioned = false;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        // A device or pipe that never ends (/dev/zero) is not read into all memory.
        if (contents.size() + static_cast<size_t>(n) > kMaxReadBytes) {
            // Tested before appending, so contents never grows past the limit; exactly 64 MiB
            // still passes. Open turns this errno into its message about the size.
            errno = EFBIG;
            return std::nullopt;
        }
        contents.append(buf, static_cast<size_t>(n));
    }
    file.size_ = contents.size();
    // The heap array keeps its address when the ByteFile is moved, so data_ stays right; a short
    // std::string would carry its bytes along. The extra byte is zero and not counted in size_.
    file.owned_ = std::make_unique<char[]>(contents.size() + 1);
    std::memcpy(file.owned_.get(), contents.data(), contents.size());
    file.data_ = file.owned_.get();
    return file;
}

ByteFile::ByteFile(ByteFile&& other) noexcept {
    *this = std::move(other);
}

ByteFile& ByteFile::operator=(ByteFile&& other) noexcept {
    if (this != &other) {
        // The old region is released first, while size_ still tells its length. The exchanges then
        // leave other empty, so its destructor does not unmap what was handed over.
        if (map_) ::munmap(map_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        map_ = std::exchange(other.map_, nullptr);
        owned_ = std::move(other.owned_);
    }
    return *this;
}

ByteFile::~ByteFile() {
    if (map_) ::munmap(map_, size_);
}

std::optional<int32_t> ByteFile::ReadInt32(uint64_t pos) const {
    // Comparing pos first keeps the subtraction from wrapping. With 10 bytes, position 6 gives a
    // value and position 7 none.
    if (pos > size_ || size_ - pos < 4) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(data_ + pos);
    // The bytes FE FF FF FF make 0xFFFFFFFE, which is returned as -2. The top byte is widened to
    // unsigned first, since it would otherwise be shifted into the sign bit of an int.
    const uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(v);
}

bool LineReader::Seek(int64_t offset) {
    if (offset < 0) return false;
    pos_ = static_cast<uint64_t>(offset);
    return true;
}

bool LineReader::Read(std::string_view& line, size_t maxBytes, LineStop* stop) {
    if (pos_ >= data_.size() || maxBytes == 0) return false;
    const size_t start = static_cast<size_t>(pos_);
    const size_t avail = data_.size() - start;
    const size_t window = avail < maxBytes ? avail : maxBytes;
    const void* nl = std::memchr(data_.data() + start, '\n', window);
    size_t len;
    LineStop how;
    if (nl) {
        len = static_cast<size_t>(static_cast<const char*>(nl) - (data_.data() + start)) + 1;
        how = LineStop::Newline;
    } else if (window == maxBytes) {
        // This also covers a last line of exactly maxBytes: reading "cd" at the end with a limit
        // of 2 stops with Limit, not EndOfFile.
        len = window;
        how = LineStop::Limit;
    } else {
        len = window;
        how = LineStop::EndOfFile;
    }
    line = data_.substr(start, len);
    pos_ += len;
    if (stop) *stop = how;
    return true;
}

std::optional<FileLineReader> FileLineReader::Open(const std::string& path, size_t firstChunk,
                                                   ReadBuffer* buffer, Status* failure) {
    Status opened;
    const int fd = OpenForReading(path, &opened);
    if (fd < 0) {
        if (failure != nullptr) *failure = Status::Failure("read", path, opened.error);
        return std::nullopt;
    }
    FileLineReader reader;
    reader.fd_ = fd;
    if (buffer) reader.buffer_ = buffer;
    // At least one byte, because a chunk of zero would make pread return 0 and Fill take that for
    // the end of the file.
    reader.firstChunk_ = firstChunk > 0 ? firstChunk : 1;
    reader.chunk_ = reader.firstChunk_;
    return reader;
}

FileLineReader FileLineReader::OnDescriptor(int fd, size_t firstChunk, ReadBuffer* buffer,
                                            size_t largestChunk) {
    FileLineReader reader;
    reader.fd_ = fd;
    reader.ownsFd_ = false;
    if (largestChunk > 0) reader.largestChunk_ = largestChunk;
    // A buffer handed in serves one reader at a time; a second one filling it would overwrite
    // bytes the first still counts as its own.
    if (buffer) reader.buffer_ = buffer;
    reader.firstChunk_ = firstChunk > 0 ? firstChunk : 1;
    reader.chunk_ = reader.firstChunk_;
    return reader;
}

FileLineReader::FileLineReader(FileLineReader&& other) noexcept {
    *this = std::move(other);
}

FileLineReader& FileLineReader::operator=(FileLineReader&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0 && ownsFd_) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        ownsFd_ = other.ownsFd_;
        own_ = std::move(other.own_);
        other.own_.capacity = 0;
        // A reader using its own buffer must point to the new object's own_, not into the one
        // moved from. A caller's buffer is simply shared on.
        buffer_ = other.buffer_ == &other.own_ ? &own_ : other.buffer_;
        bufferStart_ = other.bufferStart_;
        begin_ = other.begin_;
        end_ = other.end_;
        pos_ = other.pos_;
        chunk_ = other.chunk_;
        firstChunk_ = other.firstChunk_;
        largestChunk_ = other.largestChunk_;
        atEnd_ = other.atEnd_;
    }
    return *this;
}

FileLineReader::~FileLineReader() {
    if (fd_ >= 0 && ownsFd_) ::close(fd_);
}

bool FileLineReader::Seek(int64_t offset) {
    if (offset < 0) return false;
    const auto target = static_cast<uint64_t>(offset);
    // Within the buffered bytes only the position moves, backwards too, and nothing is read again.
    // With 300 bytes buffered from offset 1000, targets 1000 to 1300 qualify; the last one means
    // the next read has to fill.
    if (target >= bufferStart_ && target <= bufferStart_ + (end_ - begin_)) {
        pos_ = target;
        return true;
    }
    pos_ = target;
    bufferStart_ = target;
    begin_ = end_ = 0;
    chunk_ = firstChunk_;
    atEnd_ = false;
    return true;
}

bool FileLineReader::Fill() {
    if (atEnd_) return false;
    // Drop what lies before the read position, then read behind the buffered bytes.
    const size_t keep = static_cast<size_t>(pos_ - bufferStart_);
    // begin_ and bufferStart_ advance together, so that bufferStart_ remains the file offset of
    // the byte at begin_.
    begin_ += keep;
    bufferStart_ = pos_;
    char* data = buffer_->data.get();
    if (begin_ > 0) {
        // Moving the remaining bytes to the front, or into a larger buffer below, is what ends the
        // life of lines returned earlier.
        std::memmove(data, data + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (buffer_->capacity < end_ + chunk_) {
        const size_t capacity = end_ + chunk_;
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (end_ > 0) std::memcpy(grown.get(), data, end_);
        buffer_->data = std::move(grown);
        buffer_->capacity = capacity;
        data = buffer_->data.get();
    }
    // begin_ is 0 by now, so end_ is both the place in the buffer and the distance from
    // bufferStart_ in the file.
    const ssize_t n = ::pread(fd_, data + end_, chunk_, static_cast<off_t>(bufferStart_ + end_));
    // A failed read ends the lines just as the end of the file does. atEnd_ then holds until a
    // Seek leaves the buffered bytes.
    if (n <= 0) {
        atEnd_ = true;
        return false;
    }
    end_ += static_cast<size_t>(n);
    // Starting from 32 KiB the reads take 64 KiB, 128 KiB and so on; a first chunk above
    // largestChunk_ stays as it is.
    if (chunk_ < largestChunk_) chunk_ = std::min(chunk_ * 2, largestChunk_);
    return true;
}

bool FileLineReader::Read(std::string_view& line, size_t maxBytes, LineStop* stop) {
    if (maxBytes == 0) return false;
    size_t scanned = 0;  // bytes after pos_ known to hold no line feed
    for (;;) {
        // Worked out anew in each round, because Fill shifts the bytes and may replace the buffer.
        const size_t offset = begin_ + static_cast<size_t>(pos_ - bufferStart_);
        const size_t avail = end_ - offset;
        const size_t window = avail < maxBytes ? avail : maxBytes;
        const char* start = buffer_->data.get() + offset;
        if (window > scanned) {
            const void* nl = std::memchr(start + scanned, '\n', window - scanned);
            if (nl) {
                const size_t len = static_cast<size_t>(static_cast<const char*>(nl) - start) + 1;
                line = std::string_view(start, len);
                pos_ += len;
                if (stop) *stop = LineStop::Newline;
                return true;
            }
            scanned = window;
        }
        if (window == maxBytes) {
            line = std::string_view(start, window);
            pos_ += window;
            if (stop) *stop = LineStop::Limit;
            return true;
        }
        if (!Fill()) {
            if (window == 0) return false;
            // The failed Fill may already have moved the bytes, so start can be stale and the
            // address is computed again.
            line = std::string_view(
                buffer_->data.get() + begin_ + static_cast<size_t>(pos_ - bufferStart_), window);
            pos_ += window;
            if (stop) *stop = LineStop::EndOfFile;
            return true;
        }
    }
}

}  // namespace tarvik
