/*
 * Checks that files are replaced whole or not at all, in sets through AtomicFileSet and singly
 * through WriteFileAtomically. A test fills a fresh folder, writes, commits or lets something
 * fail, then compares both the contents and the folder listing, so a lost old file and a leftover
 * temporary file both show. Failures come from real obstacles, such as a size limit or a removed
 * temporary, or from a step hook whose non-zero return value is the errno of the failed step.
 * Tests that need a signal to end the program run the writer in a forked child and judge what it
 * left on disk. The hook, umask, size limit and signal handling belong to the whole process, so
 * they are put back before the next test.
 */
#include "platform/atomic_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"

namespace tarvik {
namespace {

using testing::TempDir;

// Gives bare names, subfolders included but not what lies in them. The set is sorted, which the
// direct write test relies on when it takes the last entry.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

TEST(AtomicFiles, SetReplacesEveryFileAndLeavesNothingElse) {
    TempDir dir;
    dir.Write("a/one", "old one");
    dir.Write("b/two", "old two");
    AtomicFileSet set;
    AtomicFile* one = set.Add(dir.Path() + "a/one");
    AtomicFile* two = set.Add(dir.Path() + "b/two");
    // Nothing is ever written to this one; Commit still creates it, empty, and the listing of b
    // shows that it exists.
    AtomicFile* three = set.Add(dir.Path() + "b/three");
    ASSERT_TRUE(one && two && three);
    EXPECT_TRUE(one->Write("new "));
    EXPECT_TRUE(one->Write("one"));
    // The size adds up over the writes: 4 bytes of "new " and 3 of "one".
    EXPECT_EQ(one->Size(), 7u);
    EXPECT_TRUE(two->Write("new two"));
    EXPECT_EQ(TempDir::Read(dir.Path() + "a/one"), "old one");  // untouched until Commit
    ASSERT_TRUE(set.Commit()) << set.Error().Describe();
    EXPECT_EQ(TempDir::Read(dir.Path() + "a/one"), "new one");
    EXPECT_EQ(TempDir::Read(dir.Path() + "b/two"), "new two");
    EXPECT_EQ(TempDir::Read(dir.Path() + "b/three"), "");
    EXPECT_EQ(Entries(dir.Path() + "a"), (std::set<std::string>{"one"}));
    EXPECT_EQ(Entries(dir.Path() + "b"), (std::set<std::string>{"three", "two"}));
}

TEST(AtomicFiles, FailedRenameKeepsEveryOldFile) {
    TempDir dir;
    dir.Write("one", "old one");
    dir.Write("blocked/inside", "x");  // a non-empty folder cannot be replaced by a file
    AtomicFileSet set;
    AtomicFile* one = set.Add(dir.Path() + "one");
    // This target has no old file, so undoing the set means that the name is gone afterwards, not
    // that something is restored.
    AtomicFile* fresh = set.Add(dir.Path() + "fresh");
    AtomicFile* blocked = set.Add(dir.Path() + "blocked");
    ASSERT_TRUE(one && fresh && blocked);
    one->Write("new one");
    fresh->Write("new");
    blocked->Write("new");
    EXPECT_FALSE(set.Commit());
    EXPECT_EQ(set.Error().path, dir.Path() + "blocked");
    // Just some error is required, since the code depends on which step the folder refuses.
    EXPECT_NE(set.Error().error, 0);
    EXPECT_EQ(set.Error().Describe().rfind(dir.Path() + "blocked: ", 0), 0u);
    EXPECT_EQ(TempDir::Read(dir.Path() + "one"), "old one");
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"blocked", "one"}));
}

TEST(AtomicFiles, RenameFailingHalfWayPutsTheOldFilesBack) {
    TempDir dir;
    dir.Write("one", "old one");
    dir.Write("three", "old three");
    AtomicFileSet set;
    set.Add(dir.Path() + "one")->Write("new one");
    set.Add(dir.Path() + "two")->Write("new two");
    set.Add(dir.Path() + "three")->Write("new three");
    // The last temporary file vanishes: its rename fails after the others.
    for (const std::string& name : Entries(dir.Path())) {
        // A temporary file lies beside its target and is named after it, with ".tmp-" and a
        // suffix. Entries returns a finished copy, so removing files here does not disturb a
        // running directory scan.
        if (name.rfind("three.tmp-", 0) == 0) std::filesystem::remove(dir.Path() + name);
    }
    EXPECT_FALSE(set.Commit());
    EXPECT_EQ(set.Error().path, dir.Path() + "three");
    EXPECT_EQ(TempDir::Read(dir.Path() + "one"), "old one");
    EXPECT_EQ(TempDir::Read(dir.Path() + "three"), "old three");
    // "one" was replaced and had to come back, while "two" was new and had to disappear again.
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"one", "three"}));
}

