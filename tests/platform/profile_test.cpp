/*
 * Checks reading and changing ini files through the profile functions, comparing whole files byte
 * by byte so that a change to an unrelated line shows up. Callers pass and receive Windows-1252
 * text whatever the encoding of the file. A change takes the lock file beside the ini file, loads
 * the stored text, applies the edits and puts a new file in place by a rename. The later tests
 * disturb one of these steps each, with size limits, file modes, leftovers or competing writers,
 * and expect the old content or the complete new one.
 */
#include "platform/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <thread>

#include "fakes/temp_dir.h"

namespace tarvik {
namespace {

using testing::TempDir;

// One file text and one lookup in it. The same path is rewritten for each case, so a lookup must
// see the current content.
struct ReadCase {
    const char* file;
    const char* section;
    const char* key;
    const char* expected;  // nullptr: the default "DEF"
};

TEST(Profile, ReadsWithWindowsSemantics) {
    const ReadCase cases[] = {
        {"[Optionen]\nMenu=menu.txt\n", "Optionen", "Menu", "menu.txt"},
        {"[optionen]\nMENU=x\n", "OPTIONEN", "menu", "x"},  // names without case
        {"  [ Optionen ]  \r\n  Menu  =  a b  \r\n", "Optionen", "Menu", "a b"},  // blanks, CRLF
        {"[Optionen]\nMenu=\"quoted \"\n", "Optionen", "Menu", "quoted "},
        {"[Optionen]\nMenu='single'\n", "Optionen", "Menu", "single"},
        {"[Optionen]\nMenu=\"only left\n", "Optionen", "Menu", "\"only left"},
        {"[Optionen]\nMenu=\"\"x\"\"\n", "Optionen", "Menu", "\"x\""},  // one pair only
        {"[Optionen]\nMenu=first\nMenu=second\n", "Optionen", "Menu", "first"},
        {"[Optionen]\n;Menu=remark\nMenu=real\n", "Optionen", "Menu", "real"},
        {"[Optionen]\nMenu=\n", "Optionen", "Menu", ""},
        {"[Optionen]\nMenu\n", "Optionen", "Menu", ""},  // key without "="
        {"[Optionen]\nMenu=a=b\n", "Optionen", "Menu", "a=b"},
        {"Menu=outside\n[Optionen]\n", "Optionen", "Menu", nullptr},
        {"[Andere]\nMenu=x\n", "Optionen", "Menu", nullptr},
        {"[Optionen\nMenu=unclosed\n", "Optionen", "Menu", "unclosed"},
        {"[Optionen]\nMenu=last line without end", "Optionen", "Menu", "last line without end"},
        {"\xEF\xBB\xBF[Optionen]\nMenu=bom\n", "Optionen", "Menu", "bom"},
        // A mark before text that is not UTF-8 still does not hide the first section.
        {"\xEF\xBB\xBF[Optionen]\nMenu=L\xE4rm\n", "Optionen", "Menu", "L\xE4rm"},
        {"[Optionen]\nMenu=L\xC3\xA4rm\n", "Optionen", "Menu", "L\xE4rm"},  // UTF-8 file
        {"[Optionen]\nMenu=L\xE4rm\n", "Optionen", "Menu", "L\xE4rm"},      // Windows-1252 file
        {"[\xC4nderung]\nMenu=x\n", "\xE4nderung", "menu", "x"},            // Ä/ä fold
        {"", "Optionen", "Menu", nullptr},
        {"\n\n[]\n=\n[Optionen]\n\x01\x02\xFF\n", "Optionen", "Menu", nullptr},
    };
    TempDir dir;
    for (const ReadCase& c : cases) {
        std::string path = dir.Write("t.ini", c.file);
        std::string got = GetProfileString(c.section, c.key, "DEF", path, 260);
        // The result is compared as a C string, so bytes after a NUL would not count.
        EXPECT_EQ(std::string(got.c_str()), c.expected ? c.expected : "DEF") << c.file;
    }
}

TEST(Profile, CutsToCapacityAndDefaultsWhenMissing) {
    TempDir dir;
    std::string path = dir.Write("t.ini", "[Optionen]\nIniName=" + std::string(45, 'n') + "\n");
    // The capacity includes the closing NUL, as in the Windows call: 40 leaves room for 39 of the
    // 45 characters.
    EXPECT_EQ(GetProfileString("Optionen", "IniName", "x", path, 40), std::string(39, 'n'));
    EXPECT_EQ(GetProfileString("Optionen", "Fehlt", "tarvik.ini", dir.Path() + "nofile", 40),
              "tarvik.ini");
    // The default is cut by the same rule, so a capacity of 3 returns two characters of "abc".
    EXPECT_EQ(GetProfileString("Optionen", "Fehlt", "abc", dir.Path() + "nofile", 3), "ab");
    // A folder in place of the file reads as missing.
    EXPECT_EQ(GetProfileString("Optionen", "Menu", "0", dir.Path(), 16), "0");
}

TEST(Profile, ReadsIntegersAsDecimal) {
    // Reading stops at the first character that is no digit, so "12abc" gives 12 and "0x10" gives
    // 0. Text without leading digits gives 0, but an empty value gives the default 99. 4294967297
    // is 2^32 + 1 and leaves 1 in 32 bits.
    const std::pair<const char*, int> cases[] = {
        {"0", 0},  {"7", 7},    {"  12  ", 12}, {"12abc", 12}, {"abc", 0},        {"-3", -3},
        {"+4", 4}, {"0x10", 0}, {"\"5\"", 5},   {"", 99},      {"4294967297", 1},  // wraps at 32
                                                                                   // bits like the
                                                                                   // C conversion
    };
    TempDir dir;
    for (auto [value, expected] : cases) {
        std::string path = dir.Write("t.ini", std::string("[Optionen]\nframes=") + value + "\n");
        EXPECT_EQ(GetProfileInt("Optionen", "frames", 99, path), expected) << value;
    }
    EXPECT_EQ(GetProfileInt("Optionen", "frames", 1, dir.Path() + "none.ini"), 1);
}

TEST(Profile, ListsASection) {
    TempDir dir;
    std::string path = dir.Write("t.ini", "[Suchbereiche]\nA=\"x\"\n;c\nB = y\n[Other]\nC=z\n");
    // Keys come back in file order with their own spelling, values without their quotes, and the
    // remark line is left out.
    auto keys = GetProfileSection("suchbereiche", path);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], std::make_pair(std::string("A"), std::string("x")));
    EXPECT_EQ(keys[1], std::make_pair(std::string("B"), std::string("y")));
}

