// Searching and suggestions on the scale corpus, side by side:
//   RunSearch against the equivalent SQLite FTS5 query (prefix MATCH, bm25
//   order, LIMIT 5999, titles fetched), per query class;
//   RefreshSuggestions against a plain memchr scan over the same bytes of
//   words.dat. Prints the ratios after the Google Benchmark table, by CPU
//   time (both sides run on one thread; wall clock only when the machine is
//   idle), each beside its goal, and the sparse index of the key files: its
//   memory and the time its stretches took to build.
// Usage: tarvik-bench-search CORPUS_DIR [benchmark flags]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "platform/line_reader.h"
#include "query_classes.h"
#include "search/collation.h"
#include "search/index_records.h"
#include "search/ranking.h"
#include "search/search_state.h"
#include "search/suggestions.h"

namespace {

using namespace tarvik;
using namespace tarvik::bench;

// Answers Ok at once to whatever the engine or the suggestions want to show, so no box can stop a
// timed loop.
class SilentDialogs : public Dialogs {
  public:
    Answer ShowMessage(const Message&) override { return Answer::Ok; }
};

// One global instance, since the benchmark functions get only their query or prefix as argument.
// main fills programDir and db before any benchmark runs; TarvikSearch adds to the totals below,
// and main prints them afterwards.
struct Corpus {
    std::string programDir;
    sqlite3* db = nullptr;
    // The sparse indexes the search benchmarks built: stretches, points, bytes, seconds.
    size_t stretches = 0, points = 0, bytes = 0;
    double buildSeconds = 0;
};

Corpus corpus;

// The engine lives outside the timed loop, so the iterations of one call share its opened files
// and the sparse stretches already built. Google Benchmark may call this function several times
// with growing iteration counts, and each call starts with a new engine.
void TarvikSearch(benchmark::State& bench, const Query& q) {
    SilentDialogs dialogs;
    SearchState state;
    SearchEngine engine(dialogs, state, corpus.programDir);
    size_t hits = 0;
    for (auto _ : bench) {
        // The query goes in as already expanded, so no synonym lookup is part of the measured
        // time.
        state.expandedQuery = q.tarvik;
        const int code = engine.RunSearch();
        // A run marked with an error is left out by the Collector, so its query class gets no
        // ratio.
        if (code != 0) bench.SkipWithError("RunSearch failed");
        hits = state.results.size();
        benchmark::DoNotOptimize(state.results.data());
    }
    bench.counters["hits"] = static_cast<double>(hits);
    // Runs after the loop, where the timer has stopped. The totals grow with every call of this
    // function, so a stretch built by the engines of two calls counts twice.
    for (IndexFiles::File f : {IndexFiles::kPhon0Data, IndexFiles::kFtsData}) {
        const SparseKeyIndex& sparse = engine.Files().Sparse(f);
        corpus.stretches += sparse.Stretches();
        corpus.points += sparse.Samples();
        corpus.bytes += sparse.MemoryBytes();
        corpus.buildSeconds += sparse.BuildSeconds();
    }
}

// The sparse index of every bucket: one search for each two-letter start.
void ReportWholeSparseIndex() {
    SilentDialogs dialogs;
    SearchState state;
    SearchEngine engine(dialogs, state, corpus.programDir);
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (char a : letters) {
        for (char b : letters) {
            state.expandedQuery = std::string{a, b, 'q', 'x', 'q'};
            engine.RunSearch();
        }
    }
    size_t stretches = 0, points = 0, bytes = 0;
    double seconds = 0;
    for (IndexFiles::File f : {IndexFiles::kPhon0Data, IndexFiles::kFtsData}) {
        const SparseKeyIndex& sparse = engine.Files().Sparse(f);
        stretches += sparse.Stretches();
        points += sparse.Samples();
        bytes += sparse.MemoryBytes();
        seconds += sparse.BuildSeconds();
    }
    std::printf(
        "sparse index, every bucket: %zu stretches, %zu points, %.2f MiB, built in %.0f ms in "
        "all (each stretch at the first lookup in it)\n",
        stretches, points, bytes / 1048576.0, seconds * 1000);
}

// The statement is prepared once, before the loop: the time covers binding, stepping through the
// rows and resetting, but not the parsing of the SQL.
void Fts5Search(benchmark::State& bench, const Query& q) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(corpus.db,
                           "SELECT rowid, title FROM docs WHERE docs MATCH ?1 ORDER BY bm25(docs) "
                           "LIMIT 5999",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        bench.SkipWithError("prepare failed");
        return;
    }
    size_t hits = 0;
    for (auto _ : bench) {
        // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text. That holds
        // because q outlives the statement, which is finalized before this function returns.
        sqlite3_bind_text(stmt, 1, q.fts5.c_str(), -1, SQLITE_STATIC);
        hits = 0;
        size_t bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Reads each title and measures its length, so that fetching it is part of the work;
            // DoNotOptimize on the sum keeps the compiler from dropping it. A NULL title counts as
            // 0 bytes.
            const unsigned char* title = sqlite3_column_text(stmt, 1);
            bytes += title ? std::strlen(reinterpret_cast<const char*>(title)) : 0;
            ++hits;
        }
        // Needed before the next iteration: SQLite refuses to bind a parameter while a statement
        // is still being stepped.
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(stmt);
    bench.counters["hits"] = static_cast<double>(hits);
}

