/*
 * Checks the text conversions and the ASCII helpers with tables of cases, a row holding an input
 * and what the functions must return for it. Core text has one Windows-1252 byte per character,
 * while files and system names may be UTF-8, so the first two tests pin down how the encoding is
 * told from the bytes alone. The others cover lowering single bytes, reading hex digits and
 * comparing without case, where the limits of a fold matter as much as the fold.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ascii.h"

namespace tarvik {
namespace {

TEST(Text, DecodesTextFilesAsUtf8OrWindows1252) {
    struct Case {
        std::string bytes;
        std::string text;
        bool utf8;
        bool bom;
    };
    const std::string bom(kUtf8Bom);
    const Case cases[] = {
        {"", "", false, false},
        {"Laerm=Krach\r\n", "Laerm=Krach\r\n", false, false},  // ASCII reads the same either way
        {"L\xC3\xA4rm=Krach\r\n", "L\xE4rm=Krach\r\n", true, false},
        {"L\xE4rm=Krach\r\n", "L\xE4rm=Krach\r\n", false, false},
        {"\xE2\x82\xAC \xC4\x81", "\x80 ?", true, false},  // Windows-1252 lacks U+0101
        {bom + "a\xC3\xA4", "a\xE4", true, true},
        {bom + "abc", "abc", true, true},
        {bom, "", true, true},
        {bom + bom, "?", true, true},  // only the first is a mark
        // Not UTF-8 after all: the mark is text of a Windows-1252 file.
        {bom + "\xE4", bom + "\xE4", false, false},
        {"a\xC3", "a\xC3", false, false},                // cut sequence
        {"\xC0\xAF", "\xC0\xAF", false, false},          // overlong form
        {"\xED\xA0\x80", "\xED\xA0\x80", false, false},  // surrogate
        {std::string("a\0\xC3\xA4", 4), std::string("a\0\xE4", 3), true, false},
    };
    for (const Case& c : cases) {
        const DecodedText d = DecodeTextFile(c.bytes);
        EXPECT_EQ(d.text, c.text) << c.bytes;
        EXPECT_EQ(d.utf8, c.utf8) << c.bytes;
        EXPECT_EQ(d.bom, c.bom) << c.bytes;
        // The quick check must agree with the decoder's flag on every row: a lone mark counts as
        // UTF-8, an empty file does not.
        EXPECT_EQ(IsUtf8TextFile(c.bytes), c.utf8) << c.bytes;
    }
}

TEST(Text, NamesFromEitherSide) {
    struct Case {
        std::string text;
        std::string core;
        std::string system;
    };
    // "/\xE4rger" is not valid UTF-8, so it is read as Windows-1252 and gives the same system name
    // as its UTF-8 form. The way to core text can lose characters: the emoji becomes "?", while
    // the euro sign fits in byte 0x80.
    const Case cases[] = {
        {"", "", ""},
        {"/home/a b/x.htm", "/home/a b/x.htm", "/home/a b/x.htm"},
        {"/\xC3\xA4rger", "/\xE4rger", "/\xC3\xA4rger"},
        {"/\xE4rger", "/\xE4rger", "/\xC3\xA4rger"},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", "\x80?", "\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"\x80\x81", "\x80\x81", "\xE2\x82\xAC\xC2\x81"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CoreTextOf(c.text), c.core) << c.text;
        EXPECT_EQ(SystemTextOf(c.text), c.system) << c.text;
    }
}

TEST(Text, CaseFoldingOfWindows1252) {
    struct Case {
        unsigned char byte, latin1, cp1252;
    };
    // The two folds part between 0x80 and 0x9F, where Windows-1252 has letters and Latin-1 has
    // control characters: 0x8A becomes 0x9A under the second fold and stays as it is under the
    // first.
    const Case cases[] = {
        {'A', 'a', 'a'},    {'Z', 'z', 'z'},    {'a', 'a', 'a'},
        {'@', '@', '@'},    {'[', '[', '['},    {0xC0, 0xE0, 0xE0},
        {0xC4, 0xE4, 0xE4}, {0xDE, 0xFE, 0xFE}, {0xD7, 0xD7, 0xD7},  // the multiplication sign
        {0xDF, 0xDF, 0xDF},                                          // ß has no capital here
        {0x8A, 0x8A, 0x9A}, {0x8C, 0x8C, 0x9C}, {0x8E, 0x8E, 0x9E},
        {0x9F, 0x9F, 0xFF}, {0x9A, 0x9A, 0x9A}, {0x8B, 0x8B, 0x8B},
    };
    for (const Case& c : cases) {
        // int{} makes a failure print the byte as a number instead of a raw character.
        EXPECT_EQ(Latin1Lower(c.byte), c.latin1) << int{c.byte};
        EXPECT_EQ(Cp1252Lower(c.byte), c.cp1252) << int{c.byte};
    }
}

TEST(Ascii, HexDigits) {
    // The rejected characters sit at the borders of the ranges: "/" and ":" around the digits, "@"
    // and "`" just before the letters. 0xB9 is "9" with the high bit set, which a masked lookup
    // would accept.
    const std::pair<unsigned char, int> cases[] = {
        {'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15}, {'g', -1},  {'G', -1},
        {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {' ', -1}, {0, -1},   {0xB9, -1},
    };
    for (const auto& [byte, value] : cases) EXPECT_EQ(HexDigitValue(byte), value) << byte;
}

TEST(Ascii, ComparingWithoutAsciiCase) {
    struct Case {
        std::string_view text, part;
        bool equal, starts, ends;
    };
    const Case cases[] = {
        {"", "", true, true, true},
        {"POPUP x", "popup", false, true, false},
        {"Pop", "popup", false, false, false},
        {"a.HTM", ".htm", false, false, true},
        {"JavaScript:", "javascript:", true, true, true},
        {"menuitem", "MENUITEM", true, true, true},
        {"\xC4rger", "\xE4rger", false, false, false},  // only ASCII folds
        {"[{", "{[", false, false, false},              // no fold by bit 5 alone
        {"x", "", false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualIgnoringAsciiCase(c.text, c.part), c.equal) << c.text << " " << c.part;
        EXPECT_EQ(StartsWithIgnoringAsciiCase(c.text, c.part), c.starts) << c.text;
        EXPECT_EQ(EndsWithIgnoringAsciiCase(c.text, c.part), c.ends) << c.text;
    }
    // The fold passed in decides the result: the same two bytes are equal under one and different
    // under the other.
    EXPECT_TRUE(EqualFolded("\x8A", "\x9A", Cp1252Lower));
    EXPECT_FALSE(EqualFolded("\x8A", "\x9A", Latin1Lower));
}

}  // namespace
}  // namespace tarvik
