#include "search/suggestions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixture.h"
#include "recording_dialogs.h"

namespace tarvik {
namespace {

using testing::IndexFixture;
using Lines = std::vector<std::string>;

class SuggestionsTest : public ::testing::Test {
  protected:
    void Words() {
        fx.KeyIndex("words",
                    {"Abfall=3", "Arbeit=7=x", "\xC4rger=2", "B\xFChne=1", "Lampe=4", "Larve=1",
                     "L\xE4rm=12", "L\xE4rmschutz=5", "Zange=2"},
                    true);
    }
    std::optional<Lines> Refresh(const std::string& prefix, const std::string& area = "") {
        return RefreshSuggestions(dialogs, prefix, area, fx.ProgramDir());
    }
    IndexFixture fx;
    testing::RecordingDialogs dialogs;
};

TEST_F(SuggestionsTest, ListStartsAtThePrefixAndShowsTheAnnotation) {
    Words();
    EXPECT_EQ(Refresh("l\xE4"), (Lines{"L\xE4rm\t12", "L\xE4rmschutz\t5", "Zange\t2"}));
    // A one-letter prefix uses column 0 of its row; Ä folds to A.
    EXPECT_EQ(Refresh("a"),
              (Lines{"Abfall\t3", "Arbeit\t7\tx", "\xC4rger\t2", "B\xFChne\t1", "Lampe\t4",
                     "Larve\t1", "L\xE4rm\t12", "L\xE4rmschutz\t5", "Zange\t2"}));
    // With an area filter: the word alone.
    EXPECT_EQ(Refresh("Z", "kapitel1;"), (Lines{"Zange"}));
    // A digit or an empty prefix starts in bucket 0.
    EXPECT_EQ(Refresh("1")->size(), 9u);
    EXPECT_EQ(Refresh("")->size(), 9u);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SuggestionsTest, EmptyBucketsAndLimits) {
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i) lines.push_back("Maus" + std::to_string(100 + i) + "=1");
    fx.KeyIndex("words", lines, true);
    const auto list = Refresh("ma");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 102u);
    // Bucket of "Q" is empty and so is every one after it: scan from the file start.
    EXPECT_EQ(Refresh("q")->size(), 0u);
    // A line without its line end at the end of the file is not listed.
    fx.Write("../daten/index/words.dat", "Nase=1\r\nOhr=2");
    fx.Write("index/words.idx", IndexFixture::Directory(std::vector<int32_t>(kBucketCount, -1)));
    EXPECT_EQ(Refresh("n"), (Lines{"Nase\t1"}));
}

// A zero byte ends a word line's text, for the comparison as for the list.
TEST_F(SuggestionsTest, ZeroByteEndsTheLine) {
    fx.Write("../daten/index/words.dat", std::string("Ab\0zz=1\r\nAbzz=2\r\nAc=3\r\n", 23));
    fx.Write("index/words.idx", IndexFixture::Directory(std::vector<int32_t>(kBucketCount, -1)));
    EXPECT_EQ(Refresh("ab"), (Lines{"Ab", "Abzz\t2", "Ac\t3"}));
    EXPECT_EQ(Refresh("abz"), (Lines{"Abzz\t2", "Ac\t3"}));
}

TEST_F(SuggestionsTest, MissingFilesShowTheirMessageAndKeepTheList) {
    EXPECT_FALSE(Refresh("ab"));
    Words();
    fx.Remove("../daten/index/words.dat");
    EXPECT_FALSE(Refresh("ab"));
    EXPECT_EQ(dialogs.shown, (Lines{"Fehler: Indexdatei INDEX\\WORDS.IDX nicht gefunden",
                                    "Fehler: Indexdatei INDEX\\WORDS.DAT nicht gefunden"}));
}

