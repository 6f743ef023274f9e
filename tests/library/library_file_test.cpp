/*
 * Checks the text file that lists the reader's works, and how a work's id, title and completeness
 * are read from its folder. Adding and removing go through the stored file each time, so the tests
 * judge a change by reading the file back. A work is recognised by its normalised folder, not by
 * its id. Two tests use child processes to show that a killed write leaves a whole file and that
 * two writers at once lose none of each other's changes.
 */
#include "library/library_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "fakes/killed_write.h"
#include "fakes/temp_dir.h"
#include "platform/atomic_files.h"
#include "work/work_identity.h"

namespace tarvik {
namespace {

using testing::Completed;
using testing::Killed;
using testing::RunKilledAtStep;
using testing::TempDir;

// Fills the fields in the order of a line in the file: id, folder, title, language and edition.
// The folders /w/... need not exist, as adding a work does not look into them.
LibraryWork Work(const std::string& id, const std::string& dir, const std::string& title = "T") {
    return {id, dir, title, "de", ""};
}

std::vector<std::string> Ids(const Library& library) {
    std::vector<std::string> ids;
    for (const LibraryWork& work : library.works) ids.push_back(work.id);
    return ids;
}

TEST(LibraryFile, ReadsWhatItWritesAndKeepsWhatItCannotRead) {
    Library library;
    // The tab in the first title would split the line into one field too many, so it is written as
    // a blank. That is why only the second work is compared whole with what went in.
    library.works = {Work("eins", "/w/a/programm/", "Arbeitsschutz\tkompakt"),
                     {"zwei", "/w/b/programm/", "Lärm", "de-AT", "2026/1"}};
    const std::string bytes = LibraryBytes(library);
    EXPECT_NE(bytes.find("\ntarvik-bibliothek 1\n"), std::string::npos);
    const Library read = ParseLibrary(bytes);
    EXPECT_EQ(read.version, 1);
    ASSERT_EQ(read.works.size(), 2u);
    EXPECT_EQ(read.works[0].title, "Arbeitsschutz kompakt");  // a tab never breaks the line
    EXPECT_EQ(read.works[1], library.works[1]);
    EXPECT_TRUE(read.problems.empty());

    // Lines it cannot read are named and written back as they stand; the
    // first line of a folder counts; folders are kept normalised.
    const Library mixed = ParseLibrary(
        "# remark\r\ntarvik-bibliothek 1\r\n"
        "eins\t/w/a/./programm\tA\tde\t\r\n"
        "kaputt\n"
        "Gross\t/w/c/programm/\tC\tde\t\n"
        "zwei\trelativ/programm/\tB\tde\t\n"
        "doppelt\t/w/a/programm/\tA2\tde\t\n");
    EXPECT_EQ(Ids(mixed), std::vector<std::string>{"eins"});
    EXPECT_EQ(mixed.works[0].programDir, "/w/a/programm/");
    EXPECT_EQ(mixed.unread.size(), 3u);
    EXPECT_EQ(mixed.problems.size(), 3u);
    EXPECT_NE(LibraryBytes(mixed).find("\nkaputt\n"), std::string::npos);

    // Without the version line the works are read all the same, and named.
    const Library bare = ParseLibrary("eins\t/w/a/programm/\tA\tde\t\n");
    EXPECT_EQ(Ids(bare), std::vector<std::string>{"eins"});
    EXPECT_EQ(bare.problems.size(), 1u);
}

TEST(LibraryFile, ChangesReplaceTheFileAndNeverTouchTheWorks) {
    TempDir dir;
    const std::string path = dir.Path() + "data/Velmora/bibliothek";
    // The folders above the file do not exist yet, so the first change has to create them.
    ASSERT_TRUE(AddWorkToLibrary(path, Work("eins", "/w/a/programm/")).Ok());
    ASSERT_TRUE(AddWorkToLibrary(path, Work("zwei", "/w/b/programm/")).Ok());
    // The same folder again: its line is renewed in its place.
    ASSERT_TRUE(AddWorkToLibrary(path, Work("neu", "/w/a/programm/", "Neu")).Ok());
    EXPECT_EQ(Ids(ReadLibrary(path)), (std::vector<std::string>{"neu", "zwei"}));

    // Removing takes the line only: the work's own files stay.
    const std::string work = dir.Write("werk/programm/tarvik.ini", "[Werk]\nKennung=w\n");
    const std::string workDir = dir.Path() + "werk/programm/";
    ASSERT_TRUE(AddWorkToLibrary(path, LibraryWorkOf(workDir)).Ok());
    EXPECT_EQ(ReadLibrary(path).works.size(), 3u);
    // The folder is given with "/./" and without the final slash, so it matches the stored line
    // only after being normalised.
    ASSERT_TRUE(RemoveWorkFromLibrary(path, dir.Path() + "werk/./programm").Ok());
    EXPECT_EQ(Ids(ReadLibrary(path)), (std::vector<std::string>{"neu", "zwei"}));
    EXPECT_TRUE(std::filesystem::exists(work));

    // A later version's file is read but never written over.
    const std::string later = "tarvik-bibliothek 2\neins\t/w/a/programm/\tA\tde\t\tmehr\n";
    // The extra field at the end of the line does not hinder reading. Writing is refused because
    // this version would not know what to keep, and the bytes are compared to show that the
    // refusal changed nothing.
    dir.Write("data/Velmora/bibliothek", later);
    EXPECT_EQ(Ids(ReadLibrary(path)), std::vector<std::string>{"eins"});
    EXPECT_FALSE(AddWorkToLibrary(path, Work("zwei", "/w/b/programm/")).Ok());
    EXPECT_EQ(TempDir::Read(path), later);

    // The function passed in takes the place of the environment. With HOME alone set, the path
    // falls back to .local/share below it.
    EXPECT_EQ(LibraryFilePath([](const std::string& name) -> std::optional<std::string> {
                  if (name == "HOME") return "/home/leser";
                  return std::nullopt;
              }),
              "/home/leser/.local/share/Velmora/bibliothek");
}

TEST(LibraryFile, TheFirstStartBeginsWithTheWorksGivenOnlyOnce) {
    TempDir dir;
    // The files that the quick check of a work folder asks for. One byte in each is enough, as
    // their contents are not examined at this point.
    for (const char* file : {"demo/daten/index_tvk.html", "demo/programm/index/dateien.idx",
                             "demo/programm/index/dateien.dat", "demo/programm/index/phon0.idx",
                             "demo/daten/index/phon0.dat"})
        dir.Write(file, "x");
    dir.Write("demo/programm/tarvik.ini", "[Werk]\nKennung=demo\n");
    const std::string path = dir.Path() + "data/Velmora/bibliothek";
    // The second folder does not exist. It is left out, and the start still succeeds with the one
    // work that is there.
    ASSERT_TRUE(StartLibrary(path, {dir.Path() + "demo/programm", dir.Path() + "fehlt"}).Ok());
    EXPECT_EQ(Ids(ReadLibrary(path)), std::vector<std::string>{"demo"});
    // Removed by the reader: not brought back.
    ASSERT_TRUE(RemoveWorkFromLibrary(path, dir.Path() + "demo/programm").Ok());
    // The library file now exists but lists no works. That differs from having no file at all, so
    // the given work is not added a second time.
    ASSERT_TRUE(StartLibrary(path, {dir.Path() + "demo/programm"}).Ok());
    EXPECT_TRUE(ReadLibrary(path).works.empty());
}

TEST(LibraryFile, AKillMidWriteLeavesTheOldOrTheNewLibrary) {
    TempDir dir;
    const std::string path = dir.Path() + "bibliothek";
    ASSERT_TRUE(AddWorkToLibrary(path, Work("eins", "/w/a/programm/")).Ok());
    const std::string stored = TempDir::Read(path);
    int kills = 0;
    bool completed = false;
    // Each round kills the child one step later, until a round gets through the whole change. The
    // number of steps is thus not fixed here. A child that neither completes nor is killed fails
    // the assertion and ends the loop.
    for (int killAtStep = 0; !completed; ++killAtStep) {
        // Every round starts from the library with eins alone, otherwise a round killed late would
        // leave zwei behind for the next one.
        dir.Write("bibliothek", stored);
        const int status = RunKilledAtStep(killAtStep, [&] {
            return AddWorkToLibrary(path, Work("zwei", "/w/b/programm/")).Ok() ? 0 : 1;
        });
        ASSERT_NE(status, -1);
        completed = Completed(status);
        if (!completed) {
            ASSERT_TRUE(Killed(status)) << status;
            ++kills;
        }
        // Read straight after the kill, before any other change can tidy up. A kill before the
        // file is replaced leaves eins alone, one after it leaves both; a torn or empty file would
        // match neither.
        const std::vector<std::string> ids = Ids(ReadLibrary(path));
        EXPECT_TRUE(ids == std::vector<std::string>{"eins"} ||
                    ids == (std::vector<std::string>{"eins", "zwei"}))
            << "kill at step " << killAtStep;
        // The next change clears what the killed one left.
        ASSERT_TRUE(AddWorkToLibrary(path, Work("eins", "/w/a/programm/")).Ok());
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            names.insert(e.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"bibliothek", "bibliothek.lock"}));
    }
    // Guards against a loop that completes in its first rounds and so would have tested next to
    // nothing.
    EXPECT_GE(kills, 4);
}

