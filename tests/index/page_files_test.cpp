/*
 * Checks how the pages below a folder are found, named and read. FindPages walks a folder and
 * fills FoundPages with the pages, each with its relative path and stored line, the names that
 * cannot be stored, and what was left out. MakePathLine turns a relative UTF-8 path into that
 * stored line or gives the reason why not; ReadPageFile fetches a page's bytes. The tests share no
 * state: those that need files make their own TempWork.
 */
#include "page_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "index_test_util.h"
#include "search/index_format.h"

namespace tarvik::index {
namespace {

using test::TempWork;

TEST(PageFiles, PathLinesHoldWhatWindows1252Holds) {
    struct Case {
        std::string relative;  // UTF-8, as on disk
        const char* line;      // nullptr: cannot be stored
        const char* why;
    } cases[] = {
        {"kap1/L\xC3\xA4rm.htm", "kap1\\L\xE4rm.htm", ""},
        {"kap1/Preis \xE2\x82\xAC.htm", "kap1\\Preis \x80.htm", ""},  // euro sign: 0x80
        {"kap1/a \xE2\x80\x93 b.htm", "kap1\\a \x96 b.htm", ""},      // en dash: 0x96
        {"kap1/\xC2\x81.htm", "kap1\\\x81.htm", ""},                  // an undefined byte
        {"kap1/\xC4\x81.htm", nullptr, "Windows-1252 cannot hold"},   // a with macron
        {"kap1/\xF0\x9F\x98\x80.htm", nullptr, "Windows-1252 cannot hold"},
        {"kap1/\xC2\x80.htm", nullptr, "Windows-1252 cannot hold"},  // C1 control, not euro
        {"kap1/a\\b.htm", nullptr, "backslash"},
        {"kap1/a\tb.htm", nullptr, "control character"},
        {"kap1/\xE4.htm", nullptr, "not UTF-8"},
        {std::string(kMaxPathLineChars, 'x'), "", ""},
        {std::string(kMaxPathLineChars + 1, 'x'), nullptr, "longer than 253"},
    };
    for (const Case& c : cases) {
        std::string line, why;
        const bool stored = MakePathLine(c.relative, line, why);
        EXPECT_EQ(stored, c.line != nullptr) << c.relative;
        // The path of exactly kMaxPathLineChars has an empty line in the table, which means only
        // that it is accepted; its text is not compared.
        if (c.line != nullptr && *c.line != '\0') {
            EXPECT_EQ(line, c.line) << c.relative;
        }
        // An empty string is found at position 0 of any reason, so this check bites only for the
        // rejected paths.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.relative << ": " << why;
    }
}

TEST(PageFiles, NamesOutsideWindows1252AreReportedByName) {
    TempWork work;
    work.Page("kap1/Preis \xE2\x82\xAC.htm", "<title>Euro</title>");
    work.Page("kap1/\xC4\x81.htm", "<title>Macron</title>");
    FoundPages found;
    const Status walked = FindPages(work.Daten(""), {}, found);
    ASSERT_TRUE(walked.Ok()) << walked.Message();
    ASSERT_EQ(found.pages.size(), 1u);
    EXPECT_EQ(found.pages[0].pathLine, "kap1\\Preis \x80.htm");
    ASSERT_EQ(found.unstorable.size(), 1u);
    // The entry names the file as it is on disk, in UTF-8, followed by a colon and the reason. The
    // walk still succeeds, so one such name does not stop the other page.
    EXPECT_NE(found.unstorable[0].find(work.Daten("kap1/\xC4\x81.htm") + ": "), std::string::npos);
}

// A page is read whole in one call when its size is known; whatever its size,
// the bytes are the file's, and a pipe is read to its end.
TEST(PageFiles, PagesAreReadWhole) {
    TempWork work;
    for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{200000}}) {
        std::string page(size, 'x');
        // The pattern repeats every 23 bytes, which does not divide 65536: the byte at 65536 is
        // 'a' + 9, not 'a', so a block read twice or misplaced changes the text.
        for (size_t k = 0; k < size; ++k) page[k] = static_cast<char>('a' + k % 23);
        work.Page("p.htm", page);
        // Old content must be replaced, also by the empty page.
        std::string bytes = "left from before";
        ASSERT_TRUE(ReadPageFile(work.Daten("p.htm"), bytes).Ok()) << size;
        EXPECT_TRUE(bytes == page) << size;
    }
    std::string bytes;
    ASSERT_TRUE(ReadPageFile("/proc/self/status", bytes).Ok());  // size 0 to stat, not empty
    EXPECT_NE(bytes.find("Name:"), std::string::npos);
    EXPECT_EQ(ReadPageFile(work.Daten("missing.htm"), bytes).error, ENOENT);
}