void TarvikSuggest(benchmark::State& bench, const std::string& prefix) {
    SilentDialogs dialogs;
    for (auto _ : bench) {
        auto lines = RefreshSuggestions(dialogs, prefix, "", corpus.programDir);
        if (!lines) bench.SkipWithError("RefreshSuggestions failed");
        benchmark::DoNotOptimize(lines);
    }
}

// A one-letter prefix passes 0 as its second letter. The casts to unsigned char matter for
// umlauts: 0xE4 in "L\xE4" must arrive as 228, not as -28 where char is signed.
int BucketOf(const std::string& prefix) {
    return BucketNumber(FoldLetter(static_cast<unsigned char>(prefix[0])),
                        prefix.size() > 1 ? FoldLetter(static_cast<unsigned char>(prefix[1])) : 0);
}

// The bytes RefreshSuggestions reads for prefix: from the bucket's start
// offset to the end of the last line it lists.
std::pair<int64_t, int64_t> SuggestionRange(const std::string& prefix) {
    SilentDialogs dialogs;
    const auto lines = RefreshSuggestions(dialogs, prefix, "", corpus.programDir);
    const auto start = FindStartOffset(corpus.programDir + kWordsIdx, BucketOf(prefix));
    const auto dat = ByteFile::Open(corpus.programDir + kWordsDat);
    // The empty range {0, 0} makes MemchrSuggest skip its benchmark with an error.
    if (!lines || lines->empty() || !start || !dat) return {0, 0};
    std::string last = lines->back();
    // A listed line has a tab where words.dat has '=', so "Wort<TAB>12" becomes "Wort=12" again
    // before it is looked up in the file.
    std::replace(last.begin(), last.end(), '\t', '=');
    const std::string_view bytes = dat->Bytes();
    // The search starts one byte before the bucket, on the line feed that ends the previous line,
    // so that the bucket's first line can match too. At offset 0 there is no such byte.
    const size_t at =
        bytes.find("\n" + last + "\r\n", static_cast<size_t>(*start) - (*start > 0 ? 1 : 0));
    if (at == std::string_view::npos) return {*start, *start};
    // The end is exclusive and lies behind the line's CR LF. With the line feed found at 99 and a
    // line of 9 bytes, the text is 100 to 108, CR LF 109 and 110, and the end 99 + 1 + 9 + 2 =
    // 111.
    return {*start, static_cast<int64_t>(at + 1 + last.size() + 2)};
}

// The range is worked out once, untimed; the loop takes only its end from it and looks up the
// start again. Both files are used unchecked there, relying on SuggestionRange, which gives an
// empty range if either could not be read.
void MemchrSuggest(benchmark::State& bench, const std::string& prefix) {
    const auto [from, to] = SuggestionRange(prefix);
    if (to <= from) {
        bench.SkipWithError("no suggestions");
        return;
    }
    for (auto _ : bench) {
        // Open both files and find the start as the real reader does, then
        // walk the same lines with memchr and nothing else.
        const auto start = FindStartOffset(corpus.programDir + kWordsIdx, BucketOf(prefix));
        const auto dat = ByteFile::Open(corpus.programDir + kWordsDat);
        const char* p = dat->Bytes().data() + *start;
        const char* end = dat->Bytes().data() + to;
        size_t lines = 0;
        while (p < end) {
            const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
            if (!lf) break;
            p = static_cast<const char*>(lf) + 1;
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
}

// Keeps every run's time per benchmark name.
class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // Adjusted times are per iteration in the benchmark's own unit, microseconds for all
            // those registered here, so two of them can be divided directly. If a name is reported
            // again, the later run replaces the earlier one.
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
            cpuTimes[r.benchmark_name()] = r.GetAdjustedCPUTime();
        }
        // Without this call the usual console table would not appear.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
};

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 0.1, 0.2, 0.3, 0.4 gives 0.25. An empty list gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

}  // namespace

