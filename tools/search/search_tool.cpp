#include "search_tool.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/cp1252.h"
#include "ports/dialogs.h"
#include "search/query_preparation.h"
#include "search/ranking.h"
#include "search/search_state.h"
#include "search/suggestions.h"
#include "searchui/search_action.h"

namespace tarvik {
namespace {

constexpr const char* kUsage =
    "Usage:\n"
    "  tarvik-search [--program-dir DIR] [--whole-words] [--area FILTER] QUERY...\n"
    "  tarvik-search [--program-dir DIR] [--whole-words] [--area FILTER] --batch FILE|-\n"
    "  tarvik-search [--program-dir DIR] [--area FILTER] --suggest PREFIX\n"
    "\n"
    "Searches the index files of a program folder like the search dialog does.\n"
    "  --program-dir DIR  the program folder (default: the current folder)\n"
    "  --whole-words      whole words only (default: also parts of words)\n"
    "  --area FILTER      the area filter of a search area (given: search areas configured)\n"
    "  --batch FILE|-     one query per line, UTF-8; the state of one run is kept\n"
    "  --suggest PREFIX   print the suggestion list for a typed prefix\n"
    "Output per query: '? query', '! caption: text' per message box,\n"
    "'rank<TAB>document<TAB>title<TAB>section' per hit, '= code count'.\n"
    "Exit status 0 when every query ran, 2 on a usage error.\n";

// Message boxes become "! caption: text" lines.
class PrintingDialogs : public Dialogs {
  public:
    explicit PrintingDialogs(std::FILE* out) : out_(out) {}
    Answer ShowMessage(const Message& m) override {
        std::string text;
        for (size_t i = 0; i < m.text.size(); ++i) {
            const char c = m.text[i];
            if (c == '\r' && i + 1 < m.text.size() && m.text[i + 1] == '\n') continue;
            text += (c == '\r' || c == '\n') ? ' ' : c;
        }
        const std::string line = "! " + Cp1252ToUtf8(m.caption) + ": " + Cp1252ToUtf8(text) + "\n";
        std::fwrite(line.data(), 1, line.size(), out_);
        return m.buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }

  private:
    std::FILE* out_;
};

struct Options {
    std::string programDir;
    bool wholeWords = false;
    std::optional<std::string> area;
    std::optional<std::string> batch;
    std::optional<std::string> suggest;
    std::vector<std::string> query;
};

void Print(std::FILE* out, const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), out);
}

void RunOne(const std::string& raw, const Options& options, SearchEngine& engine,
            PrintingDialogs& dialogs, std::FILE* out) {
    SearchState& state = engine.State();
    Print(out, "? " + raw + "\n");
    SearchActionInput input;
    input.fieldText = Utf8ToCp1252(raw);
    // A given area stands for configured search areas with that area chosen.
    if (options.area) input.areaPosition = 1;
    SearchActionHooks hooks;
    hooks.areaFilterOf = [&options](int) { return Utf8ToCp1252(*options.area); };
    const int code = RunSearchAction(input, engine, dialogs, hooks).code;
    std::string hits;
    for (size_t k = 0; k < state.results.size(); ++k) {
        const SearchResult& r = state.results[k];
        hits += std::to_string(k + 1) + "\t" + std::to_string(r.documentNumber) + "\t" +
                Cp1252ToUtf8(r.title) + "\t" + Cp1252ToUtf8(r.section) + "\n";
    }
    hits += "= " + std::to_string(code) + " " + std::to_string(state.results.size()) + "\n";
    Print(out, hits);
}

bool ReadAll(std::FILE* f, std::string& text) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    return !std::ferror(f);
}

int Usage(std::FILE* err, const std::string& problem) {
    if (!problem.empty()) std::fprintf(err, "tarvik-search: %s\n", problem.c_str());
    std::fputs(kUsage, err);
    return 2;
}

}  // namespace

int RunSearchTool(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
                  std::FILE* err) {
    Options options;
    bool optionsDone = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsDone || a.size() < 2 || a.compare(0, 2, "--") != 0) {
            options.query.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsDone = true;
            continue;
        }
        if (a == "--help") {
            std::fputs(kUsage, out);
            return 0;
        }
        if (a == "--whole-words") {
            options.wholeWords = true;
            continue;
        }
        std::string name = a, value;
        const size_t eq = a.find('=');
        bool hasValue = false;
        if (eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            hasValue = true;
        }
        if (name != "--program-dir" && name != "--area" && name != "--batch" &&
            name != "--suggest") {
            return Usage(err, "unknown option " + a);
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) return Usage(err, "option " + name + " needs a value");
            value = args[++i];
        }
        if (name == "--program-dir") options.programDir = value;
        if (name == "--area") options.area = value;
        if (name == "--batch") options.batch = value;
        if (name == "--suggest") options.suggest = value;
    }
    const int modes =
        (options.batch ? 1 : 0) + (options.suggest ? 1 : 0) + (options.query.empty() ? 0 : 1);
    if (modes == 0) return Usage(err, "no query given");
    if (modes > 1) return Usage(err, "give either queries, --batch or --suggest");

    std::string batchText;
    if (options.batch) {
        std::FILE* f = *options.batch == "-" ? in : std::fopen(options.batch->c_str(), "rb");
        if (!f) {
            return Usage(err,
                         "cannot open batch file " + *options.batch + ": " + std::strerror(errno));
        }
        const bool ok = ReadAll(f, batchText);
        if (f != in) std::fclose(f);
        if (!ok) return Usage(err, "cannot read batch file " + *options.batch);
    }
    // The program folder is the working directory: every index path is relative to it.
    if (!options.programDir.empty() && ::chdir(options.programDir.c_str()) != 0) {
        return Usage(
            err, "cannot enter program folder " + options.programDir + ": " + std::strerror(errno));
    }

    PrintingDialogs dialogs(out);
    SearchState state;
    state.wholeWords = options.wholeWords ? 1 : 2;
    if (options.area) state.areaFilter = Utf8ToCp1252(*options.area).substr(0, kMaxAreaFilter);

    if (options.suggest) {
        const std::string prefix = Utf8ToCp1252(*options.suggest).substr(0, kMaxTypedPrefix);
        const auto lines = RefreshSuggestions(dialogs, prefix, state.areaFilter);
        if (lines) {
            std::string text;
            for (const std::string& l : *lines) text += Cp1252ToUtf8(l) + "\n";
            Print(out, text);
        }
        std::fflush(out);
        return 0;
    }

    SearchEngine engine(dialogs, state);
    if (options.batch) {
        size_t pos = 0;
        while (pos < batchText.size()) {
            size_t nl = batchText.find('\n', pos);
            if (nl == std::string::npos) nl = batchText.size();
            std::string line = batchText.substr(pos, nl - pos);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            RunOne(line, options, engine, dialogs, out);
            pos = nl + 1;
        }
    } else {
        std::string joined;
        for (size_t k = 0; k < options.query.size(); ++k) {
            if (k > 0) joined += ' ';
            joined += options.query[k];
        }
        RunOne(joined, options, engine, dialogs, out);
    }
    std::fflush(out);
    return 0;
}

}  // namespace tarvik