TEST(PageFiles, AFolderThatVanishesDuringTheWalkFailsIt) {
    TempWork work;
    work.Page("kap1/a.htm", "<title>A</title>");
    work.Page("kap2/b.htm", "<title>B</title>");
    work.Page("kap3/c.htm", "<title>C</title>");
    FoundPages found;
    const Status walked = FindPages(work.Daten(""), {}, found, [&](const std::string& folder) {
        // The callback runs before the folder itself is read, so kap2 disappears after the walk
        // has found it. Passing over it would quietly lose its pages, hence the expected failure.
        if (folder == work.Daten("kap2")) std::filesystem::remove_all(folder);
    });
    EXPECT_EQ(walked.Message(),
              "cannot read the folder " + work.Daten("kap2") + ": " + std::strerror(ENOENT));
}

TEST(PageFiles, APagesFolderThatIsNoFolderIsSaidSoWithItsErrno) {
    TempWork work;
    work.Page("kap1/a.htm", "<title>A</title>");
    FoundPages found;
    struct Case {
        std::string path;
        int error;
    } cases[] = {{work.Daten("kap1/a.htm"), ENOTDIR}, {work.Daten("fehlt"), ENOENT}};
    for (const Case& c : cases) {
        const Status walked = FindPages(c.path, {}, found);
        // A file and a missing path give the same message; only the errno tells them apart.
        EXPECT_EQ(walked.error, c.error) << c.path;
        EXPECT_EQ(walked.Message(), "cannot read the pages folder " + c.path + ": not a folder");
    }
    EXPECT_TRUE(found.pages.empty());
}

TEST(PageFiles, AnExcludedFolderIsNotEntered) {
    TempWork work;
    work.Page("kap1/a.htm", "<title>A</title>");
    work.Page("kap1/entwurf/x.htm", "<title>X</title>");
    work.Page("entwurf/y.htm", "<title>Y</title>");
    FoundPages found;
    std::vector<std::string> entered;
    const Status walked = FindPages(work.Daten(""), {"*entwurf/*"}, found,
                                    [&](const std::string& folder) { entered.push_back(folder); });
    ASSERT_TRUE(walked.Ok()) << walked.Message();
    ASSERT_EQ(found.pages.size(), 1u);
    EXPECT_EQ(found.pages[0].relative, "kap1/a.htm");
    // The callback is given kap1 alone: not the pages folder itself, and neither of the entwurf
    // folders, at the top and inside kap1, which the one pattern covers.
    EXPECT_EQ(entered, std::vector<std::string>{work.Daten("kap1")});
    EXPECT_EQ(found.leftOut.size(), 2u);
}

// However the pages folder is written, the pages' paths below it are the same.
TEST(PageFiles, RelativePathsDoNotDependOnHowTheFolderIsWritten) {
    TempWork work;
    work.Page("a.htm", "<title>A</title>");
    work.Page("kap1/b.HTML", "<title>B</title>");
    work.Page("kap1/teil/c.htm", "<title>C</title>");
    // Daten("") ends with a slash, cut here so that the list below can hold both forms.
    std::string daten = work.Daten("");
    while (!daten.empty() && daten.back() == '/') daten.pop_back();
    const std::string program = work.ProgramDir();
    for (const std::string& folder :
         {daten, daten + "/", program + "../daten", program + "/../daten/"}) {
        FoundPages found;
        ASSERT_TRUE(FindPages(folder, {}, found).Ok()) << folder;
        std::vector<std::string> relatives, lines;
        for (const PageFile& p : found.pages) {
            relatives.push_back(p.relative);
            lines.push_back(p.pathLine);
        }
        // Whole vectors are compared, so the order of the pages counts too, and the extension
        // keeps its capitals.
        EXPECT_EQ(relatives, (std::vector<std::string>{"a.htm", "kap1/b.HTML", "kap1/teil/c.htm"}))
            << folder;
        EXPECT_EQ(lines, (std::vector<std::string>{"a.htm", "kap1\\b.HTML", "kap1\\teil\\c.htm"}))
            << folder;
    }
}

}  // namespace
}  // namespace tarvik::index
