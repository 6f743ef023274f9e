/*
 * Pins the byte ranks that decide the sort order, the folding that decides the bucket, and the
 * line comparisons and bucket numbers used with them. Ranks and folding are separate: ä ranks 13,
 * just after a, but folds to A and shares its bucket. The index files depend on both, so the two
 * tables are written out in full and the other tests trace single cases through them.
 */
#include "search/collation.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tarvik {
namespace {

TEST(Collation, AlphabetRanksAndTies) {
    const Collation& r = CollationTable();
    // '=' ends the key in an index line. With the lowest rank, a short word sorts before its
    // extensions: "Ab=1" comes before "Abc".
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
    // Bytes without a place in the alphabet rank at their value plus 64, here 33 + 64 = 97. The
    // sum reaches 255 at byte BF, and the higher bytes without a place stay at 255.
    EXPECT_EQ(r['!'], '!' + 64);
    // Building the table anew must give the same ranks as the shared one.
    EXPECT_EQ(BuildCollation(), r);
}

// Every byte's rank and bucket letter, written out: a swap anywhere (say "-"
// and ".") changes the order or the buckets of every index file and must not
// pass unnoticed.
TEST(Collation, WholeTablePinned) {
    // Sixteen ranks to a row. The letters skip 13, 28, 33 and 36, which belong to ä, ö, ß and ü: O
    // is 27, ö 28, P 29. After Z at 41 follow '.', '-', ',' and '/'.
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
    // The letter each byte is bucketed by.
    static constexpr uint8_t kFolded[256] = {
        0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,   // 0x00
        16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,   // 0x10
        32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,   // 0x20
        48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,   // 0x30
        64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,   // 0x40
        80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,   // 0x50
        96,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,   // 0x60
        80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  123, 124, 125, 126, 127,  // 0x70
        128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143,  // 0x80
        144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159,  // 0x90
        160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175,  // 0xA0
        176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191,  // 0xB0
        192, 193, 194, 195, 65,  197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207,  // 0xC0
        208, 209, 210, 211, 212, 213, 79,  215, 216, 217, 218, 219, 85,  221, 222, 223,  // 0xD0
        224, 225, 226, 227, 65,  229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239,  // 0xE0
        240, 241, 242, 243, 244, 245, 79,  247, 248, 249, 250, 251, 85,  253, 254, 255,  // 0xF0
    };
    const Collation& r = CollationTable();
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(r[b], kExpected[b]) << "rank of byte 0x" << std::hex << b;
        EXPECT_EQ(FoldLetter(static_cast<unsigned char>(b)), kFolded[b])
            << "folded byte 0x" << std::hex << b;
    }
}

TEST(Collation, CompareKeyPrefix) {
    // The result is 0 when the line begins with the key by rank, so case does not matter and é
    // matches è. Against "ABCD" the '=' of the line (0) meets D (16), giving -1; against "ABB", C
    // (15) meets B (14), giving 1. An empty line gives 1, because its end ranks 64 and A only 12.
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
        // Only negative or not negative is compared, so a result of 0 counts like +1, as in the
        // "=x" case. "Lampe" against "L\xE4" is negative, because a ranks 12 and ä 13.
        EXPECT_EQ(r < 0 ? -1 : 1, c.sign < 0 ? -1 : 1) << c.line << " / " << c.prefix;
    }
}

TEST(Collation, FoldAndBuckets) {
    EXPECT_EQ(FoldLetter('a'), 'A');
    EXPECT_EQ(FoldLetter(0xE4), 'A');
    EXPECT_EQ(FoldLetter(0xD6), 'O');
    EXPECT_EQ(FoldLetter(0xFC), 'U');
    // ß has a rank of its own but no base letter, so folding leaves it as it is.
    EXPECT_EQ(FoldLetter(0xDF), 0xDF);
    EXPECT_EQ(FoldLetter('5'), '5');
    // The first letter counts 32 and the second 1, with A as 1: "AB" is 1 * 32 + 2 = 34, and "Z"
    // without a second letter is 26 * 32 = 832. Text that begins with a digit and empty text go to
    // bucket 0.
    EXPECT_EQ(BucketNumberOf("AB"), 34);
    EXPECT_EQ(BucketNumberOf("Z"), 832);
    EXPECT_EQ(BucketNumberOf("12"), 0);
    EXPECT_EQ(BucketNumberOf(""), 0);
    EXPECT_EQ(BucketNumber('a', 'y'), 1 * 32 + 25);
    EXPECT_EQ(BucketNumber('z', '['), 27);  // z is beyond the range, [ is 91 % 32
    // '`' contributes 0 as the first character, which leaves the 1 of A.
    EXPECT_EQ(BucketNumber('`', 'A'), 1);
    // Ä folds to A and p to P, so the number is 1 * 32 + 16.
    EXPECT_EQ(BucketNumber(FoldLetter(0xC4), FoldLetter('p')), 48);  // Äpfel
}

}  // namespace
}  // namespace tarvik
