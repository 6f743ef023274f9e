/*
 * Takes a command line through to printed results. A batch is read and checked whole before
 * anything is searched; then the run either goes to the search across works or enters the one
 * program folder and prints suggestions, word candidates or the results of its queries. One
 * SearchState and one SearchEngine serve all queries of such a run: the settings are made once,
 * and each search leaves its hits in the state, from where they are printed. Results and message
 * boxes go to out and failures to err, and a failed query does not keep the later ones from
 * running.
 */
#include "search_tool.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/cp1252.h"
#include "platform/line_reader.h"
#include "platform/status.h"
#include "ports/dialogs.h"
#include "search/correction.h"
#include "search/query_preparation.h"
#include "search/ranking.h"
#include "search/search_state.h"
#include "search/suggestions.h"
#include "search_options.h"
#include "search_run.h"

namespace tarvik {
namespace {

constexpr size_t kMaxWordCandidates = 10;

// Message boxes become "! caption: text" lines.
class PrintingDialogs : public Dialogs {
  public:
    explicit PrintingDialogs(std::FILE* out) : out_(out) {}
    Answer ShowMessage(const Message& m) override {
        const std::string line = "! " + MessageLine(m) + "\n";
        std::fwrite(line.data(), 1, line.size(), out_);
        // There is nobody to ask, so a box with other buttons than a plain OK is answered with Yes
        // and the search goes on.
        return m.buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }

  private:
    std::FILE* out_;
};

void Print(std::FILE* out, const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), out);
}

// Prints one query as a block: the "? " line, the message boxes raised on the way, the hits, "=
// code count" and the "~ " corrections. The "? " line is written before the search because the
// dialogs write to the same stream while it runs.
int RunOne(const std::string& raw, const SearchToolOptions& options, SearchEngine& engine,
           PrintingDialogs& dialogs, std::FILE* out) {
    SearchState& state = engine.State();
    Print(out, "? " + raw + "\n");
    // The folder is empty because the tool already stands in the program folder. The engine works
    // on the same state that is read for the hits below.
    const SearchActionResult result = RunQuery({raw, options.area, ""}, engine, dialogs);
    const int code = result.code;
    std::string hits;
    for (size_t k = 0; k < state.results.size(); ++k) hits += HitLine(k, state.results[k]);
    hits += "= " + std::to_string(code) + " " + std::to_string(state.results.size()) + "\n";
    for (const std::string& c : result.corrections) hits += "~ " + Cp1252ToUtf8(c) + "\n";
    Print(out, hits);
    return code;
}

// The index file a failed search could not open, for the message on stderr.
std::string WhatFailed(int code) {
    if (code == kSearchNoMemory) return "out of memory";
    const std::vector<const char*> candidates = FilesOfResultCode(code);
    if (candidates.empty()) return "unknown failure";
    char cwd[4096];
    const std::string folder = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" : "";
    // The result code only narrows the failure down to some files, so each is opened again: one
    // that opens now is ruled out, and the first that does not supplies the system's reason.
    for (const char* file : candidates) {
        Status opened;
        const int fd = OpenForReading(file, &opened);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        // Named by its full path: the tool has entered the program folder.
        opened.path = std::filesystem::path(folder + file).lexically_normal().string();
        return opened.Message();
    }
    // Every candidate opens by now, so there is no system error to tell and the first one is named
    // for them all.
    return "cannot open " + std::string(candidates.front()) + " in " + folder;
}

std::string BusyText() {
    char cwd[4096];
    const std::string folder = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : ".";
    return "the index of " + folder + " is being rebuilt: a build held its lock for the " +
           std::to_string(IndexFiles::kDefaultLockWaitMs / 1000) +
           " s the search waited; try again when it is done";
}

// Returns the exit status 1, so that a caller can report and leave in one statement.
int Failure(std::FILE* err, const std::string& message) {
    std::fprintf(err, "tarvik-search: %s\n", message.c_str());
    return 1;
}

// A batch is read whole before its first search: from a device or a pipe
// that never ends it would fill memory.
constexpr size_t kMaxBatchBytes = size_t{64} << 20;
// Far beyond any query (the search takes its first 79 characters).
constexpr size_t kMaxBatchLineBytes = size_t{64} << 10;