TEST(AtomicFiles, AFailedWriteFailsTheWholeSet) {
    TempDir dir;
    dir.Write("one", "old one");
    AtomicFileSet set;
    set.Add(dir.Path() + "one")->Write("new one");
    AtomicFile* big = set.Add(dir.Path() + "big");
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Going over the size limit raises SIGXFSZ, which by default ends the process; only when it is
    // ignored does the write return EFBIG.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard one
    // again. With 64 bytes allowed, the 200 bytes below cannot fit.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = big->Write(std::string(200, 'x'));
    // The limit is lifted before Commit, so the EFBIG seen there must be the one remembered from
    // the failed write.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(set.Commit());
    EXPECT_EQ(set.Error().path, dir.Path() + "big");
    EXPECT_EQ(set.Error().error, EFBIG);
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"one"}));
    EXPECT_EQ(TempDir::Read(dir.Path() + "one"), "old one");
}

// The system reports a failed sync once: an early sync's failure must fail
// the Commit, whose own fsync of the file would then succeed.
TEST(AtomicFiles, AFailedEarlySyncFailsTheCommit) {
    TempDir dir;
    dir.Write("one", "old one");
    AtomicFileSet set;
    AtomicFile* one = set.Add(dir.Path() + "one");
    one->Write("new one");
    // Only the Sync step fails; 0 lets the other steps run as usual.
    SetAtomicStepHookForTesting(
        [](AtomicStep step, const std::string&) { return step == AtomicStep::Sync ? EIO : 0; });
    one->SyncEarly();
    // With the hook gone, Commit meets no new failure, so its EIO can only come from the early
    // sync.
    SetAtomicStepHookForTesting(nullptr);
    one->Write("more");  // after a failure further writes do nothing
    EXPECT_FALSE(set.Commit());
    EXPECT_EQ(set.Error().error, EIO);
    EXPECT_EQ(TempDir::Read(dir.Path() + "one"), "old one");
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"one"}));
}

// Pages of path in the page cache, of its first pages.
size_t CachedPages(const std::string& path, size_t pages) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    // Mapping reads nothing in by itself, so the count is not changed by the measuring.
    void* map = ::mmap(nullptr, pages * 4096, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    std::vector<unsigned char> resident(pages);
    ::mincore(map, pages * 4096, resident.data());
    ::munmap(map, pages * 4096);
    size_t cached = 0;
    // mincore fills one byte per page and defines only its lowest bit.
    for (unsigned char r : resident) cached += r & 1;
    return cached;
}

// Whatever the file system allows and however the bytes lie, the file gets
// them in order; where it takes direct writes, whole blocks skip the cache.
TEST(AtomicFiles, DirectWritesKeepEveryByteInOrder) {
    TempDir dir;
    constexpr size_t kBlock = AtomicFile::kDirectBlock;
    // Direct writes want the memory address, the length and the file offset aligned; the steps
    // below break the first and the last in turn.
    char* blocks = static_cast<char*>(std::aligned_alloc(kBlock, 4 * kBlock));
    // The pattern repeats every 23 bytes, which never divides a power-of-two block size, so
    // swapped or shifted blocks would change the text.
    for (size_t k = 0; k < 4 * kBlock; ++k) blocks[k] = static_cast<char>('a' + k % 23);
    const std::string_view all(blocks, 4 * kBlock);
    AtomicFileSet set;
    AtomicFile* file = set.Add(dir.Path() + "data");
    ASSERT_NE(file, nullptr);
    std::string expected;
    auto direct = [&](std::string_view bytes) {
        EXPECT_TRUE(file->WriteDirect(bytes));
        expected += bytes;
    };
    direct(all.substr(0, 2 * kBlock));  // whole blocks
    // Until Commit the folder holds only the temporary file, so the last entry is the one being
    // written. The count is taken now, because the unaligned writes that follow may go through the
    // cache.
    const bool skipped = CachedPages(dir.Path() + *std::prev(Entries(dir.Path()).end()), 2) == 0;
    direct(all.substr(1, kBlock));  // not aligned in memory
    EXPECT_TRUE(file->Write("tail"));
    expected += "tail";
    // The file now ends at 3 * kBlock + 4, because of the four bytes of "tail"; the memory itself
    // is aligned here.
    direct(all.substr(0, kBlock));  // not aligned in the file
    direct(all.substr(0, 2 * kBlock));
    EXPECT_EQ(file->Size(), expected.size());
    ASSERT_TRUE(set.Commit()) << set.Error().Describe();
    EXPECT_EQ(TempDir::Read(dir.Path() + "data"), expected);
    std::free(blocks);
    // Memory file systems take the flag but keep every page in the cache.
    struct statfs fs {};
    ASSERT_EQ(::statfs(dir.Path().c_str(), &fs), 0);
    // A file system without direct writes refuses this open, and then nothing is demanded of the
    // cache.
    const int probe = ::open((dir.Path() + "probe").c_str(), O_CREAT | O_WRONLY | O_DIRECT, 0600);
    if (probe >= 0 && fs.f_type != TMPFS_MAGIC && fs.f_type != RAMFS_MAGIC) {
        EXPECT_TRUE(skipped) << "a file system that takes direct writes";
    }
    if (probe >= 0) ::close(probe);
}

