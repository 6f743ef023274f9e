#include "search/term_lookup.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "recording_dialogs.h"

namespace tarvik {
namespace {

using testing::IndexFixture;
using testing::RecordingDialogs;

class TermLookupTest : public ::testing::Test {
  protected:
    TermLookupTest() : stopWords(fx.ProgramDir() + "SPERRWT.DAT"), files(fx.ProgramDir()) {}

    // As a search does: the kept files are checked when it starts.
    PostingList Lookup(std::string term, LookupStatus* status = nullptr) {
        files.Refresh();
        LookupContext ctx{dialogs, state, stopWords, files};
        PostingList list;
        const LookupStatus s = LookupTerm(ctx, term, list);
        if (status) *status = s;
        return list;
    }

    void StandardIndex() {
        fx.KeyIndex("phon0", {"LARM=1A8,1A9,1AD", "LARMPEGEL=1A8,1A9,1AD", "LARMSCHUTZ=1A8,10",
                              "SCHUTZ=1A8"});
        fx.KeyIndex("fts", {"LARM=1A8,1A9,1AD", "LARMSCHUTZ=20"});
    }

    IndexFixture fx;
    RecordingDialogs dialogs;
    SearchState state;
    StopWords stopWords;
    IndexFiles files;
};

TEST_F(TermLookupTest, HitKindsByIndexKeyAndClass) {
    StandardIndex();
    state.wholeWords = 1;
    // Exact phon0 line only: kinds 2, 3, 7.
    EXPECT_EQ(Lookup("L\xE4rm"), (PostingList{0x1AA, 0x1AB, 0x1AF}));

    state.wholeWords = 2;
    // phon0 exact 2/3/7, phon0 longer 1/5, fts 0/4; one posting per kind.
    EXPECT_EQ(Lookup("l\xE4rm"),
              (PostingList{0x11, 0x20, 0x1A8, 0x1A9, 0x1AA, 0x1AB, 0x1AC, 0x1AD, 0x1AF}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(TermLookupTest, WholeWordsNeverOpensFts) {
    StandardIndex();
    fx.Remove("index/fts.idx");
    state.wholeWords = 1;
    LookupStatus status;
    EXPECT_EQ(Lookup("schutz", &status), (PostingList{0x1AA}));
    EXPECT_EQ(status, LookupStatus::Done);
    EXPECT_EQ(state.errorCode, 0);
}

TEST_F(TermLookupTest, MissingFilesGiveTwelveAndThirteen) {
    StandardIndex();
    LookupStatus status;
    fx.Remove("index/fts.idx");
    Lookup("larm", &status);
    EXPECT_EQ(status, LookupStatus::Stop);
    EXPECT_EQ(state.errorCode, 12);

    state.errorCode = 0;
    StandardIndex();
    fx.Remove("../daten/index/phon0.dat");
    Lookup("larm", &status);
    EXPECT_EQ(status, LookupStatus::Stop);
    EXPECT_EQ(state.errorCode, 13);
}

TEST_F(TermLookupTest, EmptyOnePrefixAndPhTerms) {
    fx.KeyIndex("phon0", {"1=8", "A=10", "AB=18", "B=20", "FASE=28", "FX=30"});
    fx.KeyIndex("fts", {});
    state.wholeWords = 2;
    // An empty term begins every key.
    EXPECT_EQ(Lookup("").size(), 6u);
    EXPECT_EQ(Lookup("a"), (PostingList{0x12, 0x19}));
    EXPECT_EQ(Lookup("ph"), (PostingList{0x29, 0x31}));
    EXPECT_EQ(Lookup("zz"), PostingList{});
}

TEST_F(TermLookupTest, SkipLimitOf25000Lines) {
    std::vector<std::string> lines;
    for (int i = 0; i < 25000; ++i) lines.push_back("AA" + std::to_string(100000 + i) + "=8");
    lines.push_back("AAZ=10");
    fx.KeyIndex("phon0", lines);
    fx.KeyIndex("fts", {});
    // Keys "AA1..." are in the bucket of AA; AAZ lies after 25000 of them.
    EXPECT_EQ(Lookup("aaz"), PostingList{});
    lines.erase(lines.begin());
    fx.KeyIndex("phon0", lines);
    EXPECT_EQ(Lookup("aaz"), PostingList{0x12});
}

TEST_F(TermLookupTest, StartsAtItsBucketBehindManyLines) {
    // More lines precede the bucket of LA than the skip limit: only its
    // directory entry leads there.
    std::vector<std::string> lines;
    for (int i = 0; i < 25001; ++i) lines.push_back("AA" + std::to_string(100000 + i) + "=8");
    lines.push_back("LARM=1A8,1A9");
    lines.push_back("LARMSCHUTZ=1AD");
    fx.KeyIndex("phon0", lines);
    fx.KeyIndex("fts", {"ARMSCHUTZ=10", "LARM=20", "LARMSCHUTZ=1A8"});
    state.wholeWords = 2;
    EXPECT_EQ(Lookup("l\xE4rm"), (PostingList{0x20, 0x1A8, 0x1AA, 0x1AB, 0x1AD}));
    state.wholeWords = 1;
    EXPECT_EQ(Lookup("LARMSCHUTZ"), (PostingList{0x1AF}));
}

// After the first lookup in a bucket, lookups start from points of the sparse
// index; they must find exactly what a scan from the bucket's start finds.
TEST_F(TermLookupTest, LookupsFromTheSparseIndexFindWhatAScanFinds) {
    // 3000 keys AB1000..AB3999 in one bucket, key k in document k - 999, and
    // long lines now and then, so that points fall after lines and after bytes.
    std::vector<std::string> lines;
    auto doc = [](int k) { return (k - 999) * 8; };
    for (int k = 1000; k < 4000; ++k) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", doc(k));
        std::string line = "AB" + std::to_string(k) + "=" + hex;
        if (k % 197 == 0) {
            for (int r = 0; r < 1000; ++r) line += std::string(",") + hex;
        }
        lines.push_back(line);
    }
    lines.push_back("AC=8");
    fx.KeyIndex("phon0", lines);
    fx.KeyIndex("fts", {});
    state.wholeWords = 1;
    for (int round = 0; round < 2; ++round) {
        for (int k = 1000; k < 4000; k += 7) {
            ASSERT_EQ(Lookup("ab" + std::to_string(k)), (PostingList{doc(k) + 2})) << k;
        }
        EXPECT_EQ(Lookup("ab0999"), PostingList{});
        EXPECT_EQ(Lookup("ab39995"), PostingList{});
        EXPECT_EQ(Lookup("ab4"), PostingList{});
    }
    state.wholeWords = 2;
    EXPECT_EQ(Lookup("ab35").size(), 100u);  // AB3500..AB3599 over many points
    EXPECT_EQ(Lookup("ab").size(), 3000u);
    EXPECT_GT(files.Sparse(IndexFiles::kPhon0Data).Samples(), 3000u / 32);

    // A line out of order ends the scan where it stands, however the keys
    // after it sort: the points never reach past it.
    lines.insert(lines.begin() + 1500, "ABZ=8");  // after AB2499
    fx.KeyIndex("phon0", lines);
    state.wholeWords = 1;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Lookup("ab2500"), PostingList{});
        EXPECT_EQ(Lookup("ab3999"), PostingList{});
        EXPECT_EQ(Lookup("ab2499"), (PostingList{doc(2499) + 2}));
    }

    // The skip limit counts the lines from the bucket's start, also when the
    // lookup starts from a point near its key.
    lines.clear();
    for (int i = 0; i < 25001; ++i) lines.push_back("AA" + std::to_string(100000 + i) + "=8");
    fx.KeyIndex("phon0", lines);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Lookup("aa124998"), PostingList{0xA});
        EXPECT_EQ(Lookup("aa124999"), PostingList{0xA});
        EXPECT_EQ(Lookup("aa125000"), PostingList{});  // the 25001st line
    }
}

