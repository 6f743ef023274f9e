/*
 * Tests the bookmark table through its whole path: a visit recorded in the history becomes a
 * record, a menu item and keys in the user's ini file, and a second instance reads them back. The
 * fixture keeps the history, the dialogs and the file path that its instances share, so a restart
 * or another running program is just one more call of Make(). The later tests turn to the file
 * itself: runs killed in the middle of a write, two processes changing it at once, a lock that
 * cannot be taken and an index that has gone stale.
 */
#include "reading/bookmarks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>

#include "fakes/fake_dialogs.h"
#include "fakes/killed_write.h"
#include "fakes/temp_dir.h"
#include "platform/atomic_files.h"
#include "platform/profile.h"
#include "reading/reading_dialogs.h"

namespace tarvik {
namespace {

using testing::Completed;
using testing::Killed;
using testing::RunKilledAtStep;
using testing::TempDir;

class BookmarkTable : public ::testing::Test {
  protected:
    testing::TempDir dir;
    History history;
    testing::FakeDialogs dialogs;
    std::vector<std::string> opened;
    std::string ini = dir.Path() + "Velmora/tarvik.ini";
    // This is the same folder as the "Werk%20%C3%84" in Visit(): the URL carries the UTF-8 bytes
    // C3 84, core text the single byte C4. If the two drift apart, the stored files no longer come
    // out relative to the root.
    std::string root = "/w/Werk \xC4/";  // the content root as core text
    int menuChanges = 0;
    // Must stay below the members that Make() uses: members are initialized in the order of their
    // declaration, and this initializer already needs history, dialogs and ini.
    std::unique_ptr<Bookmarks> bookmarks = Make();

    // Builds an instance on the path that ini holds at the time of the call, so a test can assign
    // ini first and get an instance on another file. The table is not read here; a test that wants
    // the stored records calls LoadBookmarks() itself.
    std::unique_ptr<Bookmarks> Make() {
        auto b = std::make_unique<Bookmarks>(
            history, dialogs,
            Bookmarks::Context{ini, [this] { return root; },
                               [this](const std::string& url) { opened.push_back(url); }});
        b->SetBookmarkPopup(true);
        b->SetMenuChanged([this] { ++menuChanges; });
        return b;
    }
    // Creates the folder but no ini file, so a test starts without stored bookmarks.
    void SetUp() override { std::filesystem::create_directories(dir.Path() + "Velmora"); }
    // The file is given as it stands in a URL, so its special characters may be percent-encoded.
    void Visit(const std::string& file, const std::string& title) {
        history.RecordVisit("file:///w/Werk%20%C3%84/" + file, title);
    }
    std::string Value(const char* section, const std::string& key) {
        return GetProfileString(section, key, "<none>", ini, 1000);
    }
};

TEST_F(BookmarkTable, AddingTakesTheNewestPage) {
    // With an empty history this still adds a record, with empty title and file. It takes place 0,
    // which is why the pages visited below start at r[1].
    bookmarks->AddBookmark();  // before any visit
    Visit("daten/kap%201/%C3%BCbung.htm#teil", std::string(54, 'a'));
    bookmarks->AddBookmark();
    Visit("daten/b.htm", std::string(55, 'b'));
    bookmarks->AddBookmark();
    Visit("daten/c.htm", std::string(79, 'c'));
    bookmarks->AddBookmark();
    const auto& r = bookmarks->Records();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].title, "");
    EXPECT_EQ(r[0].file, "");
    EXPECT_EQ(r[1].title, std::string(54, 'a'));
    // The fragment "#teil" is gone and the path is decoded and relative to the root. The literal
    // is split because the "b" after \xFC would otherwise be read as another hex digit.
    EXPECT_EQ(r[1].file,
              "daten/kap 1/\xFC"
              "bung.htm");
    // A title of 54 characters is stored whole; from 55 on, the first 55 are kept and "..."
    // follows, even when nothing was cut off.
    EXPECT_EQ(r[2].title, std::string(55, 'b') + "...");
    EXPECT_EQ(r[3].title, std::string(55, 'c') + "...");
    // The new item shows the history title, until the items are rebuilt.
    ASSERT_EQ(bookmarks->MenuItems().size(), 4u);
    // The command number is 1500 plus the index, the number shown is the index plus one. The
    // history title has 79 characters, of which 68 fit behind "&4 ".
    EXPECT_EQ(bookmarks->MenuItems()[3], (BookmarkMenuItem{1503, "&4 " + std::string(68, 'c')}));
    bookmarks->RebuildBookmarkMenu();
    EXPECT_EQ(bookmarks->MenuItems()[3].text, "&4 " + std::string(55, 'c') + "...");

