// The search across a library: five works, each a copy of the scale corpus
// (program folder copied, the large data files linked), searched by the
// library's search on one thread and on two, against the sum of the five
// single searches of the same queries (each work's own engine, as the
// program runs it alone). Prints both ratios beside their goals.
// Usage: tarvik-bench-library CORPUS_DIR LIBRARY_DIR
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "library/cross_search.h"
#include "library/library_file.h"
#include "platform/line_reader.h"
#include "search/index_format.h"
#include "search/ranking.h"
#include "searchui/search_action.h"

namespace {

using namespace tarvik;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWorks = 5;
constexpr int kRounds = 7;

class SilentDialogs : public Dialogs {
  public:
    Answer ShowMessage(const Message&) override { return Answer::Ok; }
};

// WORK/programm with its own index folder, WORK/daten/index with links to
// the corpus's data files: a work of its own to the search.
bool MakeWork(const fs::path& corpus, const fs::path& work) {
    std::error_code error;
    fs::create_directories(work / "programm" / "index", error);
    fs::create_directories(work / "daten" / "index", error);
    for (const auto& entry : fs::directory_iterator(corpus / "programm" / "index", error)) {
        const fs::path target = work / "programm" / "index" / entry.path().filename();
        fs::remove(target, error);
        fs::copy_file(entry.path(), target, error);
        if (error) return false;
    }
    for (const auto& entry : fs::directory_iterator(corpus / "daten" / "index", error)) {
        const fs::path target = work / "daten" / "index" / entry.path().filename();
        fs::remove(target, error);
        fs::create_hard_link(entry.path(), target, error);
        if (error) fs::copy_file(entry.path(), target, error);
        if (error) return false;
    }
    return true;
}

// Words of words.dat with a document count in [low, high], letters only.
std::vector<std::string> Words(const std::string& programDir, int low, int high, size_t count) {
    std::vector<std::string> words;
    const auto file = ByteFile::Open(programDir + kWordsDat);
    if (!file) return words;
    LineReader reader(file->Bytes());
    std::string_view line;
    while (words.size() < count && reader.Read(line, kWordLineRead)) {
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq < 6) continue;
        const int n = std::atoi(std::string(line.substr(eq + 1)).c_str());
        bool letters = true;
        for (const char c : line.substr(0, eq))
            letters = letters && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
        if (letters && n >= low && n <= high) words.emplace_back(line.substr(0, eq));
    }
    return words;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvik-bench-library CORPUS_DIR LIBRARY_DIR\n");
        return 2;
    }
    const fs::path corpus = argv[1];
    const fs::path libraryDir = argv[2];
    std::vector<LibraryWork> works;
    for (int k = 1; k <= kWorks; ++k) {
        const fs::path work = libraryDir / ("werk" + std::to_string(k));
        if (!MakeWork(corpus, work)) {
            std::fprintf(stderr, "tarvik-bench-library: cannot make %s\n", work.c_str());
            return 1;
        }
        works.push_back(LibraryWorkOf((work / "programm").string()));
    }

    std::vector<std::string> queries;
    const std::string programDir = works.front().programDir;
    for (const std::string& w : Words(programDir, 6000, 30000, 2)) queries.push_back(w);
    for (const std::string& w : Words(programDir, 300, 900, 2)) queries.push_back(w);
    const std::vector<std::string> medium = Words(programDir, 300, 900, 4);
    if (queries.size() < 4 || medium.size() < 4) {
        std::fprintf(stderr, "tarvik-bench-library: the corpus has too few words\n");
        return 1;
    }
    queries.push_back(medium[2] + " ODER " + medium[3]);
    queries.push_back(queries[0] + " UND " + medium[2]);
    queries.push_back(medium[3].substr(0, 4));

    // The works alone: an engine each, as five programs would hold them.
    struct Single {
        SilentDialogs dialogs;
        SearchState state;
        SearchEngine engine;
        std::string programDir;
        explicit Single(const std::string& dir) : engine(dialogs, state, dir), programDir(dir) {}
    };
    std::vector<std::unique_ptr<Single>> singles;
    for (const LibraryWork& work : works)
        singles.push_back(std::make_unique<Single>(work.programDir));
    auto runSingles = [&] {
        size_t hits = 0;
        for (const std::string& q : queries) {
            for (auto& single : singles) {
                SearchActionInput input;
                input.fieldText = q;
                input.synonymFile = single->programDir + kSynonymFile;
                RunSearchAction(input, single->engine, single->dialogs, {});
                hits += single->state.results.size();
            }
        }
        return hits;
    };
    CrossSearch cross(works);
    auto runCross = [&](unsigned threads) {
        size_t hits = 0;
        for (const std::string& q : queries) {
            cross.Run(q, 2, threads);
            hits += cross.HitCount();
        }
        return hits;
    };

    // Warm: files mapped, sparse indexes built, pages cached.
    const size_t expected = runSingles();
    if (runCross(1) != expected || runCross(2) != expected) {
        std::fprintf(stderr, "tarvik-bench-library: the library's search found other hits\n");
        return 1;
    }
    double single = 1e9, one = 1e9, two = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = Clock::now();
        runSingles();
        auto t1 = Clock::now();
        runCross(1);
        auto t2 = Clock::now();
        runCross(2);
        auto t3 = Clock::now();
        single = std::min(single, Seconds(t1 - t0));
        one = std::min(one, Seconds(t2 - t1));
        two = std::min(two, Seconds(t3 - t2));
    }
    std::printf("%zu queries in %d works, %zu hits in all; best of %d rounds\n", queries.size(),
                kWorks, expected, kRounds);
    std::printf(
        "library search, one thread / sum of single searches: %.2f  [%.1f ms / %.1f ms]  goal <= "
        "1.2\n",
        one / single, one * 1000, single * 1000);
    std::printf(
        "library search, two threads / sum of single searches: %.2f  [%.1f ms / %.1f ms]  goal < "
        "1.0\n",
        two / single, two * 1000, single * 1000);
    return 0;
}
