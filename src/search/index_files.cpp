/*
 * Holds a work's index files open between searches and reads them again as one set when something
 * on disk has changed. Refresh compares the identities of the folders and open files with those
 * recorded at the last read; if they differ, it takes the shared folder lock and ReadSet replaces
 * the descriptors, bucket starts, document offsets and identities together. StretchEnd and
 * Fingerprint answer from what that read left behind, so Refresh has to run before them.
 */
#include "search/index_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

#include "platform/line_reader.h"

namespace tarvik {

namespace {

// In the order of IndexFiles::File.
constexpr const char* kPaths[] = {kPhon0Idx, kPhon0Dat, kFtsIdx, kFtsDat, kDocumentDat};
// Where the files lie: the stop words, the directories, the key data files.
constexpr const char* kFolders[] = {".", kProgramIndexFolder, kPagesIndexFolder};

// O_CLOEXEC matters for the lock: flock belongs to the open file description, so a program started
// meanwhile would otherwise inherit the descriptor and keep the lock held.
int OpenFolder(const std::string& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

IndexSetLock IndexSetLock::Exclusive(const std::string& folder) {
    IndexSetLock lock;
    lock.fd_ = OpenFolder(folder);
    if (lock.fd_ < 0) return lock;
    while (::flock(lock.fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
    return lock;
}

IndexSetLock IndexSetLock::Shared(const std::string& folder, int waitMs) {
    IndexSetLock lock;
    lock.fd_ = OpenFolder(folder);
    if (lock.fd_ < 0) return lock;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // The deadline is checked only after a failed attempt, so a waitMs of 0 still tries once.
    while (::flock(lock.fd_, LOCK_SH | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) break;  // no locks here: read as it is
        if (std::chrono::steady_clock::now() >= until) {
            lock.busy_ = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return lock;
}

// The source gives up its descriptor; otherwise its destructor would close it and release the lock
// the new object relies on.
IndexSetLock::IndexSetLock(IndexSetLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), busy_(other.busy_) {}

IndexSetLock::~IndexSetLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

IndexFiles::IndexFiles(std::string programDir, int lockWaitMs)
    : programDir_(std::move(programDir)), lockWaitMs_(lockWaitMs) {
    // CloseAll closes every descriptor that is not negative, so the array needs -1 before its
    // first use.
    fds_.fill(-1);
}

IndexFiles::~IndexFiles() {
    CloseAll();
}

IndexFiles::Identities IndexFiles::LookAtAll() const {
    Identities all{};
    struct stat st {};
    for (size_t k = 0; k < std::size(kFolders); ++k) {
        all[k] = FileIdentity::OfPath(programDir_ + kFolders[k]);
    }
    // A file rewritten in place keeps its folder as it was.
    for (size_t k = 0; k <= kFileCount; ++k) {
        // The open descriptor is asked, not the path: it shows a change in place, while a file
        // replaced by renaming shows up in its folder. A file that is not open keeps the default
        // identity.
        const int fd = k < kFileCount ? fds_[k] : documentOffsetsFile_;
        if (fd >= 0 && ::fstat(fd, &st) == 0) all[std::size(kFolders) + k] = FileIdentity::Of(st);
    }
    return all;
}

void IndexFiles::CloseAll() {
    for (int& fd : fds_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    if (documentOffsetsFile_ >= 0) ::close(documentOffsetsFile_);
    documentOffsetsFile_ = -1;
}

bool IndexFiles::Refresh() {
    busy_ = false;
    // An unchanged set is used without taking the lock. When the lock stays busy below,
    // identities_ is left alone, so the next call tries again.
    if (read_ && LookAtAll() == identities_) return true;
    const IndexSetLock lock = IndexSetLock::Shared(programDir_ + kProgramIndexFolder, lockWaitMs_);
    busy_ = lock.Busy();
    if (busy_) return false;
    ReadSet();
    return true;
}

void IndexFiles::ReadSet() {
    CloseAll();
    identities_ = LookAtAll();  // the folders, before anything in them is read
    read_ = true;
    ++generation_;
    for (size_t f = 0; f < kFileCount; ++f) {
        // Emptied first, so that a file that fails to open gives null from Bytes and not the
        // previous set's content.
        bytes_[f].reset();
        fds_[f] = OpenForReading(programDir_ + kPaths[f]);
        if (fds_[f] >= 0) bytes_[f] = ByteFile::OfDescriptor(fds_[f], true);
    }
    documentOffsetsFile_ = OpenForReading(programDir_ + kDocumentIdx);
    // Needs bytes_ filled by the loop above.
    ReadKeyDirectory(kPhon0Directory);
    ReadKeyDirectory(kFtsDirectory);
    sparse_ = {};

    const std::optional<ByteFile> documents =
        documentOffsetsFile_ >= 0 ? ByteFile::OfDescriptor(documentOffsetsFile_) : std::nullopt;
    documentsOpened_ = documents.has_value();
    documentOffsets_.assign(kDocumentTableSize, 0);
    documentTableFull_ = false;
    documentCount_ = 0;
    if (documents) {
        // An incomplete last entry is dropped: 10 bytes give 2 entries. The table keeps its full
        // length, with zeros behind the entries read.
        const size_t entries =
            std::min(documents->Size() / kDocumentEntryBytes, kDocumentTableSize);
        for (size_t k = 0; k < entries; ++k) {
            // The cast brings offsets from 2^31 upwards, read as negative, back to their unsigned
            // value.
            documentOffsets_[k] =
                static_cast<uint32_t>(*documents->ReadInt32(k * kDocumentEntryBytes));
        }
        documentTableFull_ = entries == kDocumentTableSize;
        documentCount_ = entries;
    }
    // Only the files' identities are taken now, since they were not open before. The folders keep
    // the earlier look, so a rename during the read makes the next Refresh read again.
    const Identities held = LookAtAll();
    std::copy(held.begin() + std::size(kFolders), held.end(),
              identities_.begin() + std::size(kFolders));
}

uint64_t IndexFiles::Fingerprint() const {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the identities' fields
    auto mix = [&h](uint64_t v) {
        // Goes in byte by byte, lowest first, so the result does not depend on the machine's byte
        // order.
        for (int k = 0; k < 8; ++k) {
            h ^= (v >> (8 * k)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    for (const FileIdentity& id : identities_) {
        mix(id.exists);
        mix(id.device);
        mix(id.inode);
        mix(static_cast<uint64_t>(id.size));
        mix(static_cast<uint64_t>(id.modified.tv_sec));
        mix(static_cast<uint64_t>(id.modified.tv_nsec));
        mix(static_cast<uint64_t>(id.changed.tv_sec));
        mix(static_cast<uint64_t>(id.changed.tv_nsec));
    }
    return h;
}

// The distinct starts of the buckets, for where a stretch ends.
void IndexFiles::ReadKeyDirectory(File file) {
    std::vector<int64_t>& starts = starts_[file == kFtsDirectory ? 1 : 0];
    starts.clear();
    const ByteFile* bytes = Bytes(file);
    if (bytes == nullptr) return;
    const size_t entries = std::min(bytes->Size() / kBucketEntryBytes, size_t{kBucketCount});
    for (size_t k = 0; k < entries; ++k) {
        const int32_t v = *bytes->ReadInt32(k * kBucketEntryBytes);
        if (v != -1) starts.push_back(v);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
}

int64_t IndexFiles::StretchEnd(File directory, int64_t start) const {
    const std::vector<int64_t>& s = starts_[directory == kFtsDirectory ? 1 : 0];
    // Strictly greater than start: with starts 0, 40 and 95, a stretch from 40 ends at 95, and one
    // from 95 has no next bucket and gets the largest int64_t.
    const auto next = std::upper_bound(s.begin(), s.end(), start);
    return next == s.end() ? std::numeric_limits<int64_t>::max() : *next;
}

}  // namespace tarvik