TEST(Profile, WritesInPlaceAndKeepsEveryOtherLine) {
    TempDir dir;
    std::string path =
        dir.Write("t.ini", "; remark\r\n[A]\r\nkey=old\r\nother=1\r\n\r\n[B]\r\nx=2\r\n");
    // The section is found without regard to case and its header keeps its spelling, while the key
    // line takes the spelling of the call: "key" becomes "KEY".
    ASSERT_TRUE(WriteProfileString("a", "KEY", "new", path));
    EXPECT_EQ(TempDir::Read(path), "; remark\r\n[A]\r\nKEY=new\r\nother=1\r\n\r\n[B]\r\nx=2\r\n");
    ASSERT_TRUE(WriteProfileString("A", "added", "v", path));  // before the blank separator
    EXPECT_EQ(TempDir::Read(path),
              "; remark\r\n[A]\r\nKEY=new\r\nother=1\r\nadded=v\r\n\r\n[B]\r\nx=2\r\n");
    ASSERT_TRUE(WriteProfileString("C", "k", "w", path));
    EXPECT_EQ(GetProfileString("C", "k", "", path, 260), "w");
    // nullopt removes the key together with its line, unlike an empty string, which would be a
    // value.
    ASSERT_TRUE(WriteProfileString("A", "other", std::nullopt, path));
    EXPECT_EQ(GetProfileString("A", "other", "gone", path, 260), "gone");
    ASSERT_TRUE(DeleteProfileSection("b", path));
    EXPECT_EQ(TempDir::Read(path), "; remark\r\n[A]\r\nKEY=new\r\nadded=v\r\n\r\n[C]\r\nk=w\r\n");
}

