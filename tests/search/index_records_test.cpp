/*
 * Checks the lowest layer of the search index: finding a start offset in a bucket directory of
 * 32-bit entries, parsing hexadecimal values, and splitting a title line. The directory lookups
 * read real files written through the fixture, while the parsers work on plain strings.
 */
#include "search/index_records.h"

#include <gtest/gtest.h>

#include "fixture.h"

namespace tarvik {
namespace {

TEST(IndexRecords, FindStartOffset) {
    // -1 marks an empty bucket, but other negative numbers are ordinary entries: from 41 the
    // lookup passes 959 empty buckets and stops at the -7.
    std::vector<int32_t> entries(kBucketCount, -1);
    entries[40] = 123;
    entries[1000] = -7;
    testing::IndexFixture fx;
    fx.Write("dir", testing::IndexFixture::Directory(entries));
    const std::string dir = fx.ProgramDir() + "dir";
    EXPECT_EQ(FindStartOffset(dir, 40), 123);
    EXPECT_EQ(FindStartOffset(dir, 34), 123);  // empty bucket: the next non-empty one
    EXPECT_EQ(FindStartOffset(dir, 41), -7);   // returned as read
    EXPECT_EQ(FindStartOffset(dir, 1001), 0);  // all -1 to the end: start of file
    entries.assign(kBucketCount, -1);
    entries[1023] = 77;  // found only after reading past the first block of entries
    fx.Write("last", testing::IndexFixture::Directory(entries));
    EXPECT_EQ(FindStartOffset(fx.ProgramDir() + "last", 0), 77);
    fx.Write("short", std::string("\x05\x00\x00", 3));
    EXPECT_EQ(FindStartOffset(fx.ProgramDir() + "short", 0), 0);  // truncated entry
    EXPECT_EQ(FindStartOffset(fx.ProgramDir() + "short", 900), 0);
    EXPECT_FALSE(FindStartOffset(fx.ProgramDir() + "missing", 0));
}

TEST(IndexRecords, ReadHexValue) {
    size_t pos = 0;
    // 0x1a8 = 256 + 160 + 8 = 424; pos stops on the comma, so the caller has to step over it
    // before reading the next value.
    EXPECT_EQ(ReadHexValue("1a8,", pos), 424u);
    EXPECT_EQ(pos, 3u);
    pos = 0;
    EXPECT_EQ(ReadHexValue(",5", pos), 0u);
    EXPECT_EQ(pos, 0u);
    pos = 2;
    EXPECT_EQ(ReadHexValue("=,FfA\r\n", pos), 0xFFAu);
}

// The first separator that counts decides. A comma needs a real blank after it (0xA0 is none) and
// leaves that blank in the section; a dash needs blanks on both sides and drops them.
TEST(IndexRecords, SplitTitleLine) {
    struct Case {
        const char* line;
        const char* title;
        const char* section;
    } cases[] = {
        {"L\xE4rm, Grenzwerte", "L\xE4rm", " Grenzwerte"},
        {"L\xE4rm - Grenzwerte", "L\xE4rm", "Grenzwerte"},
        {"L\xE4rm -, Schall", "L\xE4rm -, Schall", ""},
        {"Arbeitsschutz - \xDC"
         "bersicht, Teil 2",
         "Arbeitsschutz",
         "\xDC"
         "bersicht, Teil 2"},
        {"A,\xA0"
         "B",
         "A,\xA0"
         "B",
         ""},
        {"A, - B", "A", "B"},
        {"", "", ""},
        {"Nur Titel", "Nur Titel", ""},
        {"A -B, C", "A -B", " C"},
        {"A -", "A -", ""},
    };
    for (const Case& c : cases) {
        const TitleParts p = SplitTitleLine(c.line);
        EXPECT_EQ(p.title, c.title) << c.line;
        EXPECT_EQ(p.section, c.section) << c.line;
    }
    EXPECT_EQ(CutAtControl("Titel\r\nRest"), "Titel");
}

}  // namespace
}  // namespace tarvik