int main(int argc, char** argv) {
    // A leading '-' means that flags were given without the corpus folder.
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "Usage: tarvik-bench-search CORPUS_DIR [benchmark flags]\n");
        return 2;
    }
    const std::string dir = argv[1];
    corpus.programDir = dir + "/programm/";
    // Opened read-only, a missing database is an error instead of being created empty.
    if (sqlite3_open_v2((dir + "/fts5.db").c_str(), &corpus.db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        std::fprintf(
            stderr, "tarvik-bench-search: cannot open %s/fts5.db (run the build benchmark first)\n",
            dir.c_str());
        return 1;
    }
    const auto words = ReadWords(corpus.programDir + kWordsDat);
    if (words.empty()) {
        std::fprintf(stderr, "tarvik-bench-search: no words.dat under %s\n", dir.c_str());
        return 1;
    }
    const std::vector<Query> queries = MakeQueries(words);
    for (const Query& q : queries) {
        std::printf("query %-8s tarvik \"%s\"  FTS5 \"%s\"\n", q.name.c_str(),
                    Cp1252ToUtf8(q.tarvik).c_str(), q.fts5.c_str());
        // These names are the keys under which the ratios below find their times, so both places
        // must build them alike.
        benchmark::RegisterBenchmark(("search/" + q.name + "/tarvik").c_str(), TarvikSearch, q)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("search/" + q.name + "/fts5").c_str(), Fts5Search, q)
            ->Unit(benchmark::kMicrosecond);
    }
    const std::vector<std::string> prefixes = {"Ar", "Sch", "ge", "L\xE4", "st", "Zw"};
    for (const std::string& p : prefixes) {
        const std::string name = Cp1252ToUtf8(p);
        benchmark::RegisterBenchmark(("suggest/" + name + "/tarvik").c_str(), TarvikSuggest, p)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("suggest/" + name + "/memchr").c_str(), MemchrSuggest, p)
            ->Unit(benchmark::kMicrosecond);
    }
    // Takes the corpus folder out of the arguments, since the library should see only its own
    // flags: {program, folder, flag} becomes {program, flag} from argv + 1, with rest = 2. The
    // folder was copied into dir before.
    argv[1] = argv[0];
    int rest = argc - 1;
    benchmark::Initialize(&rest, argv + 1);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    // CPU time: both sides run on this one thread, and with other work on the
    // machine their wall clocks mostly measure the waiting.
    const std::map<std::string, double>& t = collector.cpuTimes;
    // No value when either side has no time, for instance because a filter flag left it out or its
    // run failed, or when the divisor is not positive. 50 against 400 microseconds gives 0.125.
    auto ratio = [&](const std::string& ours, const std::string& theirs) -> std::optional<double> {
        const auto a = t.find(ours), b = t.find(theirs);
        if (a == t.end() || b == t.end() || b->second <= 0) return std::nullopt;
        return a->second / b->second;
    };
    std::vector<double> searchRatios;
    double worst = 0;
    std::string worstName;
    for (const Query& q : queries) {
        const auto r = ratio("search/" + q.name + "/tarvik", "search/" + q.name + "/fts5");
        if (!r) continue;
        std::printf("search ratio %-8s (RunSearch / FTS5, CPU): %.3f  goal <= 0.5\n",
                    q.name.c_str(), *r);
        searchRatios.push_back(*r);
        if (*r > worst) worst = *r, worstName = q.name;
    }
    std::printf("search ratio median: %.3f (goal <= 0.1), worst %.3f (%s, goal <= 0.5)\n",
                Median(searchRatios), worst, worstName.c_str());
    std::printf(
        "sparse index after the search benchmarks: %zu stretches, %zu points, %.2f MiB, built "
        "in %.1f ms\n",
        corpus.stretches, corpus.points, corpus.bytes / 1048576.0, corpus.buildSeconds * 1000);
    // Comes after the totals above and uses its own engine, so neither report changes the other.
    ReportWholeSparseIndex();
    std::vector<double> suggestRatios;
    for (const std::string& p : prefixes) {
        const std::string name = Cp1252ToUtf8(p);
        const auto r = ratio("suggest/" + name + "/tarvik", "suggest/" + name + "/memchr");
        if (!r) continue;
        std::printf("suggest ratio %-4s (RefreshSuggestions / memchr scan, CPU): %.3f\n",
                    name.c_str(), *r);
        suggestRatios.push_back(*r);
    }
    // The largest element of an empty list must not be dereferenced, hence 0.0 when no suggestion
    // benchmark gave a ratio.
    std::printf("suggest ratio median: %.3f, worst %.3f (goal <= 0.5)\n", Median(suggestRatios),
                suggestRatios.empty()
                    ? 0.0
                    : *std::max_element(suggestRatios.begin(), suggestRatios.end()));
    sqlite3_close(corpus.db);
    return 0;
}