TEST(Profile, CreatesAFileAndKeepsUtf8FilesUtf8) {
    TempDir dir;
    std::string fresh = dir.Path() + "new.ini";
    // The literal is split before "e" because a hex escape takes in all hex digits that follow,
    // and "\xDFe" would be read as one oversized character.
    ASSERT_TRUE(WriteProfileString("Lesezeichen", "1",
                                   "Gr\xFC\xDF"
                                   "e",
                                   fresh));
    EXPECT_EQ(TempDir::Read(fresh),
              "[Lesezeichen]\n1=Gr\xFC\xDF"
              "e\n");  // Windows-1252 bytes
    // The last line has no line end, so one must be added before the new key or both would run
    // together. The UTF-8 already in the file settles its encoding: \xF6 from the caller is stored
    // as \xC3\xB6.
    std::string utf8 = dir.Write("u.ini", "[A]\nk=L\xC3\xA4rm");
    ASSERT_TRUE(WriteProfileString("A", "n", "\xF6l", utf8));
    EXPECT_EQ(TempDir::Read(utf8), "[A]\nk=L\xC3\xA4rm\nn=\xC3\xB6l\n");
    EXPECT_EQ(GetProfileString("A", "n", "", utf8, 260), "\xF6l");
}

// The text in UTF-16 with its byte order mark.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        // Shift and mask give the same bytes on a host of either byte order: U+00E4 becomes 00 E4
        // in big endian and E4 00 in little endian.
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

