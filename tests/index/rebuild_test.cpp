// A work indexed again while the program runs: the search core sees the new
// index whole, never parts of two builds.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <optional>

#include "index_test_util.h"
#include "run_indexer.h"
#include "search/index_files.h"
#include "search/ranking.h"
#include "searchui/hit_location.h"
#include "searchui/search_action.h"

namespace tarvik::index {
namespace {

using test::TempWork;
namespace fs = std::filesystem;

// Title of each page, by its path as the document file holds it.
using Pages = std::map<std::string, std::string>;

void WritePages(const TempWork& work, const Pages& pages) {
    for (const auto& [path, title] : pages) {
        std::string file = path;
        std::replace(file.begin(), file.end(), '\\', '/');
        work.Page(file, "<title>" + title + "</title><p>Der Pegel steigt.</p>");
    }
}

void Build(const TempWork& work) {
    IndexOptions options;
    options.programDir = work.ProgramDir();
    options.quiet = true;
    ASSERT_EQ(RunIndexer(options), 0);
}

// Each hit's title with the path that opening the hit reads.
Pages Hits(SearchEngine& engine, test::SilentDialogs& dialogs, const std::string& programDir) {
    Pages hits;
    for (const SearchResult& r : engine.State().results) {
        const std::optional<std::string> path =
            ReadDocumentPath(dialogs, r.documentNumber, programDir);
        hits[path.value_or("?")] = r.title;
    }
    return hits;
}

int Search(SearchEngine& engine, const std::string& query) {
    engine.State().expandedQuery = query;
    return engine.RunSearch();
}

TEST(Rebuild, TheNextSearchReadsTheWholeNewIndex) {
    TempWork work;
    Pages pages = {{"k\\a.htm", "Alpha"}, {"k\\c.htm", "Gamma"}, {"k\\d.htm", "Delta"}};
    WritePages(work, pages);
    Build(work);
    TempWork::Write(work.ProgramDir() + "SPERRWT.DAT", "der\r\n");
    test::SilentDialogs dialogs;
    SearchState state;
    SearchEngine engine(dialogs, state, work.ProgramDir());
    ASSERT_EQ(Search(engine, "pegel"), 0);
    EXPECT_EQ(Hits(engine, dialogs, work.ProgramDir()), pages);
    EXPECT_TRUE(dialogs.messages.empty());

    // A page sorted among the others moves the later documents' numbers and records.
    pages["k\\b.htm"] = "Beta";
    WritePages(work, pages);
    Build(work);
    // The stop-word list given beside it is read again too.
    TempWork::Write(work.ProgramDir() + "SPERRWT.DAT", "pegel\r\n");
    ASSERT_EQ(Search(engine, "pegel"), 0);
    EXPECT_EQ(Hits(engine, dialogs, work.ProgramDir()), pages);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("\"pegel\""), std::string::npos);
}

// Puts one file of another work's index in place as the builder does.
void PutInPlace(const TempWork& from, const TempWork& to, const std::string& file) {
    const std::string target = to.Root() + "/" + file;
    fs::copy_file(from.Root() + "/" + file, target + ".new");
    fs::rename(target + ".new", target);
}

const char* const kSearchedFiles[] = {"daten/index/phon0.dat",      "daten/index/fts.dat",
                                      "programm/index/phon0.idx",   "programm/index/fts.idx",
                                      "programm/index/dateien.idx", "programm/index/dateien.dat"};

TEST(Rebuild, ASetHalfPutInPlaceIsWaitedForOrReportedMissing) {
    TempWork work, next;
    WritePages(work, {{"a.htm", "Alpha"}, {"c.htm", "Gamma"}});
    Build(work);
    const Pages nextPages = {{"a.htm", "Eins"}, {"b.htm", "Zwei"}, {"c.htm", "Drei"}};
    WritePages(next, nextPages);
    Build(next);

    test::SilentDialogs dialogs;
    SearchState state;
    SearchEngine engine(dialogs, state, work.ProgramDir());
    ASSERT_EQ(Search(engine, "pegel"), 0);
    const Pages before = Hits(engine, dialogs, work.ProgramDir());

    // The builder's lock is held while half of the new set is in place.
    std::optional<IndexSetLock> building;
    building.emplace(IndexSetLock::Exclusive(work.ProgramDir() + "index"));
    for (int k = 0; k < 3; ++k) PutInPlace(next, work, kSearchedFiles[k]);
    std::future<int> waiting =
        std::async(std::launch::async, [&] { return Search(engine, "pegel"); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    for (int k = 3; k < 6; ++k) PutInPlace(next, work, kSearchedFiles[k]);
    building.reset();
    EXPECT_EQ(waiting.get(), 0);
    EXPECT_EQ(Hits(engine, dialogs, work.ProgramDir()), nextPages);

    // Held past the wait: the search fails with the code of a directory it
    // could not have, says the index is being rebuilt, and the hits stay.
    SearchEngine impatient(dialogs, state, work.ProgramDir(), 50);
    {
        const IndexSetLock building = IndexSetLock::Exclusive(work.ProgramDir() + "index");
        EXPECT_EQ(Search(impatient, "pegel"), kNoDocumentDirectory);
        EXPECT_TRUE(impatient.IndexBusy());
        test::SilentDialogs told;
        const SearchActionResult result = RunSearchAction(
            {"pegel", std::nullopt, work.ProgramDir() + "synonym.dat"}, impatient, told, {});
        EXPECT_EQ(result.outcome, SearchOutcome::Busy);
        EXPECT_EQ(result.code, kNoDocumentDirectory);
        EXPECT_EQ(told.messages, std::vector<std::string>{kIndexBusyText});
    }
    EXPECT_EQ(Hits(engine, dialogs, work.ProgramDir()), nextPages);
    EXPECT_EQ(Search(impatient, "pegel"), 0);
    EXPECT_FALSE(impatient.IndexBusy());
    // A directory that is missing is told as before.
    fs::rename(work.ProgramDir() + "index/dateien.idx", work.ProgramDir() + "index/weg.idx");
    EXPECT_EQ(Search(impatient, "pegel"), kNoDocumentDirectory);
    EXPECT_FALSE(impatient.IndexBusy());
    fs::rename(work.ProgramDir() + "index/weg.idx", work.ProgramDir() + "index/dateien.idx");
    EXPECT_NE(before, nextPages);

    // The builder in turn waits while a search reads the set.
    std::optional<IndexSetLock> reading;
    reading.emplace(IndexSetLock::Shared(work.ProgramDir() + "index", 0));
    ASSERT_FALSE(reading->Busy());
    std::future<void> rebuilt = std::async(std::launch::async, [&] { Build(work); });
    EXPECT_EQ(rebuilt.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    reading.reset();
    rebuilt.get();
}

}  // namespace
}  // namespace tarvik::index
