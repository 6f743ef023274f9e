/*
 * Compares a work's search index with the pages it should have been built from. CheckIndex reports
 * the problems found in the index files, then matches the indexed path lines against the pages on
 * disk and their change times. CheckRebuild goes further: it mirrors the pages into a temporary
 * folder, runs the indexer there and compares the resulting files with the work's own.
 * UnstorableReason turns the index builder's English messages into the German of the report.
 */
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "platform/line_reader.h"
#include "run_indexer.h"
#include "search/index_format.h"
#include "work/page_contract.h"
#include "work/settings.h"
#include "work_parts.h"

namespace tarvik::check {
namespace {

// A copy of the work's tree whose pages are links to the real ones, for a
// build that must not touch the work.
bool MirrorPages(const fs::path& from, const fs::path& to, std::error_code& ec) {
    fs::create_directories(to, ec);
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path target = to / it->path().lexically_relative(from);
        if (it->is_directory(ec)) {
            // Only the index folder at the top is left out; linked files there would lead a build
            // that writes to them back into the work. Deeper folders of that name hold pages like
            // any other. Without stopping the recursion, its entries would be visited although
            // their parent folder is missing in the copy.
            if (it.depth() == 0 && it->path().filename() == "index") {
                it.disable_recursion_pending();
                continue;
            }
            fs::create_directory(target, ec);
        } else {
            fs::create_symlink(it->path(), target, ec);
        }
    }
    return !ec;
}

}  // namespace