TEST(AtomicFiles, OneFileNeedsNoLinkToTheOldOne) {
    // File systems without hard links (FAT) refuse the link that keeps an old
    // file while a set is renamed; one file is replaced without it.
    TempDir dir;
    dir.Write("one", "old one");
    dir.Write("two", "old two");
    SetAtomicStepHookForTesting([](AtomicStep step, const std::string&) {
        return step == AtomicStep::KeepOld ? EPERM : 0;
    });
    EXPECT_TRUE(WriteFileAtomically(dir.Path() + "one", "new one").Ok());
    AtomicFileSet set;
    set.Add(dir.Path() + "one")->Write("newer");
    set.Add(dir.Path() + "two")->Write("newer");
    // With two files the old ones must be kept for a way back, so a refused link fails the set
    // before any target changes.
    EXPECT_FALSE(set.Commit());
    SetAtomicStepHookForTesting(nullptr);
    EXPECT_EQ(set.Error().error, EPERM);
    EXPECT_EQ(TempDir::Read(dir.Path() + "one"), "new one");
    EXPECT_EQ(TempDir::Read(dir.Path() + "two"), "old two");
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"one", "two"}));
}

TEST(AtomicFiles, MissingFolderIsReportedWithTheFileName) {
    TempDir dir;
    AtomicFileSet set;
    // Add fails at once and fills in Error, without waiting for Commit.
    EXPECT_EQ(set.Add(dir.Path() + "missing/file"), nullptr);
    EXPECT_EQ(set.Error().path, dir.Path() + "missing/file");
    EXPECT_EQ(set.Error().error, ENOENT);
    const Status status = WriteFileAtomically(dir.Path() + "missing/file", "x");
    EXPECT_FALSE(status.Ok());
    EXPECT_EQ(status.Message(), "cannot write " + dir.Path() + "missing/file: " + strerror(ENOENT));
}

TEST(AtomicFiles, SetNotCommittedLeavesTheTargets) {
    TempDir dir;
    dir.Write("one", "old");
    {
        // The inner block ends the set's life without a Commit, and its destructor has to clear
        // away both temporaries.
        AtomicFileSet set;
        set.Add(dir.Path() + "one")->Write("new");
        set.Add(dir.Path() + "two")->Write("new");
    }
    EXPECT_EQ(TempDir::Read(dir.Path() + "one"), "old");
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"one"}));
}

TEST(AtomicFiles, KeepsTheModeOfTheFileItReplaces) {
    TempDir dir;
    const std::string path = dir.Write("t.ini", "[A]\n");
    // The replacement is a new file, so this mode survives only if it is carried over; a usual
    // umask of 022 would give 0644.
    chmod(path.c_str(), 0600);
    ASSERT_TRUE(WriteFileAtomically(path, "[A]\nk=1\n").Ok());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(TempDir::Read(path), "[A]\nk=1\n");
}