    // Number 1501 opens record 1 with its path encoded again. Number 1500 belongs to the record
    // without a file and so opens the root folder. The two numbers outside the table, 1504 and
    // 1499, must open nothing.
    bookmarks->OpenBookmark(1501);
    bookmarks->OpenBookmark(1500);
    bookmarks->OpenBookmark(1504);  // no such record
    bookmarks->OpenBookmark(1499);
    EXPECT_EQ(opened,
              (std::vector<std::string>{"file:///w/Werk%20%C3%84/daten/kap%201/%C3%BCbung.htm",
                                        "file:///w/Werk%20%C3%84/"}));
}

TEST_F(BookmarkTable, TwentyAtMost) {
    for (int i = 0; i < 20; ++i) {
        Visit("daten/" + std::to_string(i) + ".htm", "T" + std::to_string(i));
        bookmarks->AddBookmark();
    }
    // The twentieth bookmark still goes in without a message; the one after it is refused and
    // leaves both the table and the menu at 20.
    EXPECT_TRUE(dialogs.messages.empty());
    bookmarks->AddBookmark();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Max. 20 Lesezeichen m\xF6glich.");
    EXPECT_EQ(dialogs.messages[0].caption, "Fehler");
    EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);
    EXPECT_EQ(bookmarks->Records().size(), 20u);
    EXPECT_EQ(bookmarks->MenuItems().size(), 20u);
}

TEST_F(BookmarkTable, ItemTexts) {
    const std::string title(100, 't');
    // An item has at most 71 characters, prefix included: "&12 " takes 4 and leaves 67 for the
    // title, "&9 " takes 3 and leaves 68.
    EXPECT_EQ(BookmarkItemText(12, title), "&12 " + std::string(67, 't'));
    EXPECT_EQ(BookmarkItemText(12, title).size(), 71u);
    EXPECT_EQ(BookmarkItemText(9, title), "&9 " + std::string(68, 't'));
    EXPECT_EQ(BookmarkItemText(1, "Kurz"), "&1 Kurz");
    EXPECT_EQ(BookmarkItemText(3, ""), "&3 ");
}

TEST_F(BookmarkTable, DeletingRenumbersAndIsWrittenAtOnce) {
    for (const char* t : {"A", "B", "C", "D"}) {
        Visit(std::string("daten/") + t + ".htm", t);
        bookmarks->AddBookmark();
    }
    BookmarkDialog dialog(*bookmarks);
    // No selection and the index 4, one past the last of four records, are both refused without a
    // change.
    EXPECT_FALSE(dialog.Delete(std::nullopt));
    EXPECT_FALSE(dialog.Delete(4));
    EXPECT_TRUE(dialog.Delete(1));
    EXPECT_EQ(dialog.Lines(), (std::vector<std::string>{"A", "C", "D"}));
    // Numbers and labels close up after the deletion, so 1501, which was B, now opens C.
    const std::vector<BookmarkMenuItem> items = {{1500, "&1 A"}, {1501, "&2 C"}, {1502, "&3 D"}};
    EXPECT_EQ(bookmarks->MenuItems(), items);
    bookmarks->OpenBookmark(1501);
    EXPECT_EQ(opened.back(), "file:///w/Werk%20%C3%84/daten/C.htm");
    // Written already; the key of the fourth record stays in the file, unread.
    EXPECT_EQ(Value("Lesezeichen", "Anzahl"), "3");
    EXPECT_EQ(Value("Lesezeichen", "1"), "C");
    EXPECT_EQ(Value("Lzfn", "1"), "daten/C.htm");
    EXPECT_EQ(Value("Lesezeichen", "d1"), "0");
    EXPECT_EQ(Value("Lesezeichen", "3"), "D");
    // A new instance trusts the count, not the keys: with "Anzahl" at 3 it ignores the old key "3"
    // and ends up with the same menu.
    auto again = Make();
    again->LoadBookmarks();
    EXPECT_EQ(again->Records().size(), 3u);
    EXPECT_EQ(again->MenuItems(), items);
}