// The batch file's text; nothing after a message on stderr.
bool ReadBatch(std::FILE* f, const std::string& name, std::string& text, std::FILE* err) {
    char buf[65536];
    size_t lineStart = 0, line = 1;
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
        // The search for line ends starts at the newly read bytes; earlier blocks have been
        // scanned already.
        size_t from = text.size();
        text.append(buf, n);
        for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) {
            // Leaves lineStart at the overlong line, so that the check after the loop finds it and
            // reports its number.
            if (nl - lineStart > kMaxBatchLineBytes) break;
            lineStart = nl + 1;
            ++line;
        }
        // Without a further LF the line reaches to the end of the text, so a line still growing
        // across blocks is measured too. With the limit of 65536, a line of exactly 65536 bytes
        // passes and one of 65537 is refused.
        const size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        if (lineEnd - lineStart > kMaxBatchLineBytes) {
            Failure(err, "line " + std::to_string(line) + " of the batch file " + name +
                             " is longer than " + std::to_string(kMaxBatchLineBytes) +
                             " bytes; nothing was searched");
            return false;
        }
        // Checked after each block, so the text never grows past the limit by more than one
        // buffer.
        if (text.size() > kMaxBatchBytes) {
            Failure(err, "the batch file " + name + " is larger than " +
                             std::to_string(kMaxBatchBytes >> 20) + " MiB; nothing was searched");
            return false;
        }
    }
    // fread gives 0 at the end of the file and on an error alike; only ferror tells them apart.
    if (std::ferror(f)) {
        Failure(err, "cannot read the batch file " + name);
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> QueriesOf(const SearchToolOptions& options, const std::string& batchText) {
    std::vector<std::string> queries;
    // Without a batch there is exactly one query, an empty one if no words were given.
    if (!options.batch) {
        std::string joined;
        for (size_t k = 0; k < options.query.size(); ++k) {
            if (k > 0) joined += ' ';
            joined += options.query[k];
        }
        queries.push_back(std::move(joined));
        return queries;
    }
    size_t pos = 0;
    // An LF ends a line and does not open another: "a\n\nb\n" gives "a", "" and "b", and an empty
    // text gives no query at all.
    while (pos < batchText.size()) {
        size_t nl = batchText.find('\n', pos);
        if (nl == std::string::npos) nl = batchText.size();
        std::string line = batchText.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        queries.push_back(std::move(line));
        pos = nl + 1;
    }
    return queries;
}

std::string HitLine(size_t index, const SearchResult& result) {
    return std::to_string(index + 1) + "\t" + std::to_string(result.documentNumber) + "\t" +
           Cp1252ToUtf8(result.title) + "\t" + Cp1252ToUtf8(result.section) + "\n";
}

int RunSearchTool(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
                  std::FILE* err) {
    int exitStatus = 0;
    const std::optional<SearchToolOptions> parsed = ParseSearchOptions(args, out, err, exitStatus);
    if (!parsed) return exitStatus;
    const SearchToolOptions& options = *parsed;

    std::string batchText;
    if (options.batch) {
        // Opened before the change of folder below, so a relative batch path counts from the
        // folder the tool was started in.
        std::FILE* f = *options.batch == "-" ? in : std::fopen(options.batch->c_str(), "rb");
        if (!f) {
            return Failure(err,
                           Status::Failure("open the batch file", *options.batch, errno).Message());
        }
        const bool ok = ReadBatch(f, *options.batch == "-" ? "on standard input" : *options.batch,
                                  batchText, err);
        // Standard input belongs to the caller and stays open.
        if (f != in) std::fclose(f);
        if (!ok) return 1;
    }
    // Branches off before chdir, so relative work folders still resolve from the starting folder.
    if (options.AcrossWorks()) return RunCrossSearchTool(options, batchText, out, err);
    // The program folder is the working directory: every index path is relative to it.
    if (!options.programDir.empty() && ::chdir(options.programDir.c_str()) != 0) {
        return Failure(
            err, Status::Failure("enter the program folder", options.programDir, errno).Message());
    }

    PrintingDialogs dialogs(out);
    SearchState state;
    // Both values are non-zero: 1 turns whole words on and 2 turns them off, so the field must not
    // be tested as a truth value.
    state.wholeWords = options.wholeWords ? 1 : 2;
    if (options.area) state.areaFilter = Utf8ToCp1252(*options.area).substr(0, kMaxAreaFilter);

    if (options.suggest) {
        const auto lines = SuggestionLines(dialogs, *options.suggest, state.areaFilter, "");
        if (lines) {
            std::string text;
            for (const std::string& l : *lines) text += l + "\n";
            Print(out, text);
        }
        std::fflush(out);
        return 0;
    }

    SearchEngine engine(dialogs, state);
    if (options.correct) {
        const WordList& words = engine.Words();
        if (!words.Readable()) {
            return Failure(err, "cannot read the word index " +
                                    std::filesystem::path(kWordsDat).lexically_normal().string());
        }
        std::string text;
        for (const WordCandidate& c :
             words.Candidates(Utf8ToCp1252(*options.correct), kMaxWordCandidates)) {
            char distance[32];
            // Costs are kept in units of kEditCost per edit; a cost of one and a half times
            // kEditCost is printed as 1.50.
            std::snprintf(distance, sizeof distance, "%.2f",
                          static_cast<double>(c.cost) / kEditCost);
            text +=
                Cp1252ToUtf8(c.word) + "\t" + distance + "\t" + std::to_string(c.documents) + "\n";
        }
        Print(out, text);
        std::fflush(out);
        return 0;
    }
    bool failed = false;
    auto search = [&](const std::string& query) {
        const int code = RunOne(query, options, engine, dialogs, out);
        if (code == kSearchOk) return;
        failed = true;
        // Flushed first, so that the query's output comes before its error message when both
        // streams end in the same place.
        std::fflush(out);
        std::fprintf(err, "tarvik-search: the search for '%s' ended with code %d: %s\n",
                     query.c_str(), code,
                     (engine.IndexBusy() ? BusyText() : WhatFailed(code)).c_str());
    };
    for (const std::string& query : QueriesOf(options, batchText)) search(query);
    std::fflush(out);
    return failed ? 1 : 0;
}

}  // namespace tarvik
