// tarvik-index: builds the full-text index files of a reference work.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "index_builder.h"

namespace {

constexpr const char* kUsage =
    "Usage: tarvik-index [--stopwords FILE] [--exclude PATTERN]... [--quiet] PROGRAM_DIR\n"
    "\n"
    "Indexes every .htm/.html page under PROGRAM_DIR/../daten (recursively, without\n"
    "daten/index/ and the start pages index_tvk.html and index.htm) and writes\n"
    "  PROGRAM_DIR/index/words.idx phon0.idx fts.idx dateien.idx dateien.dat\n"
    "  PROGRAM_DIR/../daten/index/words.dat phon0.dat fts.dat\n"
    "The files are replaced only when the whole run succeeds.\n"
    "\n"
    "  --stopwords FILE   words of FILE (one per line, Windows-1252) are indexed only\n"
    "                     in titles and headings\n"
    "  --exclude PATTERN  leave out pages whose path below daten (with \"/\") matches\n"
    "                     the shell pattern; may be given several times\n"
    "  --quiet            no progress bar\n"
    "  --help             this text\n"
    "\n"
    "Exit status: 0 done, 1 failed (the old index is kept), 2 wrong usage.\n";

int UsageError(const std::string& message) {
    std::fprintf(stderr, "tarvik-index: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The build allocates and frees large tables in turn: keep freed memory
    // instead of handing it back and faulting it in again.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    tarvik::index::IndexOptions options;
    bool quiet = false;
    bool haveDir = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name, std::string& out) {
            const std::string prefix = std::string(name) + "=";
            if (arg == name) {
                if (i + 1 >= argc) return false;
                out = argv[++i];
                return true;
            }
            out = arg.substr(prefix.size());
            return true;
        };
        auto is = [&](const char* name) {
            return arg == name || arg.rfind(std::string(name) + "=", 0) == 0;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--quiet" || arg == "-q") {
            quiet = true;
        } else if (is("--stopwords")) {
            if (!value("--stopwords", options.stopWordFile))
                return UsageError("--stopwords needs a FILE");
        } else if (is("--exclude")) {
            std::string pattern;
            if (!value("--exclude", pattern)) return UsageError("--exclude needs a PATTERN");
            options.excludes.push_back(pattern);
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return UsageError("unknown option " + arg);
        } else if (haveDir) {
            return UsageError("only one PROGRAM_DIR may be given");
        } else {
            options.programDir = arg;
            haveDir = true;
        }
    }
    if (!haveDir) return UsageError("PROGRAM_DIR is missing");
    options.progress = !quiet && ::isatty(STDERR_FILENO);
    return tarvik::index::RunIndexer(options);
}
