/*
 * Tests the notes on pages, from the single encoded line in the ini file up to the commands of the
 * menu. Notes writes a change at once and takes in what other instances have stored, so many
 * checks read the file with a fresh instance instead of asking the one that made the change. Notes
 * and bookmarks share the ini file and travel together in a transfer file, whose format, refusals
 * and import rules are covered here too. The last test runs the whole way: note, status text,
 * export, and import into an empty user folder.
 */
#include "reading/notes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>

#include "fakes/fake_dialogs.h"
#include "fakes/killed_write.h"
#include "fakes/temp_dir.h"
#include "platform/atomic_files.h"
#include "platform/profile.h"
#include "reading/bookmarks.h"
#include "reading/note_commands.h"
#include "reading/reading_dialogs.h"
#include "reading/transfer.h"

namespace tarvik {
namespace {

using testing::Completed;
using testing::Killed;
using testing::RunKilledAtStep;
using testing::TempDir;

class NoteTable : public ::testing::Test {
  protected:
    TempDir dir;
    std::string ini = dir.Path() + "tarvik.ini";

    // Reads the file with a new instance, so a check sees what was really written and not the
    // table in memory. The map is keyed by page, so comparing it ignores the order of the notes.
    std::map<std::string, std::string> Stored() {
        Notes notes(ini);
        notes.Load();
        std::map<std::string, std::string> texts;
        for (const Note& n : notes.All()) texts[n.file] = n.text;
        return texts;
    }
};

TEST(NoteLines, EveryTextSurvivesTheIniFileAndOnlyAsciiIsWritten) {
    // File and title are core text, with \xE4 for a single character, while the note's text is
    // UTF-8. The rows bring in what could upset the line or the ini file: the separator "|",
    // backslashes, quotes, ";", "=", line breaks and blanks at either end.
    const Note cases[] = {
        {"daten/kap1/a.htm", "L\xE4rm", "Zeile 1\nZeile 2 \xC3\xA4 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"daten/x|y\\z.htm", "\"Zitat\"", "a|b\\c \"d\" ;e =f\tg"},
        {" daten/blank.htm", "", "x"},
        {"daten/b.htm", "t ", "y"},
    };
    for (const Note& note : cases) {
        const std::string line = EncodeNote(note);
        for (char c : line) {
            // Bytes from 0x80 up fail this for either kind of char: a signed one is negative, an
            // unsigned one lies above 0x7F.
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
        }
        // The line must neither begin nor end with a blank, since the ini reader trims values and
        // would change the note.
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        EXPECT_EQ(DecodeNote(line), note) << line;
        // Through a real file, with the reader's trimming and quote rules.
        TempDir dir;
        ASSERT_TRUE(WriteProfileString(kNoteSection, "0", line, dir.Path() + "u.ini"));
        EXPECT_EQ(DecodeNote(GetProfileString(kNoteSection, "0", "", dir.Path() + "u.ini", 99999)),
                  note);
    }
    // In turn: an empty line, two fields instead of three, an escape cut short, an unknown escape,
    // and \x followed by letters that are no hex digits. Each must give no note, not a damaged
    // one.
    for (const char* bad : {"", "nur|zwei", "a|b|c\\x4", "a|b|\\y00", "a|b|\\xZZ"})
        EXPECT_FALSE(DecodeNote(bad)) << bad;
}

TEST(NoteLines, TextsAreTrimmedAndCutBetweenCharacters) {
    // The three kinds of line end, "\r\n", "\r" and "\n", become "\n", and blanks and line breaks
    // go from both ends but not from between the lines.
    EXPECT_EQ(CleanNoteText("  \r\nerste\r\nzweite\rdritte \n\t"), "erste\nzweite\ndritte");
    EXPECT_EQ(CleanNoteText(" \n "), "");
    // One byte is left below the limit, but the next character takes two. It is dropped whole, as
    // half of it would leave the text invalid UTF-8.
    std::string longText(kNoteTextMax - 1, 'a');
    longText += "\xC3\xA4z";
    EXPECT_EQ(CleanNoteText(longText), std::string(kNoteTextMax - 1, 'a'));
    // The second argument is the length of the root, 3 for "/w/"; what follows is the page's path,
    // which is empty for the root itself.
    EXPECT_EQ(PagePathOf("/w/daten/a.htm", 3), "daten/a.htm");
    EXPECT_EQ(PagePathOf("/w/", 3), "");
}

TEST_F(NoteTable, ANoteIsWrittenAtOnceChangedAndRemoved) {
    // The file already holds a bookmark, so the test can show that writing notes leaves the other
    // sections alone.
    dir.Write("tarvik.ini", "[Lesezeichen]\nAnzahl=1\n0=Start\n[Lzfn]\n0=daten/a.htm\n");
    Notes notes(ini);
    notes.Load();
    EXPECT_TRUE(notes.All().empty());
    // A note needs a page to belong to; without one it is refused.
    EXPECT_FALSE(notes.SetNote("", "t", "ohne Seite"));
    ASSERT_TRUE(notes.SetNote("daten/a.htm", "Seite A", "  erste Fassung \n"));
    EXPECT_EQ(Stored(), (std::map<std::string, std::string>{{"daten/a.htm", "erste Fassung"}}));
    ASSERT_TRUE(notes.SetNote("daten/b.htm", "Seite B", "B"));
    // A second text for the same page replaces the first, so there is one note per page.
    ASSERT_TRUE(notes.SetNote("daten/a.htm", "Seite A", "zweite"));
    EXPECT_EQ(Stored(), (std::map<std::string, std::string>{{"daten/a.htm", "zweite"},
                                                            {"daten/b.htm", "B"}}));
    ASSERT_NE(notes.NoteOf("daten/b.htm"), nullptr);
    EXPECT_EQ(notes.NoteOf("daten/b.htm")->title, "Seite B");
    // This text is nothing but blanks and is empty once cleaned, and setting an empty text removes
    // the note.
    ASSERT_TRUE(notes.SetNote("daten/a.htm", "Seite A", " \n"));
    EXPECT_EQ(notes.NoteOf("daten/a.htm"), nullptr);
    EXPECT_EQ(Stored(), (std::map<std::string, std::string>{{"daten/b.htm", "B"}}));
    // The bookmarks beside them are untouched.
    EXPECT_EQ(GetProfileString("Lzfn", "0", "", ini, 300), "daten/a.htm");
    EXPECT_EQ(GetProfileInt("Lesezeichen", "Anzahl", 0, ini), 1);
}

TEST_F(NoteTable, AnotherInstancesNotesAreKept) {
    // Both are loaded while the file has no notes, so neither knows of the other's change when it
    // writes its own.
    Notes first(ini), second(ini);
    first.Load();
    second.Load();
    ASSERT_TRUE(first.SetNote("daten/a.htm", "A", "von der ersten"));
    ASSERT_TRUE(second.SetNote("daten/b.htm", "B", "von der zweiten"));
    // The second took in the first's note with its own change.
    ASSERT_NE(second.NoteOf("daten/a.htm"), nullptr);
    // The first instance has not seen this note, as it was stored after its last look at the file.
    // The removal must work on the stored notes and not just on its own table.
    ASSERT_TRUE(first.SetNote("daten/b.htm", "B", ""));  // removes the second's note
    EXPECT_EQ(Stored(), (std::map<std::string, std::string>{{"daten/a.htm", "von der ersten"}}));
}

// Two processes change notes on the same file, at once, many times: none
// of either's notes is lost.
TEST_F(NoteTable, TwoProcessesAtOnceLoseNothing) {
    constexpr int kRounds = 25;
    pid_t children[2];
    // Both children are started before either is waited for, so that their writes overlap.
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            Notes notes(ini);
            notes.Load();
            for (int i = 0; i < kRounds; ++i) {
                // The child's number is part of the name, so the two never write a note for the
                // same page and 50 different ones must remain.
                const std::string file = "daten/" + std::to_string(c) + "_" + std::to_string(i);
                if (!notes.SetNote(file, "t", "Notiz " + file)) _exit(2);
            }
            // Without this the child would go on in the loop, fork again and run the rest of the
            // tests a second time.
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const auto stored = Stored();
    EXPECT_EQ(stored.size(), 2u * kRounds);
    for (const auto& [file, text] : stored) EXPECT_EQ(text, "Notiz " + file);
}

TEST_F(NoteTable, AKillWhileANoteIsWrittenLeavesTheOldOrTheNewNotes) {
    {
        // SetNote() is called here without a Load() before it, so it has to cope with a table that
        // was never read.
        Notes notes(ini);
        ASSERT_TRUE(notes.SetNote("daten/a.htm", "A", "alt"));
    }
    const std::string stored = TempDir::Read(ini);
    // These are the two states a reader may find after a kill: the old note alone, or both notes.
    // A missing "alt" would mean that a half-written file had taken the place of the old one.
    const std::map<std::string, std::string> before{{"daten/a.htm", "alt"}};
    const std::map<std::string, std::string> after{{"daten/a.htm", "alt"}, {"daten/b.htm", "neu"}};
    int kills = 0;
    bool completed = false;
    for (int killAtStep = 0; !completed; ++killAtStep) {
        // Every run starts from the same file; otherwise a note stored by the run before would
        // hide what this one did.
        dir.Write("tarvik.ini", stored);
        const int status = RunKilledAtStep(killAtStep, [&] {
            Notes notes(ini);
            notes.Load();
            notes.SetNote("daten/b.htm", "B", "neu");
            return 0;
        });
        ASSERT_NE(status, -1);
        completed = Completed(status);
        if (!completed) {
            ASSERT_TRUE(Killed(status)) << status;
            ++kills;
        }
        const auto now = Stored();
        EXPECT_TRUE(now == before || now == after) << "kill at step " << killAtStep;
        if (completed) {
            EXPECT_EQ(now, after);
        }
    }
    // Guards the test itself: if no step were ever hit, the first run would complete and the loop
    // would end with nothing tried.
    EXPECT_GE(kills, 5);
}

TEST_F(NoteTable, MergingAddsNewNotesAndNeverTheSameTextTwice) {
    Notes notes(ini);
    ASSERT_TRUE(notes.SetNote("daten/a.htm", "A", "eigene"));
    ASSERT_TRUE(notes.SetNote("daten/b.htm", "B", "gleich"));
    // The rows cover the four outcomes: another text for a page that has a note is added below it
    // after a blank line, the same text is skipped, a new page gets its note, and a note without a
    // page is dropped. On the second merge "fremde" is already part of the first note and is not
    // added again.
    const std::vector<Note> incoming = {{"daten/a.htm", "A", "fremde"},
                                        {"daten/b.htm", "B", "gleich"},
                                        {"daten/c.htm", "C", "neu"},
                                        {"", "x", "ohne Seite"}};
    bool stored = false;
    // The count is of notes changed or added, here those of a.htm and c.htm. The second argument
    // reports whether the result reached the file, and a caller may leave it out.
    EXPECT_EQ(notes.Merge(incoming, &stored), 2u);
    EXPECT_TRUE(stored);
    const std::map<std::string, std::string> merged{
        {"daten/a.htm", "eigene\n\nfremde"}, {"daten/b.htm", "gleich"}, {"daten/c.htm", "neu"}};
    EXPECT_EQ(Stored(), merged);
    // Once more: nothing changes.
    EXPECT_EQ(notes.Merge(incoming), 0u);
    EXPECT_EQ(Stored(), merged);
}

TEST(TransferFile, BookmarksAndNotesGoToTheFileAndBack) {
    TransferContent content;
    // A bookmark record is title, file and a number; a note is file, title and text. In the
    // transfer file both kinds put the page first, and the bookmark's number is not written, so it
    // is 0 here to compare equal after reading.
    content.bookmarks = {{"L\xE4rm am Arbeitsplatz", "daten/kapitel2/l\xE4rm.htm", 0},
                         {"Tab\there", "daten/a\\b.htm", 0}};
    content.notes = {
        {"daten/kapitel2/l\xE4rm.htm", "L\xE4rm", "Zeile 1\nZeile\t2 \\ \xE2\x82\xAC"}};
    const std::string file = WriteTransferFile(content);
    // The first line names the format and its version. Then comes one record per line, "L" for a
    // bookmark and "N" for a note, with tabs between the fields. Tabs, line breaks and backslashes
    // inside a field are therefore written as \t, \n and \\. Core text is turned into UTF-8 on the
    // way: the byte E4 becomes C3 A4.
    EXPECT_EQ(file,
              "tarvik-lesezeichen 1\n"
              "L\tdaten/kapitel2/l\xC3\xA4rm.htm\tL\xC3\xA4rm am Arbeitsplatz\n"
              "L\tdaten/a\\\\b.htm\tTab\\there\n"
              "N\tdaten/kapitel2/l\xC3\xA4rm.htm\tL\xC3\xA4rm\tZeile 1\\nZeile\\t2 \\\\ "
              "\xE2\x82\xAC\n");
    const TransferReading back = ReadTransferFile(file);
    ASSERT_TRUE(back.content) << back.error;
    EXPECT_EQ(*back.content, content);
    // Written on another system: line ends of two bytes, a kind of a later program.
    std::string other = file;
    // The search goes on two characters further, behind the "\r\n" just put in; from the old place
    // it would find the same "\n" again and never end.
    for (size_t at = other.find('\n'); at != std::string::npos; at = other.find('\n', at + 2))
        other.replace(at, 1, "\r\n");
    other += "X\tsomething new\r\n";
    // The line ends must not become part of the last field, and the unknown kind "X" is passed
    // over without refusing the file.
    EXPECT_EQ(ReadTransferFile(other).content, content);
}

TEST(TransferFile, OtherFilesAreRefusedWithAMessage) {
    // Wrong content gives one common message, whether the file is empty, of another kind, without
    // a version or not valid UTF-8. A higher version gets its own message with the number, because
    // the file is right and the program too old.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Die Datei enth\xE4lt keine Lesezeichen und Notizen von tarvik."},
        {"[Lesezeichen]\nAnzahl=1\n",
         "Die Datei enth\xE4lt keine Lesezeichen und Notizen von tarvik."},
        {"tarvik-lesezeichen\n", "Die Datei enth\xE4lt keine Lesezeichen und Notizen von tarvik."},
        {"tarvik-lesezeichen 1\n\xFF\n",
         "Die Datei enth\xE4lt keine Lesezeichen und Notizen von tarvik."},
        {"tarvik-lesezeichen 2\nL\ta\tb\n",
         "Die Datei hat eine neuere Fassung (2) als dieses Programm; bitte installieren Sie eine "
         "neuere Version von tarvik."},
    };
    for (const auto& [bytes, error] : cases) {
        const TransferReading r = ReadTransferFile(bytes);
        EXPECT_FALSE(r.content) << bytes;
        EXPECT_EQ(r.error, error) << bytes;
    }
    // Records without their page, or cut short, are left out.
    const TransferReading r =
        ReadTransferFile("tarvik-lesezeichen 1\nL\t\tohne\nL\tnur\nN\ta\tb\n");
    // The file as a whole is accepted although none of its records can be used: the first has an
    // empty page, the others lack a field. The result is there but empty, which is different from
    // a refusal.
    ASSERT_TRUE(r.content);
    EXPECT_TRUE(r.content->bookmarks.empty());
    EXPECT_TRUE(r.content->notes.empty());
}

TEST_F(NoteTable, ImportedBookmarksAreAddedOnceAndOnlyWhileThereIsRoom) {
    History history;
    testing::FakeDialogs dialogs;
    Bookmarks bookmarks(history, dialogs,
                        Bookmarks::Context{ini, [] { return std::string("/w/"); }, {}});
    bookmarks.SetBookmarkPopup(true);
    bookmarks.LoadBookmarks();
    history.RecordVisit("file:///w/daten/a.htm", "A");
    bookmarks.AddBookmark();
    // Bookmarks are matched by file, not by title. The first is already there under another title,
    // and the third repeats the file of the second, so one of the three is added.
    std::vector<BookmarkRecord> incoming = {
        {"A anders", "daten/a.htm", 0}, {"B", "daten/b.htm", 0}, {"B doppelt", "daten/b.htm", 0}};
    // Starts at a value the call must overwrite, so the 0 below shows that it was really set.
    size_t full = 9;
    EXPECT_EQ(bookmarks.ImportBookmarks(incoming, &full), 1u);
    EXPECT_EQ(full, 0u);
    ASSERT_EQ(bookmarks.Records().size(), 2u);
    // The title of the first record for a file wins; "B doppelt" leaves no trace.
    EXPECT_EQ(bookmarks.Records()[1], (BookmarkRecord{"B", "daten/b.htm", 0}));
    EXPECT_EQ(bookmarks.MenuItems().size(), 2u);
    EXPECT_EQ(bookmarks.ImportBookmarks(incoming, &full), 0u);  // a second import adds nothing
    incoming.clear();
    for (int i = 0; i < 25; ++i)
        incoming.push_back({"T" + std::to_string(i), "daten/t" + std::to_string(i) + ".htm", 0});
    // Two places are taken, so 18 of the 25 fit, and the remaining 7 are counted in full.
    EXPECT_EQ(bookmarks.ImportBookmarks(incoming, &full), 18u);
    EXPECT_EQ(full, 7u);
    // Nothing was saved by hand, so equal records here mean that the import wrote the file itself.
    Bookmarks reread(history, dialogs,
                     Bookmarks::Context{ini, [] { return std::string("/w/"); }, {}});
    reread.LoadBookmarks();
    EXPECT_EQ(reread.Records(), bookmarks.Records());
    EXPECT_EQ(reread.Records().size(), 20u);
}

// The menu's commands: the page a note goes to, the status bar's text, the
// dialogs' markers, and an export read back on a fresh user folder.
TEST_F(NoteTable, ExportedBookmarksAndNotesComeBackOnAFreshUserFolder) {
    History history;
    testing::FakeDialogs dialogs;
    const std::string root = dir.Path() + "werk/";
    std::vector<std::string> opened;
    Bookmarks bookmarks(history, dialogs, Bookmarks::Context{ini, [&] { return root; }, {}});
    Notes notes(ini);
    // The commands work on the same history, bookmarks and notes as the test. The last three
    // values are the root folder, the function that opens a page and the folder where the file
    // dialogs start.
    NoteCommands commands(
        history, bookmarks, notes, dialogs,
        {[&] { return root; }, [&](const std::string& url) { opened.push_back(url); }, dir.Path()});
    history.RecordVisit("https://example.org/a.htm", "Fremd");
    EXPECT_FALSE(commands.NotePage());  // outside the work
    // NotePage() goes by the newest visit, so this page takes the place of the foreign one. The
    // fragment "#oben" is not part of the page's name.
    history.RecordVisit("file://" + root + "daten/l%C3%A4rm.htm#oben", "L\xE4rm");
    const auto page = commands.NotePage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->file, "daten/l\xE4rm.htm");
    EXPECT_EQ(commands.StatusText(), "");
    bookmarks.AddBookmark();
    ASSERT_TRUE(notes.SetNote(page->file, page->title, "Erste Zeile\nzweite"));
    // The status bar has a single line, so it gets the first line of the note and not "zweite".
    EXPECT_EQ(commands.StatusText(), "Notiz: Erste Zeile");
    HistoryDialog historyDialog(history, {});
    // The history keeps locations, so the marker has to turn them into page paths with PageOf()
    // first. The bookmark dialog below hands over the stored path, which is looked up directly.
    historyDialog.MarkNotes(
        [&](const std::string& url) { return notes.NoteOf(commands.PageOf(url)) != nullptr; });
    EXPECT_EQ(historyDialog.Lines(), (std::vector<std::string>{"L\xE4rm  [Notiz]", "Fremd"}));
    BookmarkDialog bookmarkDialog(bookmarks);
    bookmarkDialog.MarkNotes([&](const std::string& f) { return notes.NoteOf(f) != nullptr; });
    EXPECT_EQ(bookmarkDialog.Lines(), (std::vector<std::string>{"L\xE4rm  [Notiz]"}));

