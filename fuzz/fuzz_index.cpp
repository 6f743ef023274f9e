// Garbled index, list and document files under fixed queries, a suggestion
// refresh and the corrections of queries without hits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "ports/dialogs.h"
#include "search/correction.h"
#include "search/query_preparation.h"
#include "search/ranking.h"
#include "search/suggestions.h"

namespace {

// Answers at once, so no message raised during a run can wait for a person.
class QuietDialogs : public tarvik::Dialogs {
  public:
    tarvik::Answer ShowMessage(const tarvik::Message&) override { return tarvik::Answer::Ok; }
};

// The order decides which segment of the input becomes which file. Names are relative to the
// program folder, so "../daten" reaches its sibling.
const char* const kFiles[] = {"../daten/index/phon0.dat",
                              "index/phon0.idx",
                              "../daten/index/fts.dat",
                              "index/fts.idx",
                              "index/dateien.dat",
                              "index/dateien.idx",
                              "../daten/index/words.dat",
                              "index/words.idx",
                              "synonym.dat",
                              "SPERRWT.DAT"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One folder serves the whole process; each run overwrites all ten files, so no content
    // carries over.
    static const std::string dir = tarvik::fuzz::MakeProgramFolder();
    // The input is the files' contents, separated by the byte sequence "|#|".
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t pos = 0;
    for (const char* name : kFiles) {
        size_t end = input.find("|#|", pos);
        if (end == std::string::npos) end = input.size();
        // substr throws when its start lies past the end, hence the test. For "A|#|B" the first
        // file gets "A" and pos becomes 4; the second gets "B" and pos becomes 8, beyond the 5
        // bytes, so the other eight are written empty. Text after a tenth separator is dropped.
        tarvik::fuzz::WriteFile(dir + name,
                                pos <= input.size() ? input.substr(pos, end - pos) : "");
        pos = end + 3;
    }
    QuietDialogs dialogs;
    tarvik::SearchState state;
    tarvik::SearchEngine engine(dialogs, state, dir);
    for (const char* query : {"l\xE4rm", "", "a ODER (b NICHT c)", "BGV A1 \xA7 5", "z*"}) {
        state.expandedQuery = tarvik::ExpandSynonyms(query, dir + "synonym.dat");
        engine.RunSearch();
        // Turns 1 into 2 and 2 into 1, so neighbouring queries run under different settings.
        state.wholeWords = 3 - state.wholeWords;
    }
    const tarvik::WordList& words = engine.Words();
    for (const char* typed : {"Lerm", "Gef\xE4rdung UND (Schuz", "\"Lxrm\" ODER Pegl*", "ab"}) {
        tarvik::CorrectQuery(typed, words,
                             [&](const std::string& q) { return engine.FindsHits(q); });
        // Takes the typed text whole, with its quotes, brackets and operators.
        words.Candidates(typed, tarvik::kMaxCorrections);
    }
    tarvik::RefreshSuggestions(dialogs, "La", "", dir);
    tarvik::RefreshSuggestions(dialogs, "", "x;", dir);
    return 0;
}
