/*
 * Runs one index build from start to end: it checks the folders, loads the stop words, collects
 * the pages, feeds them to an IndexBuilder and lets that write the index files. The checks and the
 * reading of all pages come before the index folders are created and Write is called. Each failure
 * is reported on stderr and ends the run with 1; warnings let it go on.
 */
#include "run_indexer.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "index_builder.h"
#include "page_files.h"
#include "page_pipeline.h"
#include "platform/cp1252.h"
#include "platform/text.h"
#include "progress.h"
#include "search/index_format.h"

namespace tarvik::index {
namespace fs = std::filesystem;

namespace {

void Report(const std::string& message) {
    std::fprintf(stderr, "tarvik-index: %s\n", message.c_str());
}

// Compares device and inode instead of the path text, so a symlink or another spelling of the same
// folder counts as the same. If either path cannot be examined, the answer is false.
bool SameFolder(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The lists the search reads must be Windows-1252; a UTF-8 list silently
// matches nothing with an umlaut.
void WarnAboutUtf8List(const std::string& path) {
    std::string bytes;
    // A list that cannot be read is passed over without a message.
    if (!ReadPageFile(path, bytes).Ok() || !IsUtf8TextFile(bytes)) return;
    Report("warning: " + path +
           " is UTF-8, but the search reads it as Windows-1252: words with umlauts will not "
           "match (convert it with iconv -f UTF-8 -t WINDOWS-1252)");
}

// Checks the folders; the pages folder, or nothing after a message.
bool CheckFolders(const std::string& programDir, const std::string& given, std::string& datenDir) {
    if (!fs::is_directory(programDir)) {
        Report("cannot read the program folder " + given + ": not a folder");
        return false;
    }
    // programDir already ends in a slash here, so kPagesFolder can be appended as it is.
    // lexically_normal tidies the path as text only and resolves no symlinks.
    datenDir = fs::path(programDir + kPagesFolder).lexically_normal().string();
    if (!fs::is_directory(datenDir)) {
        Report("the program folder " + given + " has no pages folder beside it: " + datenDir +
               " is missing (PROGRAM_DIR is the folder next to daten, not the work itself)");
        return false;
    }
    // Given the pages folder itself, the index files would be written into it.
    if (SameFolder(programDir, datenDir)) {
        Report(given + " is the pages folder daten itself; give the program folder beside it");
        return false;
    }
    return true;
}

}  // namespace

int RunIndexer(const IndexOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    std::string programDir = options.programDir.empty() ? "." : options.programDir;
    // The paths below are built by plain concatenation and rely on this slash: "work" becomes
    // "work/". back() is valid because an empty folder has just been replaced by ".".
    if (programDir.back() != '/') programDir += '/';
    std::string datenDir;
    if (!CheckFolders(programDir, options.programDir, datenDir)) return 1;
    std::string error;

    IndexBuilder builder;
    if (!options.stopWordFile.empty()) {
        std::vector<std::string> stopWords;
        // A stop word file named in the options must be readable, or the run ends; the lists in
        // the program folder are only checked for their encoding.
        if (const Status read = ReadStopWords(options.stopWordFile, stopWords); !read.Ok()) {
            Report(read.Message());
            return 1;
        }
        builder.SetStopWords(stopWords);
        WarnAboutUtf8List(options.stopWordFile);
    }
    for (const char* list : {kStopWordFile, kSynonymFile}) {
        const std::string path = programDir + list;
        // Keeps a list that was also given as the stop word file from being warned about twice.
        if (path != options.stopWordFile) WarnAboutUtf8List(path);
    }

    FoundPages found;
    if (const Status walked = FindPages(datenDir, options.excludes, found); !walked.Ok()) {
        Report(walked.Message() +
               "; the old index is left as it was (--exclude leaves a folder out)");
        return 1;
    }
    // Faults of the work, unlike the pages left out by rule: told always.
    for (const std::string& w : found.unstorable) Report("warning: left out " + w);
    if (options.verbose) {
        for (const std::string& w : found.leftOut) Report("left out " + w);
    }
    const std::vector<PageFile>& pages = found.pages;
    // Finding no page counts as a failure, so an existing index is not replaced by an empty one.
    if (pages.empty()) {
        Report("no pages to index under " + datenDir + "; nothing was written");
        return 1;
    }
    // Exactly kMaxPages pages are still accepted.
    if (pages.size() > kMaxPages) {
        Report("too many pages: " + std::to_string(pages.size()) + " under " + datenDir +
               ", the index holds at most " + std::to_string(kMaxPages) + "; nothing was written");
        return 1;
    }

    // The builder gets the worker count as given, 0 included, while the page reading below has 0
    // replaced by DefaultPageWorkers().
    builder.SetThreads(options.workers);
    builder.SetSuffixesPerPass(options.suffixesPerPass);
    Progress bar(options.progress);
    bar.Stage("reading pages", pages.size());
    std::string failure;
    // Each prepared page is moved into the builder, which owns it from then on. k counts from 0,
    // so k + 1 pages are done, and the last call brings the bar to its total. A problem comes back
    // as text in failure, which must be looked at before writing.
    PreparePagesInOrder(
        pages, options.workers == 0 ? DefaultPageWorkers() : options.workers,
        [&](size_t k, PreparedPage&& page) {
            builder.AddPage(std::move(page));
            bar.Update(k + 1);
        },
        failure);
    if (!failure.empty()) {
        // The bar's line has no newline, so without this the message would be printed right behind
        // it.
        bar.Clear();
        Report(failure + "; the old index is left as it was");
        return 1;
    }

    std::error_code ec;
    // Passing ec keeps these calls from throwing; a folder that already exists is no error.
    fs::create_directories(programDir + kProgramIndexFolder, ec);
    fs::create_directories(programDir + kPagesIndexFolder, ec);
    // The amount of work is not known yet: the bar starts at 0% and takes its total from the
    // callback given to Write.
    bar.Stage("writing index", 0, false);
    const bool ok = builder.Write(IndexPaths::ForProgramDir(programDir), error,
                                  [&bar](size_t done, size_t total) { bar.Update(done, total); });
    bar.Clear();
    if (!ok) {
        Report(error + "; the old index is left as it was");
        return 1;
    }
    if (!options.quiet) {
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
        std::string notIndexed;
        // Counts only the pages that could not be stored, not those left out by rule: 3 of them
        // add "3 pages not indexed, ", none adds nothing.
        if (const size_t n = found.unstorable.size(); n > 0)
            notIndexed = std::to_string(n) + (n == 1 ? " page" : " pages") + " not indexed, ";
        std::printf("tarvik-index: %zu pages, %zu words, %s%.1f s\n", builder.PageCount(),
                    builder.KeyCount(), notIndexed.c_str(), seconds.count());
    }
    return 0;
}

}  // namespace tarvik::index