// The files are held between lists: later lists still see files replaced or
// rewritten in place, and another work's files.
TEST_F(SuggestionsTest, LaterListsSeeReplacedFilesAndOtherWorks) {
    Words();
    ASSERT_EQ(Refresh("z"), (Lines{"Zange\t2"}));
    // Put in place by renaming, as the index builder does.
    fx.Write("../daten/index/words.new", "Zange=2\r\nZwinge=1\r\n");
    std::filesystem::rename(fx.ProgramDir() + "../daten/index/words.new",
                            fx.ProgramDir() + "../daten/index/words.dat");
    fx.Write("index/words.idx", IndexFixture::Directory(std::vector<int32_t>(kBucketCount, -1)));
    EXPECT_EQ(Refresh("z"), (Lines{"Zange\t2", "Zwinge\t1"}));
    // Rewritten in place to the same size.
    fx.Write("../daten/index/words.dat", "Zange=2\r\nZwinge=7\r\n");
    EXPECT_EQ(Refresh("z"), (Lines{"Zange\t2", "Zwinge\t7"}));
    IndexFixture other;
    other.KeyIndex("words", {"Zahl=5"}, true);
    EXPECT_EQ(RefreshSuggestions(dialogs, "z", "", other.ProgramDir()), (Lines{"Zahl\t5"}));
    EXPECT_EQ(Refresh("z"), (Lines{"Zange\t2", "Zwinge\t7"}));
    fx.Remove("index/words.idx");
    EXPECT_FALSE(Refresh("z"));
    EXPECT_EQ(dialogs.shown, (Lines{"Fehler: Indexdatei INDEX\\WORDS.IDX nicht gefunden"}));
}

TEST_F(SuggestionsTest, LongLinesArriveInPieces) {
    fx.Write("../daten/index/words.dat", "Zahn=" + std::string(300, 'y') + "\r\n");
    fx.Write("index/words.idx", IndexFixture::Directory(std::vector<int32_t>(kBucketCount, -1)));
    const auto list = Refresh("z");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);  // the later pieces begin with "y": they sort before "z"
    EXPECT_EQ((*list)[0].size(), 179u);
}

// Thousands of lines before an umlaut's words are passed in the read buffer:
// each still counts as a read, a line over a read's length still arrives in
// pieces, and lines across the reader's chunks still compare whole.
TEST_F(SuggestionsTest, ManyLinesBeforeThePrefix) {
    auto words = [](int before, int ys) {
        std::string text;
        for (int i = 0; i < before; ++i) text += "La" + std::to_string(10000 + i) + "=1\r\n";
        if (ys > 0) text += "La" + std::string(ys, 'y') + "=1\r\n";
        return text + "L\xE4rm=12\r\nLa=3\r\nl\xE4rmschutz=5\r\n";
    };
    fx.Write("index/words.idx", IndexFixture::Directory(std::vector<int32_t>(kBucketCount, -1)));
    // Each line is one read of at most 25000: the last ones counted cut the list.
    const std::vector<std::pair<int, Lines>> limits = {
        {24997, {"L\xE4rm\t12", "l\xE4rmschutz\t5"}},
        {24998, {"L\xE4rm\t12"}},
        {24999, {"L\xE4rm\t12"}},
        {25000, {}},
    };
    for (const auto& [before, expected] : limits) {
        fx.Write("../daten/index/words.dat", words(before, 0));
        EXPECT_EQ(Refresh("L\xE4"), expected) << before;
    }
    // A long line's second piece begins with "y", after "l\xE4": it is listed.
    for (int ys : {180, 300}) {
        for (int before : {0, 1, 2978, 2979, 3000}) {
            fx.Write("../daten/index/words.dat", words(before, ys));
            EXPECT_EQ(Refresh("l\xE4"), (Lines{std::string(ys - 177, 'y') + "\t1", "L\xE4rm\t12",
                                               "l\xE4rmschutz\t5"}))
                << before << " " << ys;
        }
    }
}

}  // namespace
}  // namespace tarvik
