#include "platform/line_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace tarvik {

std::optional<ByteFile> ByteFile::Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    ByteFile file;
    if (S_ISREG(st.st_mode)) {
        file.size_ = static_cast<size_t>(st.st_size);
        if (file.size_ > 0) {
            void* map = ::mmap(nullptr, file.size_, PROT_READ, MAP_PRIVATE, fd, 0);
            if (map != MAP_FAILED) {
                file.map_ = map;
                file.data_ = static_cast<const char*>(map);
                ::close(fd);
                return file;
            }
        }
        if (file.size_ == 0) {
            ::close(fd);
            return file;
        }
    }
    // Pipes and files that cannot be mapped are read whole.
    std::string contents;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        contents.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    file.size_ = contents.size();
    file.owned_ = std::make_unique<char[]>(contents.size() + 1);
    std::memcpy(file.owned_.get(), contents.data(), contents.size());
    file.data_ = file.owned_.get();
    return file;
}

ByteFile::ByteFile(ByteFile&& other) noexcept { *this = std::move(other); }

ByteFile& ByteFile::operator=(ByteFile&& other) noexcept {
    if (this != &other) {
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
    if (pos > size_ || size_ - pos < 4) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(data_ + pos);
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

}  // namespace tarvik
