// tarvik-index: builds the full-text index files of a reference work.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <string>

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
    "  -h, --help             show this text\n"
    "      --version          show the version\n"
    "\n"
    "Exit status: 0 done, 1 failed (the old index is kept), 2 wrong usage.\n";

constexpr int kVersion = 0x100;

}  // namespace

int main(int argc, char** argv) {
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
        {nullptr, 0, nullptr, 0},
    };
    tarvik::index::IndexOptions options;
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
            default:
                return tarvik::tools::UsageError(kTool,
                                                 tarvik::tools::OptionProblem(c, argv, kOptions));
        }
    }
    if (optind >= argc) return tarvik::tools::UsageError(kTool, "PROGRAM_DIR is missing");
    if (argc - optind > 1)
        return tarvik::tools::UsageError(kTool, "only one PROGRAM_DIR may be given");
    options.programDir = argv[optind];
    options.progress = !options.quiet && ::isatty(STDERR_FILENO);
    return tarvik::index::RunIndexer(options);
}