    const std::string exported = dir.Path() + "aus \xE4.txt";  // a core text name
    // The answer has to be queued before the command runs, as Export() asks for the file name
    // while it works.
    dialogs.fileAnswers.push_back(exported);
    commands.Export();
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].startFolder, dir.Path());
    EXPECT_EQ(dialogs.saveRequests[0].fileName, "tarvik-Lesezeichen.txt");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "1 Lesezeichen und 1 Notiz wurden gespeichert in " + exported + ".");

    // Another computer: a fresh user folder.
    TempDir other;
    const std::string otherIni = other.Path() + "tarvik.ini";
    Bookmarks fresh(history, dialogs, Bookmarks::Context{otherIni, [&] { return root; }, {}});
    Notes freshNotes(otherIni);
    // The fresh commands share the history and the dialogs with the first ones, but not the ini
    // file. Messages of both therefore collect in the same list, where the export's is the first.
    NoteCommands freshCommands(history, fresh, freshNotes, dialogs,
                               {[&] { return root; }, {}, other.Path()});
    // The second import of the same file must find everything in place: it reports 0 and 0, and
    // the records compared below appear once.
    for (int round = 0; round < 2; ++round) {
        dialogs.fileAnswers.push_back(exported);
        freshCommands.Import();
    }
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[1].text,
              "1 Lesezeichen und 1 Notiz wurden \xFC"
              "bernommen; was schon da war, blieb, wie es war.");
    EXPECT_EQ(dialogs.messages[2].text,
              "0 Lesezeichen und 0 Notizen wurden \xFC"
              "bernommen; was schon da war, blieb, wie es war.");
    // New instances read the other folder's file, so the comparison covers the whole way through
    // export, import and storage.
    Bookmarks reread(history, dialogs, Bookmarks::Context{otherIni, [&] { return root; }, {}});
    reread.LoadBookmarks();
    EXPECT_EQ(reread.Records(), bookmarks.Records());
    Notes rereadNotes(otherIni);
    rereadNotes.Load();
    EXPECT_EQ(rereadNotes.All(), notes.All());

    // A file of another kind is refused with its name.
    dir.Write("fremd.txt", "[Optionen]\n");
    dialogs.fileAnswers.push_back(dir.Path() + "fremd.txt");
    freshCommands.Import();
    // The file's name comes before the reason, and the caption changes to that of an error.
    EXPECT_EQ(
        dialogs.messages.back().text,
        dir.Path() + "fremd.txt: Die Datei enth\xE4lt keine Lesezeichen und Notizen von tarvik.");
    EXPECT_EQ(dialogs.messages.back().caption, "Fehler");
    // "Öffnen" of the notes' list shows the page as a bookmark would.
    commands.OpenPage("daten/l\xE4rm.htm");
    // The export and the checks before it open nothing, so this one entry comes from OpenPage(),
    // with the path encoded for the URL again.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "file://" + root + "daten/l%C3%A4rm.htm");
}

}  // namespace
}  // namespace tarvik
