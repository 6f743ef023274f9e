#include "search/collation.h"

#include <gtest/gtest.h>

#include "fixture.h"

namespace tarvik {
namespace {

TEST(Collation, AlphabetRanksAndTies) {
    const Collation& r = CollationTable();
    EXPECT_EQ(r['='], 0);
    EXPECT_EQ(r[255], 0);
    EXPECT_EQ(r[' '], 1);
    EXPECT_EQ(r['0'], 2);
    EXPECT_EQ(r['a'], 12);
    EXPECT_EQ(r['A'], 12);
    EXPECT_EQ(r[0xE4], 13);  // ä
    EXPECT_EQ(r[0xC4], 13);  // Ä
    EXPECT_EQ(r[0xDF], 33);  // ß after s
    EXPECT_EQ(r['/'], 45);
    EXPECT_EQ(r[0], 64);      // the end of a text sorts after every letter
    EXPECT_EQ(r[0xE9], 255);  // é and è tie after the alphabet
    EXPECT_EQ(r[0xE8], 255);
    EXPECT_EQ(r['!'], '!' + 64);
    EXPECT_EQ(BuildCollation(), r);
}

// Every byte's rank, written out: a swap anywhere in the alphabet (say "-" and
// ".") changes the order of every index file and must not pass unnoticed.
TEST(Collation, WholeTablePinned) {
    static constexpr uint8_t kExpected[256] = {
        64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,   // 0x00
        80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,   // 0x10
        1,   97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 44,  43,  42,  45,   // 0x20
        2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  122, 123, 124, 0,   126, 127,  // 0x30
        128, 12,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,   // 0x40
        29,  30,  31,  32,  34,  35,  37,  38,  39,  40,  41,  155, 156, 157, 158, 159,  // 0x50
        160, 12,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,   // 0x60
        29,  30,  31,  32,  34,  35,  37,  38,  39,  40,  41,  187, 188, 189, 190, 191,  // 0x70
        192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207,  // 0x80
        208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223,  // 0x90
        224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239,  // 0xA0
        240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255,  // 0xB0
        255, 255, 255, 255, 13,  255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,  // 0xC0
        255, 255, 255, 255, 255, 255, 28,  255, 255, 255, 255, 255, 36,  255, 255, 33,   // 0xD0
        255, 255, 255, 255, 13,  255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,  // 0xE0
        255, 255, 255, 255, 255, 255, 28,  255, 255, 255, 255, 255, 36,  255, 255, 0,    // 0xF0
    };
    const Collation& r = CollationTable();
    for (int b = 0; b < 256; ++b) EXPECT_EQ(r[b], kExpected[b]) << "byte 0x" << std::hex << b;
}

TEST(Collation, CompareKeyPrefix) {
    struct Case {
        const char* line;
        const char* key;
        int expected;
    } cases[] = {
        {"ABC=1A8,2B0\r\n", "ABC", 0},
        {"ABC=1A8,2B0\r\n", "AB", 0},
        {"ABC=1A8,2B0\r\n", "A", 0},
        {"ABC=1A8,2B0\r\n", "ABCD", -1},
        {"ABC=1A8,2B0\r\n", "ABB", 1},
        {"ABC=1A8,2B0\r\n", "abc", 0},
        {"5=8\r\n", "A", -1},
        {"\xC4RGER=8\r\n", "AZ", 1},
        {"ABC", "ABC", 0},
        {"", "A", 1},
        {"A=8\r\n", "", 0},
        {"\xE9T\xC9=8\r\n", "\xE8T\xC8", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareKeyPrefix(c.line, c.key, std::string_view(c.key).size()), c.expected)
            << c.line << " / " << c.key;
    }
}

TEST(Collation, CompareWordLine) {
    struct Case {
        const char* line;
        const char* prefix;
        int sign;  // -1 sorts before the prefix, +1 begins with it or sorts after
    } cases[] = {
        {"L\xE4rm=12\r\n", "l\xE4", 1},
        {"L\xE4rm=12\r\n", "L\xE4rmschutz", -1},
        {"Lampe=3\r\n", "L\xE4", -1},
        {"\xC4rger=2\r\n", "Az", 1},
        {"\xC4rger=2\r\n", "B", -1},
        {"Zange=1\r\n", "Z", 1},
        {"Abc=1\r\n", "Abc", 1},
        {"Ab=1\r\n", "Abc", -1},
        {"Ab", "Ab", 1},
        {"=x\r\n", "=", 0},
    };
    for (const Case& c : cases) {
        const int r = CompareWordLine(c.line, c.prefix);
        EXPECT_EQ(r < 0 ? -1 : 1, c.sign < 0 ? -1 : 1) << c.line << " / " << c.prefix;
    }
}

TEST(Collation, FoldAndBuckets) {
    EXPECT_EQ(FoldLetter('a'), 'A');
    EXPECT_EQ(FoldLetter(0xE4), 'A');
    EXPECT_EQ(FoldLetter(0xD6), 'O');
    EXPECT_EQ(FoldLetter(0xFC), 'U');
    EXPECT_EQ(FoldLetter(0xDF), 0xDF);
    EXPECT_EQ(FoldLetter('5'), '5');
    EXPECT_EQ(BucketNumberOf("AB"), 34);
    EXPECT_EQ(BucketNumberOf("Z"), 832);
    EXPECT_EQ(BucketNumberOf("12"), 0);
    EXPECT_EQ(BucketNumberOf(""), 0);
    EXPECT_EQ(BucketNumber('a', 'y'), 1 * 32 + 25);
    EXPECT_EQ(BucketNumber('z', '['), 27);  // z is beyond the range, [ is 91 % 32
    EXPECT_EQ(BucketNumber('`', 'A'), 1);
    EXPECT_EQ(BucketNumber(FoldLetter(0xC4), FoldLetter('p')), 48);  // Äpfel
}

TEST(Collation, FindStartOffset) {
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

TEST(Collation, ReadHexValue) {
    size_t pos = 0;
    EXPECT_EQ(ReadHexValue("1a8,", pos), 424u);
    EXPECT_EQ(pos, 3u);
    pos = 0;
    EXPECT_EQ(ReadHexValue(",5", pos), 0u);
    EXPECT_EQ(pos, 0u);
    pos = 2;
    EXPECT_EQ(ReadHexValue("=,FfA\r\n", pos), 0xFFAu);
}

TEST(Collation, SplitTitleLine) {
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
