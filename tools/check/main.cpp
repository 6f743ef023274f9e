// tarvik-check: finds what would let a work's readers down before it ships.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tool_cli.h"
#include "work_check.h"

namespace {

// Used for the version, usage errors and the failure line, so all of them carry the same name.
constexpr const char* kTool = "tarvik-check";

constexpr const char* kUsage =
    "Usage: tarvik-check [OPTION]... PROGRAM_DIR\n"
    "\n"
    "Reads the work of PROGRAM_DIR (its pages in PROGRAM_DIR/../daten) as the reader\n"
    "would and reports, grouped by check, each finding with its file and line:\n"
    "  Start und Rahmen          the start page and its frame \"content\"\n"
    "  Links                     local links and sources that miss, match only without\n"
    "                            regard to case, or leave the work\n"
    "  Seitenvertrag             menu_cmd, titles, the form frm2, hash commands\n"
    "  Einstellungen und Listen  tarvik.ini (its [Werk] too), the menu file, ord.js,\n"
    "                            search areas, ids shared in a library (--library)\n"
    "  Zeichensätze und Namen    list encodings, file names, lengths the index keeps\n"
    "  Index                     index files whole and built from the pages as they are\n"
    "\n"
    "  -a, --anchors          also check that every #fragment names an anchor\n"
    "  -d, --deep             rebuild the index aside (with PROGRAM_DIR/SPERRWT.DAT as\n"
    "                         stop words when it exists) and compare it byte for byte\n"
    "  -j, --json             write the report as JSON on stdout\n"
    "  -s, --strict           warnings fail the check too\n"
    "  -l, --library FILE     also warn when another work of this library file (or\n"
    "                         this work) bears the same id as a work of it\n"
    "  -x, --exclude PATTERN  pages left out of the index, as given to tarvik-index\n"
    "                         (shell pattern on the path below daten); may be repeated\n"
    "  -q, --quiet            no progress bar\n"
    "  -h, --help             show this text\n"
    "      --version          show the version\n"
    "\n"
    "Exit status: 0 no errors (warnings allowed unless --strict), 1 errors found,\n"
    "2 wrong usage or a work that cannot be checked (the reason on stderr).\n";

// Lies above every value a single byte can have, so getopt_long can return it for --version
// without it being mistaken for a short option.
constexpr int kVersion = 0x100;
// The work could not be checked at all: no program folder, no pages folder.
constexpr int kExitCannotCheck = 2;

// Reads the options, runs the check and prints a single report. Returns 0 or 1 from ExitStatus, 2
// when the work can't be checked, or what UsageError gives for a wrong command line.
int Main(int argc, char** argv) {
    // Each long option except version returns the letter of its short form, so the switch handles
    // both alike. A new option needs an entry here, its letter in the string below and a case. The
    // row of zeros ends the table and must stay last.
    static const option kOptions[] = {
        {"anchors", no_argument, nullptr, 'a'},       {"deep", no_argument, nullptr, 'd'},
        {"json", no_argument, nullptr, 'j'},          {"strict", no_argument, nullptr, 's'},
        {"exclude", required_argument, nullptr, 'x'}, {"library", required_argument, nullptr, 'l'},
        {"quiet", no_argument, nullptr, 'q'},         {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, kVersion},  {nullptr, 0, nullptr, 0},
    };
    tarvik::check::CheckOptions options;
    bool json = false, strict = false, quiet = false;
    // Keeps getopt_long from printing messages of its own; the default case words them through
    // OptionProblem.
    opterr = 0;
    // The leading ":" makes a missing argument come back as ":" and not as "?", so the two
    // mistakes can be told apart. The colons after x and l mark the options that take an argument.
    for (int c; (c = getopt_long(argc, argv, ":adjsx:l:qh", kOptions, nullptr)) != -1;) {
        switch (c) {
            case 'a':
                options.anchors = true;
                break;
            case 'd':
                options.deep = true;
                break;
            case 'j':
                json = true;
                break;
            case 's':
                strict = true;
                break;
            case 'x':
                // Each -x adds a pattern, whereas a repeated -l replaces the file given before.
                options.excludes.push_back(optarg);
                break;
            case 'l':
                options.library = optarg;
                break;
            case 'q':
                quiet = true;
                break;
            case 'h':
                // Help and version end the run at once, so options after them are not read and
                // PROGRAM_DIR may be missing.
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
    // After the loop, optind is the index of the first argument that is no option. With argc 3 and
    // optind 2 there is exactly one folder; with argc 4 there are two, which is refused.
    if (optind >= argc) return tarvik::tools::UsageError(kTool, "PROGRAM_DIR is missing");
    if (argc - optind > 1)
        return tarvik::tools::UsageError(kTool, "only one PROGRAM_DIR may be given");
    options.programDir = argv[optind];
    // The progress bar needs a terminal on stderr, so a redirected stderr gets none even without
    // --quiet.
    options.progress = !quiet && ::isatty(STDERR_FILENO);

    const tarvik::check::CheckResult result = tarvik::check::CheckWork(options);
    // Comes before any output on stdout, so a run that could not check the work writes its reason
    // to stderr and leaves no partial report or JSON behind.
    if (!result.failure.empty()) {
        std::fprintf(stderr, "%s: %s\n", kTool, result.failure.c_str());
        return kExitCannotCheck;
    }
    // Worked out before the report, because the JSON carries the status too and must agree with
    // what the process returns.
    const int status = tarvik::check::ExitStatus(result.findings, strict);
    const std::string report =
        json ? tarvik::check::JsonReport(result.findings, options.programDir, result.pages, status)
             : tarvik::check::TextReport(result.findings);
    // Written by length and not as a format string, so a "%" or a zero byte in a file name or
    // message does no harm.
    std::fwrite(report.data(), 1, report.size(), stdout);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // GuardedMain is given the same status 2 that Main returns for a work it cannot check. The
    // lambda may capture by reference, since argc and argv last until main returns.
    return tarvik::tools::GuardedMain(kTool, kExitCannotCheck, [&] { return Main(argc, argv); });
}