TEST_F(BookmarkTable, LoadingReadsTheUserFile) {
    // The file claims 25 records and has them all, so the limit of 20 is the table's doing and not
    // due to missing keys. The first title is made 77 characters long to show the cut on reading.
    std::string text = "[Lesezeichen]\r\nAnzahl=25\r\n";
    std::string files = "[Lzfn]\r\n";
    for (int i = 0; i < 25; ++i) {
        text += std::to_string(i) + "=Titel " + std::to_string(i) +
                (i == 0 ? std::string(70, 'x') : "") + "\r\n";
        files += std::to_string(i) +
                 "=daten/\xFC"
                 "ber " +
                 std::to_string(i) + ".htm\r\n";
    }
    dir.Write("Velmora/tarvik.ini", text + files);
    bookmarks->LoadBookmarks();
    ASSERT_EQ(bookmarks->Records().size(), 20u);  // the table holds 20
    // Reading cuts at 58 characters, which is just the length of the longest title that adding
    // makes: 55 and the three dots.
    EXPECT_EQ(bookmarks->Records()[0].title, ("Titel 0" + std::string(70, 'x')).substr(0, 58));
    EXPECT_EQ(bookmarks->Records()[19].file,
              "daten/\xFC"
              "ber 19.htm");
    EXPECT_EQ(bookmarks->MenuItems().size(), 20u);
    EXPECT_EQ(bookmarks->MenuItems()[19], (BookmarkMenuItem{1519, "&20 Titel 19"}));
    EXPECT_GE(menuChanges, 1);

    // A missing, zero, negative or unreadable count means an empty table, although the key "0" is
    // there. Loading also has to drop what the table held before, here the 20 records from above.
    for (const char* stored : {"", "Anzahl=0\r\n", "Anzahl=-3\r\n", "Anzahl=abc\r\n"}) {
        dir.Write("Velmora/tarvik.ini", std::string("[Lesezeichen]\r\n") + stored + "0=A\r\n");
        bookmarks->LoadBookmarks();
        EXPECT_TRUE(bookmarks->Records().empty()) << stored;
        EXPECT_TRUE(bookmarks->MenuItems().empty());
    }
    // Without a bookmark popup the table works, but no items exist.
    dir.Write("Velmora/tarvik.ini", "[Lesezeichen]\nAnzahl=1\n0=A\n[Lzfn]\n0=daten/a.htm\n");
    bookmarks->SetBookmarkPopup(false);
    bookmarks->LoadBookmarks();
    EXPECT_EQ(bookmarks->Records().size(), 1u);
    EXPECT_TRUE(bookmarks->MenuItems().empty());
}

TEST_F(BookmarkTable, SavingWritesTheLayoutOfTheUserFile) {
    Visit("daten/\xC3\xA4rger.htm", "\xC4rger");
    bookmarks->AddBookmark();
    Visit("daten/b.htm", "B");
    bookmarks->AddBookmark();
    ASSERT_TRUE(bookmarks->SaveBookmarks());
    const std::pair<const char*, const char*> expected[] = {
        {"Anzahl", "2"}, {"0", "\xC4rger"}, {"d0", "0"}, {"1", "B"}, {"d1", "0"}};
    for (auto [key, value] : expected) EXPECT_EQ(Value("Lesezeichen", key), value) << key;
    EXPECT_EQ(Value("Lzfn", "0"), "daten/\xE4rger.htm");
    EXPECT_EQ(Value("Lzfn", "1"), "daten/b.htm");
    // A folder that cannot be written to fails, and says so.
    ini = dir.Path() + "fehlt/tarvik.ini";
    // Make() takes up the new path, whose folder does not exist.
    auto elsewhere = Make();
    EXPECT_FALSE(elsewhere->SaveBookmarks());
}

std::vector<std::string> Titles(const Bookmarks& b) {
    std::vector<std::string> titles;
    for (const BookmarkRecord& r : b.Records()) titles.push_back(r.title);
    return titles;
}

// Returns the bare names in a folder, so that a temporary file left behind by a write shows up in
// a comparison.
std::set<std::string> FolderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

