/*
 * Turns the argument list into a SearchToolOptions, or into an exit status with the text for it
 * already printed. The arguments are copied into a writable argv for getopt_long, whose results
 * fill the options one by one; what is left over becomes the query. Combinations are checked only
 * after the whole line is read, so the order of the options does not matter to them. An empty
 * result tells the caller to stop with exitStatus; otherwise exitStatus is left untouched. Parsing
 * goes through getopt's global variables, so two calls must not overlap.
 */
#include "search_options.h"

#include "tarvik_version.h"
#include "tool_cli.h"

namespace tarvik {
namespace {

constexpr const char* kTool = "tarvik-search";

// Printed with fputs, not as a format, so a percent sign would stand for itself.
constexpr const char* kUsage =
    "Usage:\n"
    "  tarvik-search [OPTION]... QUERY...\n"
    "  tarvik-search [OPTION]... --batch FILE|-\n"
    "  tarvik-search [--program-dir DIR] [--area FILTER] --suggest PREFIX\n"
    "  tarvik-search [--program-dir DIR] --correct WORD\n"
    "  tarvik-search --library FILE | --program-dir A --program-dir B... ...\n"
    "\n"
    "Searches the index files of a program folder as the search dialog does.\n"
    "  --program-dir DIR  the program folder (default: the current folder); given\n"
    "                     more than once, the search runs in each of these works\n"
    "  --library FILE     search every work of a library file (with the works of\n"
    "                     --program-dir); each line of a work begins with its id\n"
    "                     and a tab, and suggestions come from all works\n"
    "  --whole-words      whole words only (default: also parts of words)\n"
    "  --area FILTER      the area filter of a search area (given: search areas\n"
    "                     are configured)\n"
    "  --batch FILE|-     one query per line, UTF-8; the state of one run is kept\n"
    "  --suggest PREFIX   print the suggestion list for a typed prefix\n"
    "  --correct WORD     print the words of the index close to WORD:\n"
    "                     'word<TAB>distance<TAB>documents', closest first\n"
    "  -h, --help         show this text\n"
    "  --version          show the version\n"
    "A query word that begins with \"-\" follows \"--\".\n"
    "\n"
    "Output per query: '? query', '! caption: text' per message box,\n"
    "'rank<TAB>document<TAB>title<TAB>section' per hit, '= code count', and for\n"
    "a search without hits '~ corrected query' per correction that finds some,\n"
    "best first.\n"
    "Across works, after '? query' and per work in turn: its lines as above, each\n"
    "with 'ID<TAB>' in front; a work that did not answer has no hits, and its\n"
    "last '!' line names the missing or damaged file.\n"
    "Exit status: 0 every search ran, 1 a search failed or a file could not be read\n"
    "(stderr names it), 2 wrong usage.\n";

// Long options only (but --help): a query word may not be taken for one.
enum LongOption {
    // Starts above every character value, so no long option can be mistaken for 'h' or for the '?'
    // and ':' that getopt_long returns on errors.
    kProgramDir = 0x100,
    kLibrary,
    kWholeWords,
    kArea,
    kBatch,
    kSuggest,
    kCorrect,
    kVersion
};

}  // namespace

std::optional<SearchToolOptions> ParseSearchOptions(const std::vector<std::string>& args,
                                                    std::FILE* out, std::FILE* err,
                                                    int& exitStatus) {
    // With a null flag, getopt_long returns the last column; the row of zeros ends the table.
    // Unambiguous abbreviations are accepted too, so a new name can make a shortened one
    // ambiguous.
    static const option kOptions[] = {
        {"program-dir", required_argument, nullptr, kProgramDir},
        {"library", required_argument, nullptr, kLibrary},
        {"whole-words", no_argument, nullptr, kWholeWords},
        {"area", required_argument, nullptr, kArea},
        {"batch", required_argument, nullptr, kBatch},
        {"suggest", required_argument, nullptr, kSuggest},
        {"correct", required_argument, nullptr, kCorrect},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    std::vector<std::string> copies;
    copies.reserve(args.size() + 1);
    // getopt_long starts reading at index 1, so the tool's name fills index 0.
    copies.push_back(kTool);
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of copies, which must not grow or change from here on.
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(copies.size());

    // Returns nullopt so that a caller can report the problem and leave in one statement.
    auto usage = [&](const std::string& problem) {
        std::fprintf(err, "%s: %s\nTry '%s --help' for more information.\n", kTool, problem.c_str(),
                     kTool);
        exitStatus = tools::kExitUsage;
        return std::nullopt;
    };
    SearchToolOptions options;
    optind = 0;  // start afresh: the parser may run more than once in a process
    opterr = 0;
    // The leading ":" makes a missing argument come back as ':' instead of '?', which lets
    // OptionProblem tell the two apart.
    for (int c; (c = getopt_long(argc, argv.data(), ":h", kOptions, nullptr)) != -1;) {
        switch (c) {
            case kProgramDir:
                options.programDir = optarg;
                // The list keeps every folder while programDir keeps the last: after
                // "--program-dir A --program-dir B" they hold A, B and B.
                options.programDirs.push_back(optarg);
                break;
            case kLibrary:
                options.library = optarg;
                break;
            case kWholeWords:
                options.wholeWords = true;
                break;
            case kArea:
                options.area = optarg;
                break;
            case kBatch:
                options.batch = optarg;
                break;
            case kSuggest:
                options.suggest = optarg;
                break;
            case kCorrect:
                options.correct = optarg;
                break;
            // Takes effect where it stands: a wrong option before it is reported instead, and
            // anything after it is not looked at.
            case 'h':
                std::fputs(kUsage, out);
                exitStatus = 0;
                return std::nullopt;
            case kVersion:
                std::fprintf(out, "%s %s\n", kTool, TARVIK_VERSION);
                exitStatus = 0;
                return std::nullopt;
            default:
                return usage(tools::OptionProblem(c, argv.data(), kOptions));
        }
    }
    // GNU getopt_long has moved the operands behind the options, so "foo --whole-words bar" gives
    // foo and bar. The end stops short of the closing null pointer, from which no string may be
    // built.
    options.query.assign(argv.begin() + optind, argv.end() - 1);
    // "--suggest ab foo" counts two modes and is refused.
    const int modes = (options.batch ? 1 : 0) + (options.suggest ? 1 : 0) +
                      (options.correct ? 1 : 0) + (options.query.empty() ? 0 : 1);
    if (modes == 0) return usage("no query given");
    if (modes > 1) return usage("give either queries, --batch, --suggest or --correct");
    // A search area is a work's own: its filters mean nothing in another work.
    if (options.AcrossWorks() && options.area)
        return usage("--area applies to the search of one work");
    // RunCrossSearchTool does not look at --correct, so the pair is refused here instead of being
    // ignored.
    if (options.AcrossWorks() && options.correct)
        return usage("--correct applies to the search of one work");
    return options;
}

}  // namespace tarvik
