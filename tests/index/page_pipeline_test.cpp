// Pages read on several threads are added in page order, and the part-of-word
// lines are sorted and written in pieces on several threads, in passes of a
// few pieces: the files are the same whatever the number of threads and passes.
#include "page_pipeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "index_test_util.h"
#include "run_indexer.h"

namespace tarvik::index {
namespace {

using test::TempWork;

const char* const kIndexFiles[] = {"daten/index/phon0.dat",      "daten/index/fts.dat",
                                   "daten/index/words.dat",      "programm/index/phon0.idx",
                                   "programm/index/fts.idx",     "programm/index/words.idx",
                                   "programm/index/dateien.idx", "programm/index/dateien.dat"};

// Pages of very different sizes, so that threads finish them out of order,
// and words of many shared endings, so that writing the part-of-word lines
// keeps several threads busy at once.
void WritePages(const TempWork& work) {
    const char* syllables[] = {"lärm",   "schutz", "pegel", "gehör", "straße", "arbeit",
                               "quelle", "ver",    "ord",   "nung",  "ab",     "stand",
                               "mess",   "wert",   "zeit",  "raum",  "bau",    "stoff"};
    constexpr int kSyllables = sizeof syllables / sizeof *syllables;
    for (int p = 0; p < 300; ++p) {
        std::string body;
        const int count = (p % 7 == 0) ? 4000 : 5 + p % 13;
        for (int w = 0; w < count; ++w) {
            const int n = p * 131 + w * 7;
            body += syllables[n % kSyllables];
            body += syllables[n / 3 % kSyllables];
            body += syllables[n / 11 % kSyllables];
            body += std::to_string((p * w) % 97) + " ";
        }
        work.Page("kap" + std::to_string(p % 5) + "/s" + std::to_string(p) + ".htm",
                  "<meta charset=\"utf-8\"><title>Seite " + std::to_string(p) + "</title><h1>" +
                      syllables[p % kSyllables] + "</h1><p>" + body + "</p>");
    }
}

TEST(PagePipeline, OneThreadAndManyWriteTheSameFiles) {
    TempWork one, many;
    WritePages(one);
    WritePages(many);
    IndexOptions options;
    options.quiet = true;
    options.programDir = one.ProgramDir();
    options.workers = 1;
    ASSERT_EQ(RunIndexer(options), 0);
    options.programDir = many.ProgramDir();
    options.workers = 4;
    options.suffixesPerPass = 5000;  // many passes
    ASSERT_EQ(RunIndexer(options), 0);
    for (const char* file : kIndexFiles) {
        const std::string a = one.Read(file), b = many.Read(file);
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_TRUE(a == b) << file << " differs";
    }
}

// A ring of four places, pages added slowly at first: the readers run ahead
// and must wait for a free place, or one page's text lands under another's
// number (and the adding thread then waits for a page that was overwritten).
TEST(PagePipeline, ReadersWaitForAFreePlaceInASmallRing) {
    TempWork work;
    std::vector<PageFile> pages;
    for (int p = 0; p < 60; ++p) {
        const std::string name = "s" + std::to_string(100 + p) + ".htm";
        work.Page(name, "<title>Seite " + std::to_string(p) + "</title><p>wort</p>");
        pages.push_back({work.Daten(name), name, name});
    }
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::vector<std::string> titles;
    // A pipeline that hangs ends the test program, naming what it added.
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) {
            std::string added;
            for (const std::string& t : titles) added += " [" + t + "]";
            std::fprintf(stderr, "the page pipeline hangs; added:%s\n", added.c_str());
            std::_Exit(1);
        }
    });
    std::string failure;
    const bool ok = PreparePagesInOrder(
        pages, 3,
        [&](size_t k, PreparedPage&& page) {
            if (k < 8) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::lock_guard lock(mutex);
            titles.push_back(std::to_string(k) + " " + page.titleLine);
        },
        failure, 4);
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    watchdog.join();
    ASSERT_TRUE(ok) << failure;
    ASSERT_EQ(titles.size(), pages.size());
    for (size_t k = 0; k < titles.size(); ++k)
        EXPECT_EQ(titles[k], std::to_string(k) + " Seite " + std::to_string(k));
}

}  // namespace
}  // namespace tarvik::index