TEST(Profile, FilesInUtf8AndUtf16AreChangedInTheirEncodingAndKeepWhatOtherLinesHold) {
    TempDir dir;
    struct Case {
        std::string before, added, changed;  // then n=Öl added, then k=Änderung
    };
    // A remark with a character Windows-1252 lacks (Ω) stays as it was.
    const Case cases[] = {
        {Utf16(u"[A]\r\n; \u03A9\r\nk=L\u00E4rm\r\n", false),
         Utf16(u"[A]\r\n; \u03A9\r\nk=L\u00E4rm\r\nn=\u00D6l\r\n", false),
         Utf16(u"[A]\r\n; \u03A9\r\nk=\u00C4nderung\r\nn=\u00D6l\r\n", false)},
        {Utf16(u"[A]\n; \u03A9\nk=L\u00E4rm", true),
         Utf16(u"[A]\n; \u03A9\nk=L\u00E4rm\nn=\u00D6l\n", true),
         Utf16(u"[A]\n; \u03A9\nk=\u00C4nderung\nn=\u00D6l\n", true)},
        {"\xEF\xBB\xBF[A]\n; \xCE\xA9\nk=L\xC3\xA4rm",
         "\xEF\xBB\xBF[A]\n; \xCE\xA9\nk=L\xC3\xA4rm\nn=\xC3\x96l\n",
         "\xEF\xBB\xBF[A]\n; \xCE\xA9\nk=\xC3\x84nderung\nn=\xC3\x96l\n"},
        {"[A]\n; \xCE\xA9\nk=L\xC3\xA4rm\n", "[A]\n; \xCE\xA9\nk=L\xC3\xA4rm\nn=\xC3\x96l\n",
         "[A]\n; \xCE\xA9\nk=\xC3\x84nderung\nn=\xC3\x96l\n"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write("t.ini", c.before);
        // Four encodings in the table, one answer: the caller gets Windows-1252 bytes each time.
        // The value alone therefore does not show how the file is stored, which is why the raw
        // bytes are compared after each write.
        EXPECT_EQ(GetProfileString("A", "k", "", path, 260), "L\xE4rm");
        ASSERT_TRUE(WriteProfileString("A", "n", "\xD6l", path)) << c.before;
        EXPECT_EQ(TempDir::Read(path), c.added) << c.before;
        EXPECT_EQ(GetProfileString("a", "N", "", path, 260), "\xD6l");
        ASSERT_TRUE(WriteProfileString("A", "k", "\xC4nderung", path));
        EXPECT_EQ(TempDir::Read(path), c.changed) << c.before;
    }
}

TEST(Profile, AFileOfMixedOrUnknownEncodingIsReadButNotChanged) {
    TempDir dir;
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs, where a plain literal would end at the first one and
    // leave just "[". The second text is split before "1" because "\01" would be read as a single
    // octal escape.
    const std::string files[] = {
        "\xEF\xBB\xBF[A]\nk=L\xE4rm\n"s,  // a UTF-8 mark before Windows-1252
        "[\0A\0]\0\n\0k\0=\0"
        "1\0\n\0"s,  // UTF-16 without its mark
    };
    for (const std::string& bytes : files) {
        const std::string path = dir.Write("t.ini", bytes);
        const Status s = UpdateProfile(path, [](ProfileEditor& e) { e.Set("A", "n", "x"); });
        EXPECT_FALSE(s.Ok());
        EXPECT_EQ(s.what, "change");
        EXPECT_EQ(s.path, path);
        // The first byte tells the two cases apart: \xEF starts the file with the UTF-8 mark, the
        // other starts with "[" and must be refused for its NUL bytes.
        EXPECT_NE(s.Message().find(bytes[0] == '\xEF' ? "not UTF-8 throughout" : "NUL bytes"),
                  std::string::npos)
            << s.Message();
        EXPECT_EQ(TempDir::Read(path), bytes);
    }
    const std::string path = dir.Write("t.ini", files[0]);
    EXPECT_EQ(GetProfileString("A", "k", "", path, 260), "L\xE4rm");
}

TEST(Profile, ALinkedFileIsChangedWhereItLiesAndTheLinkStays) {
    TempDir dir;
    const std::string target = dir.Write("echt/tarvik.ini", "[A]\nk=1\n");
    std::filesystem::create_directory(dir.Path() + "profil");
    const std::string link = dir.Path() + "profil/tarvik.ini";
    // A relative link target is resolved from the folder of the link, so "../echt" starts in
    // "profil" and not in the working directory.
    std::filesystem::create_symlink("../echt/tarvik.ini", link);
    ASSERT_TRUE(WriteProfileString("A", "k", "2", link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(TempDir::Read(target), "[A]\nk=2\n");
    EXPECT_EQ(GetProfileString("A", "k", "", link, 10), "2");
    auto names = [&](const std::string& folder) {
        std::set<std::string> found;
        for (auto& e : std::filesystem::directory_iterator(dir.Path() + folder))
            found.insert(e.path().filename().string());
        return found;
    };
    // The lock lies beside the target and not beside the link. Writers that come by the link and
    // writers that come by the real path thus meet at the same lock.
    EXPECT_EQ(names("echt"), (std::set<std::string>{"tarvik.ini", "tarvik.ini.lock"}));
    EXPECT_EQ(names("profil"), (std::set<std::string>{"tarvik.ini"}));

    // A link to a file not yet there makes it there; a loop of links is refused.
    const std::string dangling = dir.Path() + "profil/neu.ini";
    std::filesystem::create_symlink(dir.Path() + "echt/neu.ini", dangling);
    ASSERT_TRUE(WriteProfileString("B", "x", "y", dangling));
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(TempDir::Read(dir.Path() + "echt/neu.ini"), "[B]\nx=y\n");
    const std::string loop = dir.Path() + "profil/kreis.ini";
    // The link names itself, so following it would not end. The write must fail and leave the link
    // as it is, not replace it with a regular file.
    std::filesystem::create_symlink("kreis.ini", loop);
    EXPECT_FALSE(WriteProfileString("B", "x", "y", loop));
    EXPECT_TRUE(std::filesystem::is_symlink(loop));
}

TEST(Profile, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    std::string path = dir.Write("t.ini", "[A]\nk=old\n");
    // A file size limit makes the write fail half-way, for any user.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that the code can handle.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again afterwards without special rights.
    // The value of 200 characters does not fit into 64 bytes, while the old file does.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = WriteProfileString("A", "k", std::string(200, 'x'), path);
    // Limit and handler are restored before the checks, so that output of the test program itself
    // is not cut at 64 bytes.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(TempDir::Read(path), "[A]\nk=old\n");
    std::set<std::string> files;
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"t.ini", "t.ini.lock"}));
    EXPECT_FALSE(WriteProfileString("A", "k", "v", dir.Path() + "missing/t.ini"));
}

