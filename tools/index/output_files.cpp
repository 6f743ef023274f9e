#include "output_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "large_allocator.h"
#include "search/index_files.h"
#include "search/index_format.h"

namespace tarvik::index {

IndexPaths IndexPaths::ForProgramDir(const std::string& programDir) {
    // Built whole, not assigned after: GCC 12 warns wrongly of an overlapping copy there.
    std::string p = programDir.empty() ? std::string(".") : programDir;
    // An empty folder becomes "./" and "/" stays as it is.
    if (p.back() != '/') p += '/';
    IndexPaths paths;
    paths.wordsIdx = p + kWordsIdx;
    paths.phon0Idx = p + kPhon0Idx;
    paths.ftsIdx = p + kFtsIdx;
    paths.documentIdx = p + kDocumentIdx;
    paths.documentDat = p + kDocumentDat;
    paths.wordsDat = p + kWordsDat;
    paths.phon0Dat = p + kPhon0Dat;
    paths.ftsDat = p + kFtsDat;
    return paths;
}

OutFile::OutFile(AtomicFile* file) : file_(file) {
    // OutFile::Commit flushes from kFlushBytes on, so fewer bytes than that remain and a full key
    // line still fits without growing.
    MakeRoom(kFlushBytes + kMaxKeyLineBytes);
}

void OutFile::Write(std::string_view bytes) {
    // Through the buffer in steps, so that it stays small and aligned.
    while (!bytes.empty()) {
        const size_t n = std::min(bytes.size(), kFlushBytes);
        std::memcpy(Room(n), bytes.data(), n);
        Commit(n);
        bytes.remove_prefix(n);
    }
}

void OutFile::MakeRoom(size_t bytes) {
    // Flushing first often frees enough room; a buffer without a file keeps everything and at
    // least doubles.
    if (file_ != nullptr) Flush();
    if (used_ + bytes <= memory_.capacity) return;
    const size_t capacity = std::max(used_ + bytes, memory_.capacity * 2);
    // Not zeroed: every byte is written before it is read.
    decltype(OutMemory::bytes) grown(
        static_cast<char*>(AllocateLarge(capacity, AtomicFile::kDirectBlock)));
    if (used_ > 0) std::memcpy(grown.get(), memory_.bytes.get(), used_);
    memory_ = {std::move(grown), capacity};
}

void OutFile::Flush() {
    if (file_ == nullptr) return;
    // Rounds down to whole blocks, which needs a power of two: with blocks of 4096, 10000 bytes
    // give 8192 to write and 1808 to keep.
    const size_t whole = used_ & ~(AtomicFile::kDirectBlock - 1);
    if (whole == 0) return;
    file_->WriteDirect({memory_.bytes.get(), whole});
    // The rest moves to the front, so the next direct write again starts at the aligned address.
    std::memmove(memory_.bytes.get(), memory_.bytes.get() + whole, used_ - whole);
    used_ -= whole;
}

void OutFile::Finish() {
    Flush();
    if (file_ == nullptr || used_ == 0) return;
    // The last part block cannot go the direct way, so it takes the ordinary Write.
    file_->Write(Memory());
    used_ = 0;
}

BuildRunLock::BuildRunLock(const IndexPaths& paths) {
    const size_t slash = paths.wordsDat.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : paths.wordsDat.substr(0, slash);
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    auto lock = [this](int how) {
        int result;
        while ((result = ::flock(fd_, how)) != 0 && errno == EINTR) {
        }
        return result == 0;
    };
    if (lock(LOCK_EX | LOCK_NB)) {
        for (const std::string* path : paths.All()) removed_ += RemoveLeftoverTemporaries(*path);
    }
    // Not atomic: another build may clean up in between, while this one has
    // no files yet.
    if (!lock(LOCK_SH)) {
        ::close(fd_);
        fd_ = -1;
    }
}

BuildRunLock::~BuildRunLock() {
    if (fd_ >= 0) ::close(fd_);
}

Status IndexOutput::Open(const IndexPaths& paths) {
    runLock_ = std::make_unique<BuildRunLock>(paths);
    const size_t slash = paths.documentIdx.rfind('/');
    lockFolder_ = slash == std::string::npos ? "." : paths.documentIdx.substr(0, slash);
    files_.clear();
    for (const std::string* path : paths.All()) {
        AtomicFile* file = set_.Add(*path);
        if (file == nullptr) return set_.Error();
        files_.emplace_back(file);
    }
    return {};
}

Status IndexOutput::Commit() {
    // Done before taking the lock, so that searches wait only for the exchange and not for these
    // writes.
    for (OutFile& f : files_) f.Finish();
    // A search that looks meanwhile waits until the set is whole.
    const IndexSetLock lock = IndexSetLock::Exclusive(lockFolder_);
    if (set_.Commit()) return {};
    return set_.Error();
}

}  // namespace tarvik::index
