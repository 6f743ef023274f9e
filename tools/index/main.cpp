// tarvik-index: builds the full-text index files of a reference work.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "index_check.h"
#include "run_indexer.h"
#include "tool_cli.h"

namespace {

constexpr const char* kTool = "tarvik-index";

constexpr const char* kUsage =
    "Usage: tarvik-index [OPTION]... PROGRAM_DIR\n"
    "\n"
    "Indexes every .htm/.html page under PROGRAM_DIR/../daten (recursively, without\n"
    "daten/index/ and the start pages index_tvk.html, index_tvk.htm, index.htm and\n"
    "index.html at the top) and writes\n"
    "  PROGRAM_DIR/index/words.idx phon0.idx fts.idx dateien.idx dateien.dat\n"
    "  PROGRAM_DIR/../daten/index/words.dat phon0.dat fts.dat\n"
    "The files are replaced together, and only when the whole run succeeds.\n"
    "\n"
    "  -s, --stopwords FILE   words of FILE (one per line, Windows-1252) are indexed\n"
    "                         only in titles and headings\n"
    "  -x, --exclude PATTERN  leave out pages whose path below daten (with \"/\")\n"
    "                         matches the shell pattern; may be given several times\n"
    "  -q, --quiet            no progress bar and no summary line\n"
    "  -v, --verbose          list the pages left out by rule\n"
    "      --check            build nothing: check that the index files of\n"
    "                         PROGRAM_DIR are whole (exit 1 names each problem)\n"
    "  -h, --help             show this text\n"
    "      --version          show the version\n"
    "\n"
    "Exit status: 0 done, 1 failed (the old index is kept), 2 wrong usage.\n";

// Above 0xFF, so that these results of getopt_long cannot be mistaken for a short option's
// character.
constexpr int kVersion = 0x100;
constexpr int kCheck = 0x101;

// Problems go to stdout and the closing count to stderr, so a caller can collect the list alone.
// The result is the exit status of the process: 1 with at least one problem, otherwise 0.
int CheckOnly(const std::string& programDir) {
    const tarvik::index::IndexCheck check = tarvik::index::CheckIndexFiles(programDir);
    std::string dir = programDir;
    if (dir.back() != '/') dir += '/';
    for (const auto& p : check.problems) {
        if (p.line > 0)
            std::printf("%s%s:%zu: %s\n", dir.c_str(), p.file.c_str(), p.line, p.message.c_str());
        else
            std::printf("%s%s: %s\n", dir.c_str(), p.file.c_str(), p.message.c_str());
    }
    if (!check.problems.empty()) {
        std::fprintf(stderr, "%s: the index of %s is not whole (%zu problems)\n", kTool,
                     programDir.c_str(), check.problems.size());
        return 1;
    }
    std::printf("%s: index whole, %zu documents\n", kTool, check.documents);
    return 0;
}

int Main(int argc, char** argv) {
    // The build allocates and frees large tables in turn: keep freed memory
    // instead of handing it back and faulting it in again.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);

    static const option kOptions[] = {
        {"stopwords", required_argument, nullptr, 's'},
        {"exclude", required_argument, nullptr, 'x'},
        {"quiet", no_argument, nullptr, 'q'},
        {"verbose", no_argument, nullptr, 'v'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, kVersion},
        {"check", no_argument, nullptr, kCheck},
        {nullptr, 0, nullptr, 0},
    };
    tarvik::index::IndexOptions options;
    bool checkOnly = false;
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, ":s:x:qvh", kOptions, nullptr)) != -1;) {
        switch (c) {
            case 's':
                options.stopWordFile = optarg;
                break;
            case 'x':
                options.excludes.push_back(optarg);
                break;
            case 'q':
                options.quiet = true;
                break;
            case 'v':
                options.verbose = true;
                break;
            case 'h':
                std::fputs(kUsage, stdout);
                return 0;
            case kVersion:
                tarvik::tools::PrintVersion(kTool);
                return 0;
            case kCheck:
                checkOnly = true;
                break;
            default:
                return tarvik::tools::UsageError(kTool,
                                                 tarvik::tools::OptionProblem(c, argv, kOptions));
        }
    }
    if (optind >= argc) return tarvik::tools::UsageError(kTool, "PROGRAM_DIR is missing");
    if (argc - optind > 1)
        return tarvik::tools::UsageError(kTool, "only one PROGRAM_DIR may be given");
    options.programDir = argv[optind];
    if (checkOnly) return CheckOnly(options.programDir);
    options.progress = !options.quiet && ::isatty(STDERR_FILENO);
    return tarvik::index::RunIndexer(options);
}

}  // namespace

int main(int argc, char** argv) {
    // A failed run keeps the old index: the files it had begun stay
    // temporary, and the next build removes them.
    return tarvik::tools::GuardedMain(kTool, 1, [&] { return Main(argc, argv); });
}