TEST(LibraryFile, TwoInstancesKeepEachOthersWorks) {
    TempDir dir;
    const std::string path = dir.Path() + "bibliothek";
    constexpr int kWorks = 15;
    std::vector<pid_t> children;
    for (const char* name : {"a", "b"}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child reports through its exit status, since a failed expectation in it would not
        // reach the parent. It leaves with _exit so that it does not flush output buffers copied
        // from the parent or run the parent's exit handlers.
        if (child == 0) {
            for (int i = 0; i < kWorks; ++i) {
                const std::string id = std::string(name) + std::to_string(i);
                if (!AddWorkToLibrary(path, Work(id, "/w/" + id + "/programm/")).Ok()) _exit(1);
                // Every third step removes the work added just before it: i = 2 takes out number
                // 1, i = 14 takes out number 13. Of 15 works 10 remain for each child, 20 in all.
                if (i % 3 == 2 &&
                    !RemoveWorkFromLibrary(
                         path, "/w/" + std::string(name) + std::to_string(i - 1) + "/programm/")
                         .Ok())
                    _exit(1);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    // Both children have to be finished before the file is read, or the list might still be
    // growing.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<std::string> ids = Ids(ReadLibrary(path));
    std::set<std::string> expected;
    for (const char* name : {"a", "b"})
        for (int i = 0; i < kWorks; ++i)
            if (i % 3 != 1) expected.insert(name + std::to_string(i));
    // The children interleave in any order, so the ids are compared as sets. The size is checked
    // as well because a set would hide a work listed twice.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), expected);
    EXPECT_EQ(ids.size(), expected.size());
}

TEST(WorkIdentity, NamedInTheWorkElseTakenFromItsFiles) {
    TempDir dir;
    const std::string named = dir.Path() + "Arbeits Schutz/programm/";
    dir.Write("Arbeits Schutz/programm/tarvik.ini",
              "[Optionen]\nframes=0\n[Werk]\nKennung=de.velmora.as\nTitel=\"Arbeitsschutz\"\n"
              "Sprache=de-CH\nAusgabe=2026.1\n");
    WorkIdentity identity = ReadWorkIdentity(named);
    EXPECT_EQ(identity.id, "de.velmora.as");
    EXPECT_TRUE(identity.idNamed);
    EXPECT_EQ(identity.title, "Arbeitsschutz");
    EXPECT_EQ(identity.language, "de-CH");
    EXPECT_EQ(identity.edition, "2026.1");

    // Not named (or not a valid id): the folder's name, the start page's title.
    dir.Write("Arbeits Schutz/programm/tarvik.ini", "[Optionen]\nframes=0\n[Werk]\nKennung=A B\n");
    // The title is found despite the capital tag, then trimmed, its entity decoded and its Latin-1
    // text turned into UTF-8.
    dir.Write("Arbeits Schutz/daten/index.htm",
              "<html><head><TITLE>\n L\xE4rm &amp; Schutz </TITLE></head></html>");
    identity = ReadWorkIdentity(named);
    EXPECT_EQ(identity.id, "arbeits-schutz");
    EXPECT_FALSE(identity.idNamed);
    EXPECT_EQ(identity.title, "L\xC3\xA4rm & Schutz");
    EXPECT_EQ(identity.language, "de");
    EXPECT_EQ(identity.edition, "");

    for (const auto& [id, valid] :
         std::vector<std::pair<std::string, bool>>{{"de.velmora.demo", true},
                                                   {"a_b-2", true},
                                                   {"", false},
                                                   {"Gross", false},
                                                   {"mit blank", false},
                                                   {std::string(65, 'a'), false},
                                                   {"\xC3\xA4", false}})
        EXPECT_EQ(IsValidWorkId(id), valid) << id;
}

TEST(WorkIdentity, TheQuickCheckNamesWhatIsMissing) {
    TempDir dir;
    const std::string programDir = dir.Path() + "w/programm/";
    // The files are added one step at a time, and each call names something still missing. An
    // empty string means that the folder is complete.
    EXPECT_NE(CheckWorkFolder(dir.Path() + "fehlt/").find("nicht lesbar"), std::string::npos);
    dir.Write("w/programm/tarvik.ini", "[Optionen]\n");
    EXPECT_NE(CheckWorkFolder(programDir).find("die Startseite daten/index_tvk.html"),
              std::string::npos);
    dir.Write("w/daten/index_tvk.html", "<title>W</title>");
    EXPECT_NE(CheckWorkFolder(programDir).find("index/dateien.idx fehlt"), std::string::npos);
    for (const char* file :
         {"programm/index/dateien.idx", "programm/index/dateien.dat", "programm/index/phon0.idx"})
        dir.Write(std::string("w/") + file, "x");
    EXPECT_NE(CheckWorkFolder(programDir).find("../daten/index/phon0.dat fehlt"),
              std::string::npos);
    dir.Write("w/daten/index/phon0.dat", "x");
    EXPECT_EQ(CheckWorkFolder(programDir), "");
}

}  // namespace
}  // namespace tarvik
