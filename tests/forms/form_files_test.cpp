/*
 * Checks the file layer below the form dialogs on a real file system: reading with a limit,
 * writing that replaces a file completely or not at all, and turning errno values into numbers and
 * texts for the user. Paths go in as Windows-1252 and reach the disk as UTF-8, while file contents
 * pass through unconverted. The write tests also count the files in the folder, to show that no
 * temporary file stays behind.
 */
#include "forms/form_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "fakes/locked_folder.h"
#include "fakes/temp_dir.h"

namespace tarvik {
namespace {

using testing::TempDir;

TEST(FormFiles, ReadTakesAtMostTheLimitAndEndsAtTheFirstNul) {
    TempDir dir;
    std::string big(400000, 'a');
    // Marks the last byte that may still be read. A limit applied one byte too early would lose
    // the "z", and one applied too late would add an "a".
    big[kFormDataReadLimit - 1] = 'z';
    EXPECT_EQ(ReadFormDataText(dir.Write("big.txt", big)),
              std::string(kFormDataReadLimit - 1, 'a') + "z");
    // The length 5 is given because the string would otherwise be built only up to the NUL.
    EXPECT_EQ(ReadFormDataText(dir.Write("nul.txt", std::string("ab\0cd", 5))), "ab");
    EXPECT_EQ(ReadFormDataText(dir.Write("empty.txt", "")), "");
    // Bytes stay as they are: Windows-1252 text, CR LF line ends.
    EXPECT_EQ(ReadFormDataText(dir.Write("x.txt", "L\xE4rm\r\nx")), "L\xE4rm\r\nx");
    // No value means unreadable, which differs from the empty text of an empty file above.
    EXPECT_FALSE(ReadFormDataText(dir.Path() + "missing.txt"));
    EXPECT_FALSE(ReadFormDataText(dir.Path()));  // a folder
}

// TempDir passes names to the disk as raw bytes, so it shows the UTF-8 side: \xFC becomes
// \xC3\xBC, and \xC4 becomes \xC3\x84.
TEST(FormFiles, CorePathsAreWindows1252AndNamesOnDiskUtf8) {
    TempDir dir;
    dir.Write("M\xC3\xBCller.txt", "inhalt");
    EXPECT_EQ(ReadFormDataText(dir.Path() + "M\xFCller.txt"), "inhalt");
    EXPECT_TRUE(WriteFileCompletely(dir.Path() + "\xC4nderung.txt", "neu").Ok());
    EXPECT_EQ(TempDir::Read(dir.Path() + "\xC3\x84nderung.txt"), "neu");
}

TEST(FormFiles, WriteReplacesTheFileExactlyAndKeepsItsPermissions) {
    TempDir dir;
    const std::string path = dir.Write("f.txt", "a much longer old content");
    // Set with chmod, which the umask does not influence, so the mode to be kept is known exactly.
    chmod(path.c_str(), 0640);
    // Seven bytes including a NUL: unlike reading, writing must not stop there.
    EXPECT_TRUE(WriteFileCompletely(path, std::string("neu\r\n\0\xFC", 7)).Ok());
    EXPECT_EQ(TempDir::Read(path), std::string("neu\r\n\0\xFC", 7));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(FormFiles, FailedWritesLeaveTheTargetAsItWas) {
    TempDir dir;
    const std::string readOnly = dir.Write("ro.txt", "alt");
    // Replacing a file by rename needs write permission only on its folder, so the mode of the
    // file itself has to be respected separately.
    chmod(readOnly.c_str(), 0444);
    EXPECT_EQ(WriteFileCompletely(readOnly, "neu").Message(),
              "cannot write " + readOnly + ": " + std::strerror(EACCES));
    EXPECT_EQ(TempDir::Read(readOnly), "alt");
    EXPECT_EQ(WriteFileCompletely(dir.Path() + "gone/f.txt", "neu").error, ENOENT);
    // Here the file is used as if it were a folder, which gives ENOTDIR, while the missing folder
    // above gives ENOENT.
    EXPECT_EQ(WriteFileCompletely(readOnly + "/f.txt", "neu").error, ENOTDIR);
    EXPECT_FALSE(WriteFileCompletely(dir.Path(), "neu").Ok());  // a folder
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(FormFiles, AFolderThatCannotBeWrittenRefusesTheFile) {
    TempDir dir;
    const std::string folder = dir.Path() + "schreibgeschuetzt";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    // Declared after dir and therefore destroyed before it, so the folder is unlocked again by the
    // time TempDir removes it.
    testing::LockedFolder lock(folder);
    if (!lock.Locked()) GTEST_SKIP() << "no way to lock a folder here";
    const int error = WriteFileCompletely(folder + "/f.txt", "neu").error;
    // Missing write permission gives EACCES and the immutable mark EPERM. Which one comes depends
    // on the user running the test, but both are shown as number 5.
    EXPECT_TRUE(error == EACCES || error == EPERM) << error;
    EXPECT_EQ(FileErrorOfErrno(error).number, 5);
}

// Several errno values may share one number of the table, and a value without an entry keeps its
// own number with the text for unknown errors.
TEST(FormFiles, ErrnoMapsToTheErrorTableNumbers) {
    const struct {
        int error;
        int number;
        const char* text;
    } cases[] = {
        {ENOENT, 3, "(Ziel-)Pfad nicht gefunden"},
        {ENOTDIR, 3, "(Ziel-)Pfad nicht gefunden"},
        {EACCES, 5, "Zugriff verweigert"},
        {EPERM, 5, "Zugriff verweigert"},
        {ENOMEM, 14, "Out of memory"},
        {EROFS, 19, "Schreibschutz aktiv"},
        {EIO, 23, "CRC Fehler"},
        {EBUSY, 32, "Datei ist durch von ein anderes Programm gesperrt"},
        {ETXTBSY, 32, "Datei ist durch von ein anderes Programm gesperrt"},
        {ENOSPC, 39, "Zuwenig Platz auf Zieldatentr\xE4ger"},
        {EDQUOT, 39, "Zuwenig Platz auf Zieldatentr\xE4ger"},
        // Unknown values are shown as they are: EFAULT is 14 and EPIPE 32
        // by number, yet neither is what the table means by them.
        {EFAULT, EFAULT, "unbekannter Fehler"},
        {EPIPE, EPIPE, "unbekannter Fehler"},
        {EISDIR, EISDIR, "unbekannter Fehler"},
    };
    for (const auto& c : cases) {
        ShownFileError e = FileErrorOfErrno(c.error);
        EXPECT_EQ(e.number, c.number) << c.error;
        EXPECT_EQ(e.text, c.text) << c.error;
    }
}

TEST(FormFiles, ErrorTextLooksAtTheLowSixteenBits) {
    EXPECT_EQ(FileErrorText(2), "Datei nicht gefunden");
    // 0x70002 has 2 in its low sixteen bits, so it gets the text of error 2. Likewise 0x10000 + 40
    // is looked up as 40, which has no entry.
    EXPECT_EQ(FileErrorText(0x70002), "Datei nicht gefunden");
    EXPECT_EQ(FileErrorText(15), "Invalid drive");
    EXPECT_EQ(FileErrorText(0x10000 + 40), "unbekannter Fehler");
    EXPECT_EQ(FileErrorText(0), "unbekannter Fehler");
}

}  // namespace
}  // namespace tarvik