TEST_F(BookmarkTable, AKillWhileAChangeIsWrittenLeavesTheOldOrTheNewTable) {
    for (const char* t : {"A", "B", "C"}) {
        Visit(std::string("daten/") + t + ".htm", t);
        bookmarks->AddBookmark();
    }
    // The file with A, B and C is the starting point that is put back before every run.
    const std::string stored = TempDir::Read(ini);
    const std::vector<std::string> before = {"A", "B", "C"};
    for (const bool deleting : {false, true}) {
        const std::vector<std::string> after = deleting
                                                   ? std::vector<std::string>{"A", "C"}
                                                   : std::vector<std::string>{"A", "B", "C", "D"};
        int kills = 0;
        bool completed = false;
        // The step at which the run is killed moves on by one until a run gets through without
        // being killed. So the loop needs no knowledge of how many steps a write has.
        for (int killAtStep = 0; !completed; ++killAtStep) {
            dir.Write("Velmora/tarvik.ini", stored);
            // Recorded before the run, so that AddBookmark() finds D as the newest page. The
            // deleting runs do not use it.
            Visit("daten/D.htm", "D");
            const int status = RunKilledAtStep(killAtStep, [&] {
                auto instance = Make();
                instance->LoadBookmarks();
                if (deleting) {
                    instance->DeleteBookmark(1);
                } else {
                    instance->AddBookmark();
                }
                return 0;
            });
            ASSERT_NE(status, -1);
            completed = Completed(status);
            if (!completed) {
                ASSERT_TRUE(Killed(status)) << status;
                ++kills;
            }
            // The next start finds one whole table, and its exit save clears the leftovers.
            auto restarted = Make();
            restarted->LoadBookmarks();
            const std::vector<std::string> titles = Titles(*restarted);
            // A kill may fall before or after the new file takes the old one's place, so both
            // tables are right, but nothing in between. A completed run must show the new one.
            EXPECT_TRUE(titles == before || titles == after) << "kill at step " << killAtStep;
            if (completed) {
                EXPECT_EQ(titles, after);
            }
            ASSERT_TRUE(restarted->SaveBookmarks());
            // The lock file is expected to stay beside the ini file; any other name would be a
            // leftover of a killed write.
            EXPECT_EQ(FolderEntries(dir.Path() + "Velmora"),
                      (std::set<std::string>{"tarvik.ini", "tarvik.ini.lock"}));
        }
        EXPECT_GE(kills, 5);  // killed at each step of the write, the rename included
    }
}

// One running reader on the shared file: adds its bookmarks X0, X1, ... and
// deletes every second one again. With turn pipes it waits for its turn and
// then passes it on.
[[noreturn]] void RunInstance(const std::string& ini, const std::string& name, int rounds,
                              int waitFd, int passFd) {
    History history;
    testing::FakeDialogs dialogs;
    Bookmarks instance(history, dialogs,
                       Bookmarks::Context{ini, [] { return std::string("/w/"); }, {}});
    instance.LoadBookmarks();
    // The other instance may be gone when the turn is passed the last time.
    signal(SIGPIPE, SIG_IGN);
    char token = 0;
    for (int i = 0; i < rounds; ++i) {
        // A negative descriptor means no waiting. When the other instance has ended, read()
        // returns 0 and this one stops with code 2 instead of blocking. The different exit codes
        // tell the parent's message which step failed.
        if (waitFd >= 0 && read(waitFd, &token, 1) != 1) _exit(2);
        const std::string title = name + std::to_string(i);
        history.RecordVisit("file:///w/daten/" + title + ".htm", title);
        instance.AddBookmark();
        if (i % 2 == 1) {
            // The place is looked up by title in the current table, since records taken over from
            // the other instance may have moved it. In round 3, for example, the bookmark of round
            // 2 is deleted.
            const std::vector<std::string> titles = Titles(instance);
            const auto at = std::find(titles.begin(), titles.end(), name + std::to_string(i - 1));
            if (at == titles.end()) _exit(3);
            instance.DeleteBookmark(static_cast<size_t>(at - titles.begin()));
        }
        // A failed write counts only before the last round, because by then the other instance may
        // have finished.
        if (passFd >= 0 && write(passFd, &token, 1) != 1 && i + 1 < rounds) _exit(4);
    }
    // _exit() ends the forked child without running the exit handlers and destructors of the test
    // program it was copied from.
    _exit(0);
}

