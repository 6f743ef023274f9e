// The corrections of queries without hits on the scale corpus, through the
// path of the search action: for each row of a table (kind, typed query,
// intended query; UTF-8, tab-separated) whether the typed query finds hits,
// the time of its search, the time of its corrections and the corrections.
// Prints the word list's size, memory and load time on stderr.
// Usage: tarvik-bench-correction PROGRAM_DIR TABLE OUT
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "search/correction.h"
#include "search/query_preparation.h"
#include "search/ranking.h"
#include "searchui/search_action.h"

namespace {

using namespace tarvik;
using Clock = std::chrono::steady_clock;

class SilentDialogs : public Dialogs {
  public:
    Answer ShowMessage(const Message&) override { return Answer::Ok; }
};

double MicrosSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "Usage: tarvik-bench-correction PROGRAM_DIR TABLE OUT\n");
        return 2;
    }
    std::string dir = argv[1];
    if (dir.back() != '/') dir += '/';
    std::ifstream table(argv[2]);
    std::ofstream out(argv[3]);
    if (!table || !out) {
        std::fprintf(stderr, "tarvik-bench-correction: cannot open %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    SilentDialogs dialogs;
    SearchState state;
    SearchEngine engine(dialogs, state, dir);
    const std::string synonyms = dir + kSynonymFile;

    const auto t0 = Clock::now();
    const WordList& words = engine.Words();
    const double loadMs = MicrosSince(t0) / 1000;
    if (!words.Readable()) {
        std::fprintf(stderr, "tarvik-bench-correction: cannot read the word index of %s\n",
                     dir.c_str());
        return 1;
    }
    std::fprintf(stderr, "word list: %zu keys, %.1f MiB in memory, read in %.0f ms\n", words.Size(),
                 static_cast<double>(words.MemoryBytes()) / (1024.0 * 1024.0), loadMs);
    state.expandedQuery = "Warmlauf";
    engine.RunSearch();

    std::string line;
    while (std::getline(table, line)) {
        const size_t a = line.find('\t');
        const size_t b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        const std::string typed = Utf8ToCp1252(line.substr(a + 1, b - a - 1));
        state.queryText = typed.substr(0, kMaxTypedQuery);
        state.expandedQuery = ExpandSynonyms(state.queryText, synonyms);
        auto t = Clock::now();
        const int code = engine.RunSearch();
        const double searchUs = MicrosSince(t);
        const bool hits = code != kSearchOk || !state.results.empty();
        std::vector<std::string> corrections;
        double correctUs = 0, wordUs = 0;
        const std::string intended = Utf8ToCp1252(line.substr(b + 1));
        // A word that the search cannot find (a key past the lines a bucket's
        // scan may pass) is no correction anyone could be offered.
        const bool intendedHits =
            engine.FindsHits(ExpandSynonyms(intended.substr(0, kMaxTypedQuery), synonyms));
        if (!hits) {
            t = Clock::now();
            corrections = CorrectionsOf(state.queryText, engine, synonyms);
            correctUs = MicrosSince(t);
            t = Clock::now();
            words.Candidates(state.queryText, kMaxCorrections);
            wordUs = MicrosSince(t);
        }
        out << line << '\t' << (hits ? 1 : 0) << '\t' << (intendedHits ? 1 : 0) << '\t' << searchUs
            << '\t' << correctUs << '\t' << wordUs;
        for (const std::string& c : corrections) out << '\t' << Cp1252ToUtf8(c);
        out << '\n';
    }
    return 0;
}