TEST_F(TermLookupTest, CapOf23993ValuesAndFtsNotRead) {
    std::string line = "CAP=";
    for (int d = 1; d <= 24000; ++d) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", d * 8);
        line += hex;
        if (d < 24000) line += ',';
    }
    fx.KeyIndex("phon0", {line});
    fx.Remove("index/fts.idx");  // would give 12 if it were opened
    LookupStatus status;
    const PostingList list = Lookup("cap", &status);
    EXPECT_EQ(status, LookupStatus::Done);
    EXPECT_EQ(state.errorCode, 0);
    ASSERT_EQ(list.size(), 23993u);
    EXPECT_EQ(list.back(), 23993 * 8 + 2);
}

TEST_F(TermLookupTest, MalformedLinesNeverCrash) {
    const std::string huge(200000, '7');
    fx.Write("../daten/index/phon0.dat",
             "LARM\r\n"  // no "="
             "LARM=" +
                 huge +
                 ",10\r\n"             // longer than a read: arrives in pieces
                 "LARM=18,,zz,20\r\n"  // empty and junk values read as 0
                 "LARMX=28");          // last line without line end: not used
    std::vector<int32_t> dir(kBucketCount, -1);
    dir[BucketNumberOf("LA")] = 0;
    fx.Write("index/phon0.idx", IndexFixture::Directory(dir));
    fx.KeyIndex("fts", {});
    state.wholeWords = 2;
    const PostingList list = Lookup("larm");
    // 0-valued postings (document 0, kind 2) end the stored list before document 1.
    for (Posting p : list) EXPECT_GT(p, 0);
    EXPECT_TRUE(std::find(list.begin(), list.end(), 0x2A) == list.end());
}