TEST(AtomicFiles, ANewFileTakesTheModeTheUmaskLeaves) {
    TempDir dir;
    // umask can be read only by setting it, so the value passed here is just a placeholder until
    // the loop.
    const mode_t saved = umask(022);
    for (const mode_t mask : {mode_t{027}, mode_t{002}, mode_t{077}}) {
        umask(mask);
        // A new name for each mask keeps an older file's mode out of it. The expected modes are
        // 0640 for 027, 0664 for 002 and 0600 for 077.
        const std::string path = dir.Path() + "neu" + std::to_string(mask);
        ASSERT_TRUE(WriteFileAtomically(path, "x").Ok());
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask) << std::oct << mask;
    }
    umask(saved);
}

// A process that writes generation after generation of a set of files until
// it is killed; each generation writes its number into every file.
[[noreturn]] void WriteGenerations(const std::string& folder) {
    for (int generation = 1;; ++generation) {
        AtomicFileSet set;
        for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
            AtomicFile* f = set.Add(folder + name);
            // The exit codes tell the parent whether Add (3) or Commit (4) failed; _exit keeps the
            // child from running the test program's own exit steps.
            if (f == nullptr) _exit(3);
            f->Write(std::to_string(generation));
        }
        if (!set.Commit()) _exit(4);
    }
}

TEST(AtomicFiles, SignalAtAnyMomentLeavesOneWholeGenerationAndNoStrayFiles) {
    for (int round = 0; round < 12; ++round) {
        TempDir dir;
        // Generation 0 is in place beforehand, so a signal before the first Commit also has a
        // whole generation to leave.
        for (const char* name : {"a", "b", "c", "d", "e", "f"}) dir.Write(name, "0");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteGenerations(dir.Path());
        // The delay grows from 2 ms to 18.5 ms over the twelve rounds, to strike at different
        // points of the writing.
        usleep(2000 + round * 1500);
        kill(child, round % 2 ? SIGTERM : SIGINT);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Whatever clean-up runs, the process must still die by the signal and not exit normally.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"a", "b", "c", "d", "e", "f"}));
        // How far the child got is left open; the other five files only have to agree with this
        // one.
        const std::string first = TempDir::Read(dir.Path() + "a");
        for (const char* name : {"b", "c", "d", "e", "f"}) {
            EXPECT_EQ(TempDir::Read(dir.Path() + name), first) << "round " << round;
        }
    }
}

// A signal while a temporary file is being listed for clean-up: the table's
// place still holds the path of a file listed before, which must not be
// removed in its stead.
std::string listedBefore;
bool strikeWhileListing = false;
// Works in two phases: until strikeWhileListing is set it notes the path last listed, afterwards
// it ends the process at that very step.
int StrikeWhileListing(AtomicStep step, const std::string& path) {
    if (step != AtomicStep::Listed) return 0;
    if (!strikeWhileListing) {
        listedBefore = path;
        return 0;
    }
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    // A SIGTERM blocked at this step would stay pending after raise, and the process would run on
    // into the _exit below.
    pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
    raise(SIGTERM);
    _exit(5);  // the signal did not end the process
}

TEST(AtomicFiles, ASignalWhileListingRemovesNoFileListedBefore) {
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetAtomicStepHookForTesting(StrikeWhileListing);
        // Once this write is done, its temporary has been renamed to "a", so the noted path is
        // free for the foreign file.
        if (!WriteFileAtomically(dir.Path() + "a", "alt").Ok()) _exit(3);
        // Someone else's file now has the name the first temporary had.
        FILE* foreign = listedBefore.empty() ? nullptr : std::fopen(listedBefore.c_str(), "w");
        if (foreign == nullptr || std::fputs("fremd", foreign) < 0 || std::fclose(foreign) != 0)
            _exit(4);
        strikeWhileListing = true;
        WriteFileAtomically(dir.Path() + "b", "neu");
        // Reached only if the second write came back without the hook striking.
        _exit(6);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << "exit " << WEXITSTATUS(status);
    const std::set<std::string> entries = Entries(dir.Path());
    ASSERT_EQ(entries.count("a"), 1u);
    bool foreignKept = false;
    // The temporary's name was noted only in the child's memory, so the parent looks for the
    // foreign file by its content.
    for (const std::string& name : entries)
        foreignKept = foreignKept || TempDir::Read(dir.Path() + name) == "fremd";
    EXPECT_TRUE(foreignKept);
}

}  // namespace
}  // namespace tarvik
