/*
 * Checks the way from a page's HTML to its words. ExtractPageText turns the bytes into
 * Windows-1252 text with class marks in it, and also gives the title and the first heading.
 * SplitWords reads that text and passes each word with its class to a callback. WordsOf runs both
 * steps; TextOf runs only the first and drops the marks.
 */
#include "page_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "word_splitter.h"

namespace tarvik::index {
namespace {

struct Word {
    std::string text;
    int cls;
    bool operator==(const Word&) const = default;
};

std::vector<Word> WordsOf(std::string_view html) {
    std::vector<Word> words;
    const PageText page = ExtractPageText(html);
    SplitWords(page.text, [&](std::string_view w, uint8_t c) {
        words.push_back({std::string(w), c});
    });
    return words;
}

// The cast matters because char may be signed, and bytes such as 0xE4 would then be negative.
std::string TextOf(std::string_view html) {
    std::string plain;
    for (char c : ExtractPageText(html).text) {
        if (!IsClassMark(static_cast<unsigned char>(c))) plain += c;
    }
    return plain;
}

TEST(PageText, ClassesFollowWhereWordsStand) {
    const auto words = WordsOf(
        "<html><head><title>Titel</title><meta name=\"Keywords\" content=\"Schlagwort, Zweites\">"
        "<style>p{Stil}</style><script>var Skript;</script></head><body>"
        "<h1>Haupt <b>fett</b></h1><h2>Zwei</h2><h3>Drei</h3><h4>Vier</h4><p>Text <em>betont</em> "
        "Lärm<b>schutz</b> <!-- Kommentar --></p><noscript>Ohne</noscript></body></html>");
    // Bold inside the h1 keeps class 6, while h4 gets 1 like keywords and emphasis. An inline tag
    // does not split a word, so L\xE4rmschutz is one, with class 1 although its first half is
    // plain. Style, script, comment and noscript add no words.
    const std::vector<Word> expected = {{"Titel", 5},  {"Schlagwort", 1},   {"Zweites", 1},
                                        {"Haupt", 6},  {"fett", 6},         {"Zwei", 7},
                                        {"Drei", 7},   {"Vier", 1},         {"Text", 0},
                                        {"betont", 1}, {"L\xE4rmschutz", 1}};
    EXPECT_EQ(words, expected);
}

TEST(PageText, CompoundsCodesAndNumbers) {
    struct Case {
        const char* html;
        // A joined run comes first as a whole, then its parts. A comma joins digits, as in 1,5,
        // but separates letters, as in ja,nein. "\xDF" and "e" are separate literals because the
        // hex escape would take the e as a further digit.
        std::vector<std::string> words;
    } cases[] = {
        {"<p>L&auml;rm-Schutz</p>", {"L\xE4rm-Schutz", "L\xE4rm", "Schutz"}},
        {"<p>z.B. 1,5 m, ja,nein</p>", {"z.B", "z", "B", "1,5", "1", "5", "m", "ja", "nein"}},
        {"<p>Arbeits- und Gesundheitsschutz</p>", {"Arbeits", "und", "Gesundheitsschutz"}},
        {"<p>Arbeits&shy;schutz</p>", {"Arbeitsschutz"}},
        {"<p>Stra<span>&szlig;</span>e</p>",
         {"Stra\xDF"
          "e"}},
        {"<p>Stra<p>&szlig;e</p>",
         {"Stra",
          "\xDF"
          "e"}},
        {"<p>Ende.</p><p>-Anfang</p>", {"Ende", "Anfang"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const Word& w : WordsOf(c.html)) got.push_back(w.text);
        EXPECT_EQ(got, c.words) << c.html;
    }
}

TEST(PageText, CharsetsAndEntities) {
    struct Case {
        std::string html;
        // In Windows-1252. The closing p leaves the blank at the end, and runs of blanks become
        // one.
        std::string text;
    } cases[] = {
        {"<meta charset=\"utf-8\"><p>L\xC3\xA4rm \xE2\x82\xAC</p>", "L\xE4rm \x80 "},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=windows-1252\"><p>L\xE4rm</p>",
         "L\xE4rm "},
        {"<meta charset=iso-8859-15><p>\xA4</p>", "\x80 "},
        {"\xEF\xBB\xBF<p>\xC3\xBC</p>", "\xFC "},
        {"<p>\xC3\xBC ohne Angabe</p>", "\xFC ohne Angabe "},  // valid UTF-8
        {"<p>\xFC ohne Angabe</p>", "\xFC ohne Angabe "},      // not UTF-8
        {"<p>&lt;&amp;&gt; &#228;&#xE4; &#150; &auml &nosuch; &#0;</p>",
         "<&> \xE4\xE4 \x96 \xE4 &nosuch; "},
        // Outside Windows-1252: transliterated, composed or dropped as a blank.
        {"<meta charset=utf-8><p>\xC5\x81\xC3\xB3\xC5\xBA \xD0\x96x a\xCC\x88 \xE2\x80\x91 "
         "\xF0\x9F\x98\x80</p>",
         "L\xF3z x \xE4 - "},
        {"<p>a&nbsp;b\tc\r\nd</p>", "a b c d "},
    };
    for (const Case& c : cases) EXPECT_EQ(TextOf(c.html), c.text) << c.html;
}

TEST(PageText, TitleAndFirstHeading) {
    PageText page =
        ExtractPageText("<title>  L&auml;rm,\n Grenzwerte </title><h1>Erste</h1><h1>Zweite</h1>");
    EXPECT_EQ(page.title, "L\xE4rm, Grenzwerte");
    EXPECT_EQ(page.firstHeading, "Erste");
    page = ExtractPageText(
        "<body><h1>Nur <i>eine</i> \xDC"
        "berschrift</h1>");
    // Without a title element the title stays empty; the heading is not put in its place.
    EXPECT_EQ(page.title, "");
    EXPECT_EQ(page.firstHeading,
              "Nur eine \xDC"
              "berschrift");
}

TEST(PageText, MalformedMarkupNeverBreaksOut) {
    // Each of these must end without reading past the page; the text before the
    // broken markup is kept.
    const std::string cases[] = {
        "Anfang <",
        "Anfang <b",
        "Anfang <a href=\"x",
        "Anfang <!-- offen",
        "Anfang <script>x",
        "Anfang <title>offen",
        "Anfang </",
        "Anfang &",
        "Anfang &#",
        "Anfang &#x",
        "Anfang &#99999999999;",
        "Anfang <meta name=keywords content=",
        std::string("Anfang \0\x01\x02\xFF\xFE", 12),
    };
    for (const std::string& html : cases) {
        const std::string text = TextOf(html);
        EXPECT_EQ(text.substr(0, 7), "Anfang ") << html;
        // Control bytes must not come through. The last case holds 0, 1 and 2 and is built with
        // its length, 7 + 5 = 12, because the zero would otherwise end the string.
        for (char c : text) EXPECT_GE(static_cast<unsigned char>(c), 32) << html;
    }
}

TEST(WordSplitter, OverlongRunsAreNotWords) {
    const std::string longWord(kMaxWordBytes + 1, 'x');
    std::vector<std::string> got;
    // One byte over the limit drops a run, exactly kMaxWordBytes keeps it. In the hyphenated run
    // the whole and its first part are too long, yet teil is still reported.
    SplitWords(
        "kurz " + longWord + " " + std::string(kMaxWordBytes, 'y') + " " + longWord + "-teil",
        [&](std::string_view w, uint8_t) { got.emplace_back(w); });
    EXPECT_EQ(got, (std::vector<std::string>{"kurz", std::string(kMaxWordBytes, 'y'), "teil"}));
}

}  // namespace
}  // namespace tarvik::index
