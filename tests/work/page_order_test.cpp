#include "work/page_order.h"

#include <gtest/gtest.h>

#include "fakes/temp_dir.h"
#include "platform/url_text.h"

namespace tarvik {
namespace {

struct ListCase {
    const char* list;
    const char* fileName;
    PageSteps expected;
};

TEST(PageOrder, TheRuleOnAList) {
    const char* abc = "var ord = [\n\"a.htm\",\n\"b.htm\",\n\"c.htm\"\n];\n";
    const ListCase cases[] = {
        {abc, "a.htm", {true, false}},
        {abc, "b.htm", {true, true}},
        {abc, "c.htm", {false, true}},
        {abc, "d.htm", {false, false}},
        {abc, "B.HTM", {true, true}},  // without regard to case
        {"\"a.htm\"", "a.htm", {false, false}},
        {"\"a.htm\"\n", "a.htm", {false, false}},
        // An entry only has to begin with the file name; the last match counts.
        {"'x.htm'\n'kapitel1.html'\n'y.htm'\n", "kapitel1.htm", {true, true}},
        {"\"kapitel10.htm\"\n\"y.htm\"\n", "kapitel1.htm", {false, false}},
        {"\"a.htm\"\n\"b.htm\"\n\"a.htm\"\n", "a.htm", {false, true}},
        // A fragment must begin the entry too.
        {"\"kap1.htm\"\n\"kap2.htm\"\n", "kap1.htm#abschnitt", {false, false}},
        {"\"x\"\n\"kap1.htm#abschnitt\"\n\"y\"\n", "kap1.htm#abschnitt", {true, true}},
        // Only lines that start with a quote are entries; the others do not count.
        {" \"a.htm\"\n\"b.htm\"\n// \"c.htm\"\n\"c.htm\"\n", "b.htm", {true, false}},
        {"\"\xC4rger.htm\"\n\"\xFC"
         "ber.htm\"\n",
         "\xE4rger.htm",
         {true, false}},
        {"\"\xC3\x84rger.htm\"\n\"b.htm\"\n", "\xC4rger.htm", {true, false}},  // a UTF-8 list
        {"\"a.htm\"\r\n\"b.htm\"\r\n", "b.htm", {false, true}},
        // A UTF-8 list that begins with a byte order mark: its first line counts.
        {"\xEF\xBB\xBF\"\xC3\x84rger.htm\"\n\"b.htm\"\n", "\xC4rger.htm", {true, false}},
        // A list that is not UTF-8 has no mark: its first line begins with other bytes.
        {"\xEF\xBB\xBF\"\xC4rger.htm\"\n\"b.htm\"\n", "b.htm", {false, false}},
        // File names fold in the Latin-1 letters only.
        {"\"\x8A.htm\"\n\"b.htm\"\n", "\x9A.htm", {false, false}},
        {"\"\xC4.htm\"\n\"b.htm\"\n", "\xE4.htm", {true, false}},
    };
    for (const ListCase& c : cases)
        EXPECT_EQ(PageStepsFromList(c.list, c.fileName), c.expected)
            << c.list << " / " << c.fileName;
}

TEST(PageOrder, EntriesWithTheirLines) {
    const auto entries = PageOrderEntries("var ord = [\r\n\"a.htm\",\r\n\n'b.htm'\n];\n\"" +
                                          std::string(300, 'c') + "\"\n\"d.htm\"");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].text, "a.htm\",\r\n");
    EXPECT_EQ(entries[0].line, 2u);
    EXPECT_EQ(entries[1].line, 4u);
    EXPECT_EQ(entries[2].line, 6u);  // its rest after 255 bytes is no entry
    EXPECT_EQ(entries[3].text, "d.htm\"");
    EXPECT_EQ(entries[3].line, 7u);
}

TEST(PageOrder, LongLinesArriveInPiecesOf255) {
    // The rest of a long line counts as a line of its own when it starts with a quote.
    std::string list = "\"a.htm\"\n" + std::string(255, ' ') + "\"b.htm\"\n\"c.htm\"\n";
    EXPECT_EQ(PageStepsFromList(list, "b.htm"), (PageSteps{true, true}));
    EXPECT_EQ(PageStepsFromList(list, "a.htm"), (PageSteps{true, false}));
}

TEST(PageOrder, FileUrlsFindTheListInThePagesFolder) {
    testing::TempDir dir;
    const std::string folder = dir.Path() + "Mein Werk \xC3\x84/daten/kap 1/";
    dir.Write("Mein Werk \xC3\x84/daten/kap 1/ord.js",
              "var ord = [\n\"\xE4rger.htm\",\n\"b.htm\",\n\"c.htm?x=1\"\n];\n");
    dir.Write("Mein Werk \xC3\x84/daten/ohne/b.htm", "");
    auto url = [](const std::string& path) { return LocationToUrl(path, ""); };
    EXPECT_EQ(UpdatePageOrder(url(folder + "\xC3\xA4rger.htm")), (PageSteps{true, false}));
    EXPECT_EQ(UpdatePageOrder(url(folder + "b.htm")), (PageSteps{true, true}));
    EXPECT_EQ(UpdatePageOrder(url(folder + "b.htm#teil")), (PageSteps{false, false}));
    EXPECT_EQ(UpdatePageOrder(url(folder + "c.htm?x=1")), (PageSteps{false, true}));
    EXPECT_EQ(UpdatePageOrder(url(dir.Path() + "Mein Werk \xC3\x84/daten/ohne/b.htm")),
              (PageSteps{}));
    for (const char* other : {"http://example.org/kap%201/b.htm", "about:blank",
                              "javascript:menu_cmd(1)", "", "file:", "file://host/x/b.htm"})
        EXPECT_EQ(UpdatePageOrder(other), (PageSteps{})) << other;
    // A location longer than the rule looks at never reads past it.
    EXPECT_EQ(UpdatePageOrder(url(folder + std::string(400, 'b') + ".htm")), (PageSteps{}));
}

// A chapter: the list's pages in its order, only the folder's own files.
TEST(PageOrder, TheChapterOfAPageIsItsListsPagesInOrder) {
    testing::TempDir dir;
    const std::string folder = dir.Path() + "Mein Werk \xC3\x84/kap 1";
    dir.Write("Mein Werk \xC3\x84/kap 1/ord.js",
              "var ord = [\n\"\xE4rger.htm\",\n'b.htm#teil',\n\"../x.htm\",\n\"sub/y.htm\",\n"
              "\"\",\n\"c.htm?x=1\"\n];\n");
    dir.Write("Mein Werk \xC3\x84/ohne/b.htm", "");
    const auto chapter = ChapterOf(LocationToUrl(folder + "/b.htm", ""));
    ASSERT_TRUE(chapter);
    EXPECT_EQ(chapter->folder, folder);
    EXPECT_EQ(chapter->files, (std::vector<std::string>{folder + "/\xC3\xA4rger.htm",
                                                        folder + "/b.htm", folder + "/c.htm"}));
    EXPECT_FALSE(ChapterOf(LocationToUrl(dir.Path() + "Mein Werk \xC3\x84/ohne/b.htm", "")));
    EXPECT_FALSE(ChapterOf("http://example.org/kap%201/b.htm"));
}

}  // namespace
}  // namespace tarvik
