// tarvik-search across works: the works of --library and of each
// --program-dir, searched by the library's search as the program's
// "In allen Werken suchen" does.
#include <cstdio>

#include "library/cross_search.h"
#include "library/library_file.h"
#include "platform/cp1252.h"
#include "search/suggestions.h"
#include "search_options.h"
#include "search_run.h"
#include "search_tool.h"
#include "work/work_identity.h"

namespace tarvik {
namespace {

// Writes by length, so a zero byte inside s does not end the output early.
void Print(std::FILE* out, const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), out);
}

}  // namespace

// Merges the works of the library file and of the program folders into one list, then answers
// either one suggestion request or the queries in turn. A library that cannot be read ends the run
// at once with 1, while a work that gives no answer only marks the run as failed, and the other
// works and queries still run.
int RunCrossSearchTool(const SearchToolOptions& options, const std::string& batchText,
                       std::FILE* out, std::FILE* err) {
    std::vector<LibraryWork> works;
    if (options.library) {
        Status failure;
        Library library = ReadLibrary(*options.library, &failure);
        if (!failure.Ok()) {
            std::fprintf(err, "tarvik-search: %s\n", failure.Message().c_str());
            return 1;
        }
        for (const std::string& problem : library.problems)
            std::fprintf(err, "tarvik-search: %s: %s (ignored)\n", options.library->c_str(),
                         problem.c_str());
        works = std::move(library.works);
    }
    // Folders are compared in their normal form with the library's works and those already added,
    // so a folder named twice, or also held by the library, is searched once.
    for (const std::string& dir : options.programDirs) {
        const std::string normal = NormalProgramDir(dir);
        bool known = false;
        for (const LibraryWork& work : works) known = known || work.programDir == normal;
        if (!known) works.push_back(LibraryWorkOf(normal));
    }
    // Each --program-dir leaves at least one work in the list, so this is reached only when none
    // was given.
    if (works.empty()) {
        std::fprintf(err, "tarvik-search: the library %s holds no work\n",
                     options.library ? options.library->c_str() : "");
        return 1;
    }

    CrossSearch search(std::move(works));
    if (options.suggest) {
        // Cut after the conversion: the limit counts Windows-1252 bytes, one per character, and
        // cannot split a UTF-8 sequence.
        const std::string prefix = Utf8ToCp1252(*options.suggest).substr(0, kMaxTypedPrefix);
        std::string text;
        for (const std::string& line : search.Suggestions(prefix))
            text += Cp1252ToUtf8(line) + "\n";
        Print(out, text);
        std::fflush(out);
        return 0;
    }

    bool failed = false;
    for (const std::string& query : QueriesOf(options, batchText)) {
        search.Run(Utf8ToCp1252(query), options.wholeWords ? 1 : 2);
        std::string text = "? " + query + "\n";
        // The answers are read before the next Run, as one CrossSearch serves all queries.
        for (size_t k = 0; k < search.WorkCount(); ++k) {
            const std::string prefix = search.Work(k).id + "\t";
            const WorkAnswer& answer = search.Answer(k);
            for (const Message& message : answer.messages)
                text += prefix + "! " + MessageLine(message) + "\n";
            if (answer.damaged) text += prefix + "! Fehler: " + answer.problem + "\n";
            const std::vector<SearchResult>& results = search.State(k).results;
            for (size_t j = 0; j < results.size(); ++j) text += prefix + HitLine(j, results[j]);
            text += prefix + "= " + std::to_string(answer.code) + " " +
                    std::to_string(results.size()) + "\n";
            for (const std::string& c : answer.corrections)
                text += prefix + "~ " + Cp1252ToUtf8(c) + "\n";
            if (!answer.Answered()) {
                failed = true;
                // Written and flushed before the message on stderr, so that on a shared terminal
                // the work's own lines come first. Clearing text keeps the Print after the loop
                // from repeating them.
                Print(out, text);
                text.clear();
                std::fflush(out);
                std::fprintf(err, "tarvik-search: the work %s (%s) was skipped: %s\n",
                             search.Work(k).id.c_str(), search.Work(k).programDir.c_str(),
                             answer.problem.c_str());
            }
        }
        Print(out, text);
    }
    std::fflush(out);
    return failed ? 1 : 0;
}

}  // namespace tarvik
