#include "output_files.h"

#include "search/index_files.h"
#include "search/index_format.h"

namespace tarvik::index {

namespace {
constexpr size_t kWriteBuffer = 1 << 20;
}  // namespace

IndexPaths IndexPaths::ForProgramDir(const std::string& programDir) {
    // Built whole, not assigned after: GCC 12 warns wrongly of an overlapping copy there.
    std::string p = programDir.empty() ? std::string(".") : programDir;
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
    buffer_.reserve(kWriteBuffer + kMaxKeyLineBytes);
}

void OutFile::Write(std::string_view bytes) {
    offset_ += bytes.size();
    if (file_ != nullptr && bytes.size() >= kWriteBuffer) {
        Flush();
        file_->Write(bytes);
        return;
    }
    buffer_.append(bytes);
    if (file_ != nullptr && buffer_.size() >= kWriteBuffer) Flush();
}

void OutFile::Flush() {
    if (file_ == nullptr) return;
    file_->Write(buffer_);
    buffer_.clear();
}

Status IndexOutput::Open(const IndexPaths& paths) {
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
    for (OutFile& f : files_) f.Flush();
    // A search that looks meanwhile waits until the set is whole.
    const IndexSetLock lock = IndexSetLock::Exclusive(lockFolder_);
    if (set_.Commit()) return {};
    return set_.Error();
}

}  // namespace tarvik::index
