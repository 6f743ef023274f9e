/*
 * Checks how words become index keys and how regulation codes are joined before a query is parsed.
 * Keys fold case, umlauts and several spellings so that variants meet in one entry. The joining
 * step removes the blank inside a code because the parser reads a blank between terms as AND.
 * Apart from SearchKeyOf, the functions rewrite their string in place.
 */
#include "search/search_key.h"

#include <gtest/gtest.h>

#include "search/query_preparation.h"

namespace tarvik {
namespace {

TEST(SearchKey, KeysOfTerms) {
    // Straße and Strasse both give STRASE, since ß and ss each become one S. Text between angle
    // brackets is only raised to capitals, so a ph inside a tag stays PH. Literals are split where
    // the letter after an escape would be read as another hexadecimal digit.
    struct Case {
        const char* term;
        const char* key;
    } cases[] = {
        {"Philosophie", "FILOSOFIE"},
        {"Stra\xDF"
         "e",
         "STRASE"},
        {"Strasse", "STRASE"},
        {"Schifffahrt", "SCHIFFAHRT"},
        {"Schiffahrt", "SCHIFFAHRT"},
        {"Quelle", "KELLE"},
        {"Geb\xE4ude", "GEBAUDE"},
        {"Tour", "TUR"},
        {"Bett", "BETT"},
        {"ph", "F"},
        {"L\xC4RM", "LARM"},
        {"\xF6l", "OL"},
        {"gar\xE7on", "GAR\xDFON"},
        {"bgv_a1", "BGV_A1"},
        {"<b>phase</b>ph", "<B>FASE</B>F"},
        {"<ph>ph", "<PH>F"},
        {"Mitte", "MITTE"},
        {"Bettt", "BETT"},
        {"", ""},
        {"ssss", "SS"},
        {"\xDFs", "SS"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SearchKeyOf(c.term), c.key) << c.term;
    }
}

TEST(SearchKey, DroppedCountRefillsAtBlank) {
    std::string text = "phase test";
    MakeSearchKey(text);
    EXPECT_EQ(text, "FASE  TEST");  // the skipped h comes back as a blank
    EXPECT_EQ(text.size(), 10u);
}

TEST(SearchKey, LowerTerm) {
    std::string t =
        "ABC\xC4\xD6\xDC\xDF"
        "xyz";
    LowerTerm(t);
    EXPECT_EQ(t,
              "abc\xE4\xF6\xFC\xDF"
              "xyz");
}

TEST(RegulationCodes, Joined) {
    // A code is joined only when something follows its blank: "VBG" alone and "(vbg)" stay as they
    // are. The paragraph sign becomes PG only when a blank separates it from the number.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"BGV A1 L\xE4rm", "BGV_A1 L\xE4rm"},
        {"BGV A 1", "BGV_A1"},
        {"VBG 100", "VBG_100"},
        {"vbg 1", "vBG_1"},
        {"bgi 504", "bgi_504"},
        {"\xA7 5", "PG5"},
        {"\xA7 3 Absatz", "PG3 Absatz"},
        {"\xA7"
         "3",
         "\xA7"
         "3"},
        {"BG V", "BG V"},
        {"BGR e 5", "BGR_e 5"},
        {"BGG d x", "BGG_dx"},
        {"VBG", "VBG"},
        {"bgv A", "bgv_A"},
        {"BGV a1", "BGV_a1"},
        // Codes among plain text, and text that only looks like their start.
        {"Abgabe nach BGV A1, \xA7 5 und VBG 7 (vbg)", "Abgabe nach BGV_A1, PG5 und VBG_7 (vbg)"},
        {"Verb bbb bg", "Verb bbb bg"},
    };
    for (const Case& c : cases) {
        std::string t = c.in;
        NormalizeRegulationCodes(t);
        EXPECT_EQ(t, c.out) << c.in;
    }
    // A zero byte ends the text.
    std::string zero("L\xE4rm\0BGV A1", 11);
    NormalizeRegulationCodes(zero);
    EXPECT_EQ(zero, "L\xE4rm");
}

}  // namespace
}  // namespace tarvik