TEST(Profile, AFileThatCannotBeReadIsNotReplacedByTheChangedKeysAlone) {
    TempDir dir;
    const std::string path = dir.Write("t.ini", "[A]\nk=1\n[B]\nandere=2\n");
    chmod(path.c_str(), 0);
    chmod(dir.Path().c_str(), 0777);  // the folder may be written, the file not read
    // File modes bind the administrator only once he has given up his rights.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because a process that has given up its user rights may no longer
        // change its group. Exit code 99 tells the parent to skip the test.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        const Status status = UpdateProfile(path, [](ProfileEditor& e) { e.Set("A", "k", "2"); });
        // 0 means the expected read error with EACCES, 1 that the update went through, 2 that it
        // failed in some other way. _exit ends the child without running destructors for objects
        // such as dir, which the parent still uses.
        _exit(status.Ok()                                                              ? 1
              : status.what == "read" && status.path == path && status.error == EACCES ? 0
                                                                                       : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "cannot give up the administrator's rights";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The parent may be an ordinary user too and needs read permission for the comparison.
    chmod(path.c_str(), 0600);
    EXPECT_EQ(TempDir::Read(path), "[A]\nk=1\n[B]\nandere=2\n");
}

// Raised by the hook in the next test, whose lambda captures nothing and so needs a variable
// outside the function.
int renames = 0;

TEST(Profile, AChangeOfSeveralKeysIsOneReplacement) {
    TempDir dir;
    const std::string path = dir.Write("t.ini", "[A]\r\nk=alt\r\n");
    SetAtomicStepHookForTesting([](AtomicStep step, const std::string&) {
        if (step == AtomicStep::Rename) ++renames;
        return 0;
    });
    ASSERT_TRUE(UpdateProfile(path, [](ProfileEditor& e) {
                    // The editor offers the stored values inside the callback, so a new value can
                    // be based on the old one under the same lock.
                    EXPECT_EQ(e.Stored().Value("a", "K"), "alt");
                    e.Set("A", "k", "neu");
                    e.Set("B", "1", "eins");
                    e.Set("B", "2", "zwei");
                    // Removing a key that does not exist is no error and leaves no trace in the
                    // file. The empty section name below is refused, yet the other edits still go
                    // through.
                    e.Set("A", "weg", std::nullopt);
                    EXPECT_FALSE(e.Set("", "x", "y"));
                }).Ok());
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(TempDir::Read(path), "[A]\r\nk=neu\r\n[B]\r\n1=eins\r\n2=zwei\r\n");
    // Nothing changed: nothing written.
    ASSERT_TRUE(UpdateProfile(path, [](ProfileEditor& e) { e.Set("A", "k", "neu"); }).Ok());
    EXPECT_EQ(renames, 1);
    // The hook is shared by the whole process and would otherwise keep counting in later tests.
    SetAtomicStepHookForTesting(nullptr);
}

TEST(Profile, AChangeRemovesWhatAKilledWriteLeft) {
    TempDir dir;
    const std::string path = dir.Write("t.ini", "[A]\nk=1\n");
    // Leftovers are known by the file's own name, ".tmp-", exactly six letters or digits and an
    // optional ".old".
    const char* left[] = {"t.ini.tmp-a1B2c3", "t.ini.tmp-Xy9z0Q.old"};
    // Each name misses the pattern in one way: "zu-lang" has seven characters, ".neu" is another
    // ending, and "u.ini" belongs to another file. The lock file must stay as well.
    const char* kept[] = {"t.ini.tmp-zu-lang", "t.ini.tmp-abcdef.neu", "u.ini.tmp-a1B2c3",
                          "t.ini.lock"};
    for (const char* name : left) dir.Write(name, "[A]\nk=halb");
    for (const char* name : kept) dir.Write(name, "");
    // "ordner" has the six characters of a leftover, but it is a folder, so the name alone must
    // not decide.
    std::filesystem::create_directory(dir.Path() + "t.ini.tmp-ordner");
    ASSERT_TRUE(WriteProfileString("A", "k", "2", path));
    std::set<std::string> files;
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        files.insert(e.path().filename().string());
    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert({"t.ini", "t.ini.tmp-ordner"});
    EXPECT_EQ(files, expected);
    EXPECT_EQ(TempDir::Read(path), "[A]\nk=2\n");
}

TEST(Profile, AChangeWaitsForTheLockOfAnother) {
    TempDir dir;
    const std::string path = dir.Write("t.ini", "[A]\nk=1\n");
    // flock belongs to the opened file, not to the process. The writer thread opens the lock file
    // itself and therefore waits, even though it shares the process with this descriptor.
    const int held = open((path + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        WriteProfileString("A", "k", "2", path);
        done = true;
    });
    // Gives the writer time to reach the lock. On a slow machine it may not be there yet, which
    // makes the check weaker but does not make it fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done);
    EXPECT_EQ(TempDir::Read(path), "[A]\nk=1\n");
    // Closing the one descriptor of this open file releases the lock. The join comes before the
    // read, so the change is complete by then.
    close(held);
    writer.join();
    EXPECT_EQ(TempDir::Read(path), "[A]\nk=2\n");
}

// Three processes add 200 keys each to one file. With a working lock every key
// survives; with a lock file that cannot be used no writer changes the file,
// and each says why.
TEST(Profile, ThreeWritersKeepEveryChangeAndABrokenLockStopsEveryOne) {
    constexpr int kWriters = 3;
    constexpr int kKeys = 200;
    enum class Lock { Normal, Folder, Unreadable };
    for (const Lock kind : {Lock::Normal, Lock::Folder, Lock::Unreadable}) {
        TempDir dir;
        const std::string path = dir.Write("t.ini", "[Lesezeichen]\nAnzahl=0\n");
        const std::string lock = path + ".lock";
        if (kind == Lock::Folder) std::filesystem::create_directory(lock);
        // Mode 0 leaves a lock file that exists but that an ordinary user cannot open. The
        // descriptor is closed at once because just the file is needed.
        if (kind == Lock::Unreadable) close(open(lock.c_str(), O_CREAT | O_WRONLY, 0));
        // The writers may give up the administrator's rights, for whom no file is unreadable.
        chmod(dir.Path().c_str(), 0777);
        chmod(path.c_str(), 0666);
        std::vector<std::pair<pid_t, int>> writers;
        for (int w = 0; w < kWriters; ++w) {
            int said[2];
            ASSERT_EQ(pipe(said), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(said[0]);
                if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
                for (int i = 0; i < kKeys; ++i) {
                    const std::string key = "w" + std::to_string(w) + "_" + std::to_string(i);
                    // Each key is an update of its own, so the three processes compete for the
                    // lock 200 times each instead of once.
                    const Status s = UpdateProfile(
                        path, [&](ProfileEditor& e) { e.Set("Lesezeichen", key, "x"); });
                    if (!s.Ok()) {
                        const std::string why = s.Message();
                        // The first failure ends the writer: 1 when the reason went into the pipe,
                        // 2 when even that failed.
                        _exit(write(said[1], why.data(), why.size()) > 0 ? 1 : 2);
                    }
                }
                _exit(0);
            }
            // The parent must give up its write end. Otherwise the read loop below would not see
            // the end of the pipe and would wait for ever.
            close(said[1]);
            writers.emplace_back(child, said[0]);
        }
        for (auto [child, said] : writers) {
            std::string why;
            char buffer[512];
            // The pipe is read to its end before waitpid, so a child cannot hang on a full pipe
            // while the parent waits for it to exit.
            for (ssize_t n; (n = read(said, buffer, sizeof buffer)) > 0;) why.append(buffer, n);
            close(said);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == 99)
                GTEST_SKIP() << "cannot give up the administrator's rights";
            if (kind == Lock::Normal) {
                EXPECT_EQ(WEXITSTATUS(status), 0) << why;
            } else {
                EXPECT_EQ(WEXITSTATUS(status), 1);
                const std::string reason =
                    kind == Lock::Folder ? "Is a directory" : "Permission denied";
                EXPECT_EQ(why, "cannot lock " + lock + ": " + reason);
            }
        }
        const Profile stored = Profile::Load(path);
        size_t kept = 0;
        for (int w = 0; w < kWriters; ++w)
            for (int i = 0; i < kKeys; ++i)
                kept +=
                    stored.Value("Lesezeichen", "w" + std::to_string(w) + "_" + std::to_string(i))
                        .has_value();
        if (kind == Lock::Normal) {
            // 3 writers with 200 keys make 600. If two loaded the same text without a lock, the
            // later rename would drop the key of the earlier one.
            EXPECT_EQ(kept, size_t{kWriters * kKeys});
        } else {
            EXPECT_EQ(TempDir::Read(path), "[Lesezeichen]\nAnzahl=0\n");
        }
        std::set<std::string> files;
        for (auto& e : std::filesystem::directory_iterator(dir.Path()))
            files.insert(e.path().filename().string());
        // The lock stays in all three kinds, as a file or as a folder, and no temporary file is
        // left even after refused changes.
        EXPECT_EQ(files, (std::set<std::string>{"t.ini", "t.ini.lock"}));
    }
}

}  // namespace
}  // namespace tarvik