TEST_F(TermLookupTest, DirectoryOffsetsPastTheEndOrNegative) {
    fx.Write("../daten/index/phon0.dat", "LARM=8\r\n");
    fx.KeyIndex("fts", {});
    std::vector<int32_t> dir(kBucketCount, -1);
    dir[BucketNumberOf("LA")] = 1 << 30;
    fx.Write("index/phon0.idx", IndexFixture::Directory(dir));
    EXPECT_EQ(Lookup("larm"), PostingList{});
    dir[BucketNumberOf("LA")] = -50;  // the seek fails: reading starts at the beginning
    fx.Write("index/phon0.idx", IndexFixture::Directory(dir));
    EXPECT_EQ(Lookup("larm"), PostingList{0xA});
    fx.Write("index/phon0.idx", "\x01\x02");  // truncated directory
    EXPECT_EQ(Lookup("larm"), PostingList{0xA});
}

TEST_F(TermLookupTest, StopWordWarningAndGroups) {
    StandardIndex();
    fx.Write("SPERRWT.DAT", "aber\r\nder\r\nund\r\nunter\r\ndas\r\n");
    state.wholeWords = 2;
    Lookup("Und");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0],
              "Fehler: Bei der Suche nach dem Begriff \"und\" k\xF6nnen nicht alle Fundstellen "
              "angezeigt werden, bzw. es kann nach diesem Begriff nicht gesucht werden.");
    Lookup("DER");
    EXPECT_EQ(dialogs.shown.size(), 2u);
    Lookup("das");  // not grouped with the first "d" word: never found
    Lookup("unter");
    Lookup("unterwegs");
    EXPECT_EQ(dialogs.shown.size(), 3u);
    EXPECT_NE(dialogs.shown[2].find("\"unter\""), std::string::npos);

    EXPECT_EQ(StopWordWarning("abcdefghijklmnopqrstuvwxyz").find("abcdefghijklmnopqrst\""), 32u);
}

TEST_F(TermLookupTest, StopWordsLoadedOnceAndRetriedWhileMissing) {
    StandardIndex();
    Lookup("und");
    EXPECT_TRUE(dialogs.shown.empty());
    fx.Write("SPERRWT.DAT", "und");  // appears later; a last line without line end counts
    Lookup("und");
    EXPECT_EQ(dialogs.shown.size(), 1u);
    fx.Write("SPERRWT.DAT", "oder\r\n");  // changes after loading are not seen
    Lookup("oder");
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(TermLookupTest, StopWordStoreHoldsAtMost1000Bytes) {
    StandardIndex();
    std::string list;
    for (int i = 0; i < 200; ++i) list += "w" + std::to_string(1000 + i) + "\r\n";  // 6 bytes each
    fx.Write("SPERRWT.DAT", list);
    Lookup("w1165");  // 166th word: 996 bytes
    EXPECT_EQ(dialogs.shown.size(), 1u);
    Lookup("w1166");  // would need 1002 bytes
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

}  // namespace
}  // namespace tarvik