// The index: whole, and built from the pages as they are now.
void CheckIndex(const Work& work, const index::IndexCheck& check,
                const std::vector<index::PageFile>& pages, Findings& out) {
    // Index file names are relative to the program folder. One that starts with "../" lies beside
    // it, so dropping these three characters gives the path below the content root: "../x/y"
    // becomes "x/y".
    auto shown = [&](const std::string& file) {
        return file.compare(0, 3, "../") == 0 ? file.substr(3) : work.ProgramFile(file);
    };
    const std::string files[] = {kWordsIdx, kWordsDat, kPhon0Idx,    kPhon0Dat,
                                 kFtsIdx,   kFtsDat,   kDocumentIdx, kDocumentDat};
    struct stat st {};
    // Only when all eight files are missing is this reported as one finding, in place of
    // everything below.
    if (std::none_of(std::begin(files), std::end(files), [&](const std::string& f) {
            return ::stat((work.programDir + f).c_str(), &st) == 0;
        })) {
        out.Add(Group::Index, Severity::Error, work.ProgramFile(kProgramIndexFolder), 0,
                "kein Index: die Suche findet nichts (tarvik-index " + work.programName + ")");
        return;
    }
    for (const index::IndexProblem& p : check.problems)
        out.Add(Group::Index, Severity::Error, shown(p.file), p.line, p.message);
    // With no path lines to compare, every page would be reported as new.
    if (check.pathLines.empty()) return;

    // Freshness: the same pages, none changed since the oldest index file.
    int64_t built = INT64_MAX;
    for (const std::string& f : files) {
        if (::stat((work.programDir + f).c_str(), &st) != 0) continue;
        // Seconds and nanoseconds are joined into one number so that times compare directly. The
        // oldest file counts: with index files from 100 and 200, a page changed at 150 is newer
        // than part of the index and gets reported.
        built = std::min<int64_t>(
            built, static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    }
    std::unordered_set<std::string> inIndex(check.pathLines.begin(), check.pathLines.end());
    std::unordered_set<std::string> onDisk;
    for (const index::PageFile& p : pages) {
        onDisk.insert(p.pathLine);
        const std::string page = std::string(kDaten) + "/" + p.relative;
        // A page missing from the index gets this finding only, whatever its time. A page whose
        // time equals the oldest index file's does not count as newer.
        if (!inIndex.count(p.pathLine)) {
            out.Add(Group::Index, Severity::Error, page, 0, "ist nicht im Index (neue Seite)");
        } else if (::stat(p.path.c_str(), &st) == 0 &&
                   static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec >
                       built) {
            out.Add(Group::Index, Severity::Error, page, 0, "ist neuer als der Index");
        }
    }
    // The other direction: path lines with no page on disk. They are compared in their stored
    // form; the change to UTF-8 and "/" is for display only.
    for (const std::string& line : check.pathLines) {
        if (onDisk.count(line)) continue;
        std::string path = Utf8Of(line);
        std::replace(path.begin(), path.end(), '\\', '/');
        out.Add(Group::Index, Severity::Error, shown(kDocumentDat), 0,
                "nennt die Seite " + Quote(std::string(kDaten) + "/" + path) +
                    ", die es nicht mehr gibt (oder die ausgeschlossen ist)");
    }
}

// Why the index builder cannot store a page's path, in the report's words.
std::string UnstorableReason(const std::string& why) {
    // Works by fragments of the builder's wording, tried in order. If a message there is reworded,
    // its fragment must follow here, or the English text reaches the report through the last
    // return.
    if (why.find("not UTF-8") != std::string::npos) return "der Name ist kein UTF-8";
    if (why.find("control character") != std::string::npos)
        return "der Name enthält ein Steuerzeichen oder einen Backslash";
    if (why.find("cannot hold") != std::string::npos)
        return "der Name enthält ein Zeichen, das Windows-1252 nicht kennt";
    if (why.find("longer than") != std::string::npos)
        return "der Pfad ist länger als " + std::to_string(kMaxPathLineChars) + " Zeichen";
    if (why.find("not a regular file") != std::string::npos)
        return "keine gewöhnliche Datei (etwa eine FIFO oder ein Gerät): wird nicht gelesen";
    if (why.find("larger than") != std::string::npos)
        return "größer als " + std::to_string(index::kMaxPageBytes >> 20) +
               " MiB: wird nicht gelesen";
    return why;
}

// Rebuilds the index from the pages as they are, as tarvik-index builds it
// (with the work's stop-word list), and compares every file byte for byte.
void CheckRebuild(const Work& work, const CheckOptions& options, Findings& out) {
    const std::string shownIdx = work.ProgramFile(kProgramIndexFolder);
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "tarvik-check-XXXXXX").string();
    // mkdtemp replaces the six X in place, so pattern must be writable and holds the real folder
    // name afterwards.
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        out.Add(Group::Index, Severity::Error, shownIdx, 0,
                "kein Ordner für den Vergleichsbau unter " + fs::temp_directory_path(ec).string());
        return;
    }
    const fs::path scratch(pattern);
    index::IndexOptions build;
    // The scratch folder repeats the layout of a work, with the program folder and the pages
    // folder side by side.
    build.programDir = (scratch / "programm").string();
    build.excludes = options.excludes;
    build.quiet = true;
    const std::string stopWords = work.programDir + kStopWordFile;
    struct stat st {};
    if (::stat(stopWords.c_str(), &st) == 0) build.stopWordFile = stopWords;
    fs::create_directories(build.programDir, ec);
    // The pages must be mirrored before the indexer runs. When only the indexer fails, ec is clear
    // and the message carries no system reason.
    if (!MirrorPages(work.datenDir, scratch / kDaten, ec) || index::RunIndexer(build) != 0) {
        out.Add(Group::Index, Severity::Error, shownIdx, 0,
                "der Vergleichsbau ist misslungen" + (ec ? ": " + ec.message() : std::string()));
    } else {
        const std::string built = build.programDir + "/";
        for (const char* file : {kWordsIdx, kWordsDat, kPhon0Idx, kPhon0Dat, kFtsIdx, kFtsDat,
                                 kDocumentIdx, kDocumentDat}) {
            const auto now = ByteFile::Open(work.programDir + file);
            const auto fresh = ByteFile::Open(built + file);
            // A file that can't be opened on either side is passed over here; only two readable
            // files are compared.
            if (!now || !fresh || now->Bytes() == fresh->Bytes()) continue;
            const auto a = now->Bytes(), b = fresh->Bytes();
            // The comparison stops at the shorter length, as mismatch must not read past the end
            // of b. Offsets count from 0: "abcd" against "abXd" gives 2, and "abc" against "abcde"
            // gives 3, the shorter size.
            const size_t at = static_cast<size_t>(
                std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin())
                    .first -
                a.begin());
            const std::string name = file;
            out.Add(Group::Index, Severity::Error,
                    name.compare(0, 3, "../") == 0 ? name.substr(3) : work.ProgramFile(name), 0,
                    "weicht ab Byte " + std::to_string(at) +
                        " vom Index ab, den die Seiten heute ergeben (" + std::to_string(a.size()) +
                        " statt " + std::to_string(b.size()) + " Bytes)");
        }
    }
    // Runs after success and failure alike. remove_all deletes symbolic links without following
    // them, so the real pages stay.
    fs::remove_all(scratch, ec);
}

}  // namespace tarvik::check