TEST_F(BookmarkTable, TwoInstancesKeepEachOthersBookmarks) {
    // With 8 rounds an instance holds at most 5 bookmarks at a time and keeps 4, so both together
    // stay well below the limit of 20, which would otherwise refuse some.
    constexpr int kRounds = 8;
    for (const bool inTurns : {true, false}) {
        std::filesystem::remove(ini);
        // toFirst carries the turn to the first instance, toSecond to the second. The pipes are
        // also made for the runs without turns, where the instances get -1 and ignore them.
        int toFirst[2], toSecond[2];
        ASSERT_EQ(pipe(toFirst), 0);
        ASSERT_EQ(pipe(toSecond), 0);
        // Each end is held only by the instance that uses it: when one
        // instance ends early, the other sees the end instead of waiting.
        const pid_t first = fork();
        if (first == 0) {
            close(toFirst[1]);
            close(toSecond[0]);
            RunInstance(ini, "Erste ", kRounds, inTurns ? toFirst[0] : -1,
                        inTurns ? toSecond[1] : -1);
        }
        const pid_t second = fork();
        if (second == 0) {
            close(toFirst[0]);
            close(toSecond[1]);
            RunInstance(ini, "Zweite ", kRounds, inTurns ? toSecond[0] : -1,
                        inTurns ? toFirst[1] : -1);
        }
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        const char token = 0;
        // Gives the first instance its turn; without this byte both would wait for ever. The
        // parent still has the reading end open here, so the write succeeds even if the child is
        // already gone.
        ASSERT_EQ(write(toFirst[1], &token, 1), 1);
        // The parent's copies must be closed before it waits, or a child would never see the end
        // of a pipe whose other user has gone.
        for (int fd : {toFirst[0], toFirst[1], toSecond[0], toSecond[1]}) close(fd);
        for (const pid_t child : {first, second}) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }

        bookmarks->LoadBookmarks();
        // The order between the instances is left open when they run at once, so the titles are
        // compared as a multiset, which still notices a bookmark stored twice. Expected are the
        // odd rounds 1, 3, 5 and 7 of both.
        std::multiset<std::string> expected;
        for (const char* name : {"Erste ", "Zweite "})
            for (int i = 1; i < kRounds; i += 2) expected.insert(name + std::to_string(i));
        const std::vector<std::string> titles = Titles(*bookmarks);
        EXPECT_EQ(std::multiset<std::string>(titles.begin(), titles.end()), expected)
            << (inTurns ? "in turns" : "at once");
        for (const BookmarkRecord& r : bookmarks->Records())
            EXPECT_EQ(r.file, "daten/" + r.title + ".htm");
    }
}

TEST_F(BookmarkTable, AChangeThatCannotBeStoredIsToldAndTriedAgain) {
    Visit("daten/a.htm", "A");
    bookmarks->AddBookmark();
    const std::string stored = TempDir::Read(ini);
    // A folder under the lock's name makes taking the lock fail, while the ini file itself could
    // still be written. The lock file left by the first bookmark has to go first.
    std::filesystem::remove(ini + ".lock");
    std::filesystem::create_directory(ini + ".lock");
    Visit("daten/b.htm", "B");
    bookmarks->AddBookmark();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Fehler");
    EXPECT_EQ(dialogs.messages[0].text, std::string(kBookmarksNotStoredText) + "\ncannot lock " +
                                            ini + ".lock: Is a directory");
    EXPECT_EQ(TempDir::Read(ini), stored);
    // Kept in the table; the next change that can take the lock stores both.
    std::filesystem::remove(ini + ".lock");
    Visit("daten/c.htm", "C");
    bookmarks->AddBookmark();
    // Still the one message from before: the change that went through adds none.
    EXPECT_EQ(dialogs.messages.size(), 1u);
    auto again = Make();
    again->LoadBookmarks();
    EXPECT_EQ(Titles(*again), (std::vector<std::string>{"A", "B", "C"}));
}

// A shows x, y, z; B deletes x; A deletes y by the place it saw: the stored
// table has moved, and only y may go.
TEST_F(BookmarkTable, ADeleteByAStaleIndexErasesTheRecordItMeant) {
    for (const char* t : {"x", "y", "z"}) {
        Visit(std::string("daten/") + t + ".htm", t);
        bookmarks->AddBookmark();
    }
    auto other = Make();
    other->LoadBookmarks();
    other->DeleteBookmark(0);
    ASSERT_EQ(Titles(*bookmarks), (std::vector<std::string>{"x", "y", "z"}));
    // In this instance's old table index 1 is y, but in the stored one, now y and z, it is z.
    // Deleting by the bare index would erase the wrong record.
    bookmarks->DeleteBookmark(1);
    EXPECT_EQ(Titles(*bookmarks), (std::vector<std::string>{"z"}));
    auto fresh = Make();
    fresh->LoadBookmarks();
    EXPECT_EQ(Titles(*fresh), (std::vector<std::string>{"z"}));
}

}  // namespace
}  // namespace tarvik
