/*
 * Builds indexes from small pages in a temporary folder and reads the written files back to check
 * them against what the search's own functions expect. Build runs the pages through
 * ExtractPageText and IndexBuilder; KeyIndex turns a key file into a map from keys to values, and
 * ExpectReadableKeyFile checks line order and bucket directory with the comparison the readers
 * use. The values in the key files are the document number times 8 plus an occurrence class, with
 * documents counted from 1.
 */
#include "index_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "index_test_util.h"
#include "key_order.h"
#include "search/collation.h"
#include "search/index_records.h"
#include "search/query_preparation.h"
#include "search/search_key.h"

namespace tarvik::index {
namespace {

using test::CrlfLines;
using test::TempWork;
namespace fs = std::filesystem;

using Pages = std::vector<std::pair<std::string, std::string>>;  // path line, html

// It returns void because gtest's ASSERT macros need that; a failed Write ends only this function,
// and the calling test runs on. Pages are numbered from 1 in the order given, and "Datei" becomes
// the title of a page that has neither a title nor a heading.
void Build(const TempWork& work, const Pages& pages,
           const std::vector<std::string>& stopWords = {}) {
    IndexBuilder builder;
    builder.SetStopWords(stopWords);
    for (const auto& [path, html] : pages) builder.AddPage(path, ExtractPageText(html), "Datei");
    fs::create_directories(work.ProgramDir() + "index");
    fs::create_directories(work.Daten("index"));
    std::string error;
    ASSERT_TRUE(builder.Write(IndexPaths::ForProgramDir(work.ProgramDir()), error)) << error;
}

// key -> values of all its lines
std::map<std::string, std::set<uint32_t>> KeyIndex(const std::string& data) {
    bool crlf;
    std::map<std::string, std::set<uint32_t>> index;
    for (const auto& line : CrlfLines(data, crlf)) {
        const size_t eq = line.text.find('=');
        size_t pos = eq + 1;
        // A key continued over several lines gets all its values in one set.
        auto& values = index[line.text.substr(0, eq)];
        // After the last value pos equals the length, and the step over the comma takes it past
        // the end. In "K=8,10" the values are read at 2 and 4, then pos goes from 6 to 7 and the
        // loop ends with 8 and 16.
        while (pos <= line.text.size()) {
            values.insert(ReadHexValue(line.text, pos));
            ++pos;  // the comma
        }
    }
    return index;
}

// A fixture whose keys cover the collation's hard cases: umlauts and ß,
// digits, one-letter keys, keys that begin others, é/è (equal ranks),
// byte 255 (ranks like "="), codes with "_", compounds with "-" and ".".
Pages HardFixture() {
    // Literals are split after some hex escapes because an escape takes in all the hex digits that
    // follow: \xDF with an e right behind it would be read as one number too large for a char.
    std::string words =
        "A a Ab ABC abc Abd ab1 A1 A-Z Az \xC4pfel Apfel \xC4rger Azur B Ba Bz 0 12 1,5 9er "
        "Stra\xDF"
        "e Strasse Stra\xDF"
        "en Caf\xE9 Caf\xE8 Caf\xE9s Cafe H\xFF"
        "brid \xFF"
        "es H Ha "
        "Philosophie Quelle Tour Schifffahrt Schiffahrt Bett z.B Zebra zz Zz \xDF"
        "ig \xE7"
        "a "
        "BGV A1 VBG 100 bgi 504 \xA7 5 \xA7 12a \xD6l Ober \xDC"
        "bung Uhr \xC9t\xE9 Etage "
        "L\xE4rm L\xE4rmschutz L\xE4rmschutzverordnung L\xE4rm-Schutz Schutz Schutzbrille";
    Pages pages;
    pages.push_back({"kap1\\a.htm", "<title>Erste Seite</title><p>" + words + "</p>"});
    pages.push_back(
        {"kap1\\b.htm", "<title>Zweite, Teil</title><h1>" + words.substr(0, 120) + "</h1>"});
    pages.push_back(
        {"kap2\\c.htm", "<title>Dritte - Teil</title><h2>" + words.substr(100) + "</h2>"});
    return pages;
}

// What the readers rely on: for every key in the file and every beginning of
// it, the lines that CompareKeyPrefix matches stand together, the lines before
// them say -1 and the lines after +1; and the bucket directory sends the reader
// to the first line of each bucket.
void ExpectReadableKeyFile(const std::string& dat, const std::string& idx) {
    bool crlf;
    const auto lines = CrlfLines(dat, crlf);
    EXPECT_TRUE(crlf);
    ASSERT_FALSE(lines.empty());
    std::vector<int32_t> first(kBucketCount, -1);
    for (const auto& line : lines) {
        // The 2 is for the line's CR and LF, which are not part of the text; with them a line may
        // fill kMaxKeyLineBytes exactly.
        EXPECT_LT(line.text.size() + 2, kMaxKeyLineBytes + 1);
        const std::string key = line.text.substr(0, line.text.find('='));
        const int bucket = BucketNumberOf(key);
        if (first[bucket] == -1) first[bucket] = static_cast<int32_t>(line.offset);
    }
    EXPECT_EQ(test::Directory(idx), first);
    for (const auto& probe : lines) {
        const std::string key = probe.text.substr(0, probe.text.find('='));
        for (size_t n = 1; n <= key.size(); ++n) {
            const std::string prefix = key.substr(0, n);
            // The phase may only rise. The results -1, -1, 0, 0, 1 pass; in -1, 0, -1 the third
            // fails, because the matching lines would no longer be sure to stand together.
            int phase = -1;  // -1 before, 0 matching, +1 after
            for (const auto& line : lines) {
                const int c = CompareKeyPrefix(line.text, prefix, n);
                EXPECT_GE(c, phase) << "line " << line.text << " for " << prefix;
                phase = std::max(phase, c);
            }
        }
    }
}

TEST(IndexBuilder, KeyFilesAreOrderedForThePrefixScanAndBucketed) {
    TempWork work;
    Build(work, HardFixture());
    ExpectReadableKeyFile(work.Read("daten/index/phon0.dat"),
                          work.Read("programm/index/phon0.idx"));
    ExpectReadableKeyFile(work.Read("daten/index/fts.dat"), work.Read("programm/index/fts.idx"));
}

TEST(IndexBuilder, WordFileIsOrderedForTheSuggestionScanAndBucketed) {
    TempWork work;
    Build(work, HardFixture());
    bool crlf;
    const auto lines = CrlfLines(work.Read("daten/index/words.dat"), crlf);
    EXPECT_TRUE(crlf);
    std::vector<int32_t> first(kBucketCount, -1);
    for (const auto& line : lines) {
        EXPECT_LE(line.text.size() + 2, kMaxWordLineBytes);
        const auto w = line.text;
        // A one-letter word has '=' in second place and takes 0 for its second letter, so "A=3"
        // goes to the bucket of FoldLetter('A') and 0.
        const int bucket = BucketNumber(FoldLetter(w[0]), w[1] == '=' ? 0 : FoldLetter(w[1]));
        if (first[bucket] == -1) first[bucket] = static_cast<int32_t>(line.offset);
    }
    EXPECT_EQ(test::Directory(work.Read("programm/index/words.idx")), first);
    // For every typed beginning of a listed word, the words before it come first.
    for (const auto& probe : lines) {
        const std::string word = probe.text.substr(0, probe.text.find('='));
        for (size_t n = 1; n <= word.size(); ++n) {
            // Once a line is not below the prefix, no later one may be, so a scan that starts at
            // the first such line misses no suggestion.
            bool reached = false;
            for (const auto& line : lines) {
                const bool before = CompareWordLine(line.text, word.substr(0, n)) < 0;
                EXPECT_FALSE(reached && before)
                    << line.text << " after prefix " << word.substr(0, n);
                reached = reached || !before;
            }
        }
    }
}

TEST(IndexBuilder, KeyOrderBreaksRankTiesAndStopsAtByte255) {
    // é and è rank alike: either order by ranks is fine, bytes decide.
    EXPECT_TRUE(KeyLess("CAF\xE8", "CAF\xE9"));
    // The ranks are equal up to the fourth letter, so the shorter key comes first although its
    // last byte is the greater one.
    EXPECT_TRUE(KeyLess("CAF\xE9", "CAF\xE8S"));
    // Byte 255 ends the key for the readers: "H\xFF" "BRID" sorts with "H".
    EXPECT_TRUE(KeyLess("H",
                        "H\xFF"
                        "BRID"));
    EXPECT_TRUE(
        KeyLess("H\xFF"
                "BRID",
                "H0"));
    EXPECT_TRUE(KeyLess("A", "A1"));
    EXPECT_TRUE(KeyLess("AA", "A\xC4"));  // Ä sorts right after A
    EXPECT_TRUE(KeyLess("A\xC4Z", "AB"));
    EXPECT_TRUE(KeyLess("Z", "Z.B"));
    EXPECT_TRUE(KeyLess("ZZ", "Z.B"));
}

// The pages put words into these classes: title 5, h1 6, h2 and h3 7, keywords and bold 1, plain
// text 0. Lärm in the title and the text of page 1 gives 13 and 8, in the text of page 2 it gives
// 16.
TEST(IndexBuilder, ValuesCarryTheOccurrenceClasses) {
    TempWork work;
    Build(work,
          {{"a.htm",
            "<html><head><title>L&auml;rm</title><meta name=keywords content=\"Pegel\"></head>"
            "<body><h1>Schutz</h1><h2>Helm</h2><h3>Brille</h3><p>L&auml;rm <b>Helm</b> der "
            "Pegel</p></body>"},
           {"b.htm", "<title>Der Titel</title><p>der L&auml;rm ist laut</p>"}},
          {"der", "IST"});
    const auto phon0 = KeyIndex(work.Read("daten/index/phon0.dat"));
    const std::map<std::string, std::set<uint32_t>> expected = {
        {"LARM", {8 + 5, 8 + 0, 16 + 0}},
        {"PEGEL", {8 + 1, 8 + 0}},
        {"SCHUTZ", {8 + 6}},
        {"HELM", {8 + 7, 8 + 1}},
        {"BRILLE", {8 + 7}},
        {"DER", {16 + 5}},  // a stop word only where it stands in the title
        {"TITEL", {16 + 5}},
        {"LAUT", {16}},
    };
    // The whole map is compared, so a key for "ist" would fail the test; stop words match whatever
    // their case, as "IST" was given for it.
    EXPECT_EQ(phon0, expected);
}

// A code becomes one key even with a blank inside it, as "BGV A 1" gives BGV_A1, and a section
// sign with its number becomes PG5.
TEST(IndexBuilder, CodesAreJoinedAndSuffixesIndexed) {
    TempWork work;
    Build(work, {{"a.htm",
                  "<p>Nach BGV A 1, VBG 100, bgi 504 und &sect; 5 ArbSchG: L&auml;rmschutz.</p>"}});
    const auto phon0 = KeyIndex(work.Read("daten/index/phon0.dat"));
    for (const char* key : {"BGV_A1", "VBG_100", "BGI_504", "PG5", "ARBSCHG", "LARMSCHUTZ"})
        EXPECT_EQ(phon0.count(key), 1u) << key;
    const auto fts = KeyIndex(work.Read("daten/index/fts.dat"));
    std::set<std::string> ftsKeys;
    for (const auto& [key, values] : fts) ftsKeys.insert(key);
    // Every proper suffix of at least three bytes of LARMSCHUTZ, and no other.
    for (const char* suffix :
         {"ARMSCHUTZ", "RMSCHUTZ", "MSCHUTZ", "SCHUTZ", "CHUTZ", "HUTZ", "UTZ"})
        EXPECT_EQ(ftsKeys.count(suffix), 1u) << suffix;
    EXPECT_EQ(ftsKeys.count("TZ"), 0u);
    EXPECT_EQ(ftsKeys.count("LARMSCHUTZ"), 0u);
    // A suffix may reach across the joint, since the code is indexed as one word.
    EXPECT_EQ(ftsKeys.count("GV_A1"), 1u);
}

// Words with long common endings, enough to fill one bucket past its short
// sort, some differing only after eight letters or only in bytes of equal rank
// (\xE9, \xE8), short ones too: each suffix stands on one line of its own, with the documents
// of every word that ends with it.
TEST(IndexBuilder, EqualSuffixesShareOneLineAndOthersKeepTheirOwn) {
    const std::vector<std::string> tails = {"", "k", "kl", "m", "\xE9", "\xE8", "\xE9n"};
    std::vector<std::string> words;
    for (char c = 'a'; c <= 'w'; ++c) {
        for (const std::string& tail : tails)
            words.push_back(std::string("w") + c + "abcdefghij" + tail);
        // Short endings, rank-equal too: known equal by their ranks alone or not.
        for (const char* end : {"ab\xE9", "ab\xE8", "abk"})
            words.push_back(std::string("y") + c + end);
    }
    Pages pages(3);
    std::map<std::string, std::set<uint32_t>> expected;
    for (size_t i = 0; i < words.size(); ++i) {
        // Words go to the three pages in turn. Each letter adds 10 words, so those with the same
        // ending are 10 apart: words 0, 10 and 20 go to documents 1, 2 and 3, and the suffix they
        // share gets all three.
        const uint32_t document = static_cast<uint32_t>(i % 3 + 1);
        pages[document - 1].second += " " + words[i];
        const std::string key = SearchKeyOf(words[i]);
        // The bounds leave out the key itself and any rest shorter than three bytes: a key of 5
        // bytes gives the suffixes from 1 and from 2.
        for (size_t begin = 1; begin + 3 <= key.size(); ++begin)
            expected[key.substr(begin)].insert(document * kClassesPerDocument + kClassBody);
    }
    for (size_t p = 0; p < pages.size(); ++p)
        pages[p] = {"s" + std::to_string(p) + ".htm", "<p>" + pages[p].second + "</p>"};
    TempWork work;
    Build(work, pages);
    const std::string fts = work.Read("daten/index/fts.dat");
    const auto index = KeyIndex(fts);
    std::map<std::string, int> lines;
    bool crlf;
    // Lines are counted apart from index, since KeyIndex merges lines of the same key and would
    // hide a suffix written twice.
    for (const auto& line : CrlfLines(fts, crlf)) ++lines[line.text.substr(0, line.text.find('='))];
    for (const auto& [suffix, documents] : expected) {
        EXPECT_EQ(lines[suffix], 1) << suffix;
        const auto found = index.find(suffix);
        ASSERT_NE(found, index.end()) << suffix;
        EXPECT_EQ(found->second, documents) << suffix;
    }
    EXPECT_NE(expected.at("ABCDEFGHIJ\xE9").size(), 1u);  // shared by words on every page
    ExpectReadableKeyFile(fts, work.Read("programm/index/fts.idx"));
}

// The spelling is chosen by occurrences, while the number counts documents: Lärm is written 3
// times against 2 for LÄRM, and the 5 occurrences lie in 3 documents.
TEST(IndexBuilder, WordsAreListedAsMostOftenWrittenWithTheirDocumentCount) {
    TempWork work;
    Build(work, {{"a.htm", "<p>L&auml;rm L&auml;rm LÄRM Strasse</p>"},
                 {"b.htm", "<p>LÄRM Stra&szlig;e Stra&szlig;e</p>"},
                 {"c.htm", "<p>L&auml;rm</p>"}});
    bool crlf;
    std::vector<std::string> lines;
    for (const auto& l : CrlfLines(work.Read("daten/index/words.dat"), crlf))
        lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"L\xE4rm=3",
                                               "Stra\xDF"
                                               "e=2"}));
}

// Each page gives the word in five classes, so 20000 pages make 100000 values, the highest being
// 20000 * 8 + 7 = 160007.
TEST(IndexBuilder, LongKeyLinesContinueWithTheSameKey) {
    TempWork work;
    IndexBuilder builder;
    const PageText page =
        ExtractPageText("<title>Wort</title><h1>Wort</h1><h2>Wort</h2><b>Wort</b> Wort");
    constexpr size_t kPages = 20000;  // 5 values each: several lines of at most 179999 bytes
    for (size_t i = 0; i < kPages; ++i) builder.AddPage("p.htm", page, "");
    fs::create_directories(work.ProgramDir() + "index");
    fs::create_directories(work.Daten("index"));
    std::string error;
    ASSERT_TRUE(builder.Write(IndexPaths::ForProgramDir(work.ProgramDir()), error)) << error;
    bool crlf;
    const auto lines = CrlfLines(work.Read("daten/index/phon0.dat"), crlf);
    EXPECT_TRUE(crlf);
    ASSERT_GT(lines.size(), 1u);
    std::set<uint32_t> values;
    for (const auto& line : lines) {
        EXPECT_EQ(line.text.substr(0, 5), "WORT=");
        EXPECT_LT(line.text.size() + 2, 180000u);
        size_t pos = 5;
        while (pos <= line.text.size()) values.insert(ReadHexValue(line.text, pos)), ++pos;
    }
    // A value lost where one line ends and the next begins would lower this number.
    EXPECT_EQ(values.size(), kPages * 5);
    EXPECT_GT(lines[0].text.size() + 2, 179000u);  // full before it continues
}

TEST(IndexBuilder, DocumentFileHoldsPathAndTitleLines) {
    TempWork work;
    Build(work, {{"kap1\\a.htm", "<title>L&auml;rm, Grenzwerte</title>"},
                 {"kap1\\b.htm",
                  "<h1>Nur eine \xDC"
                  "berschrift</h1>"},
                 {"kap2\\c.htm", ""},
                 {"kap2\\d.htm", "<title>" + std::string(300, 'x') + "\x01</title>"}});
    const std::string dat = work.Read("programm/index/dateien.dat");
    const auto offsets = test::Directory(work.Read("programm/index/dateien.idx"));
    ASSERT_EQ(offsets.size(), 4u);
    // A record is two lines. The inner find gets the end of the path line, the outer one starts
    // behind its CR LF and gets the end of the title line, whose own CR LF is not returned.
    auto record = [&](size_t k) {
        const size_t at = static_cast<size_t>(offsets[k]);
        const size_t end = dat.find("\r\n", dat.find("\r\n", at) + 2);
        return dat.substr(at, end - at);
    };
    EXPECT_EQ(record(0), "kap1\\a.htm\r\nL\xE4rm, Grenzwerte");
    EXPECT_EQ(record(1),
              "kap1\\b.htm\r\nNur eine \xDC"
              "berschrift");
    EXPECT_EQ(record(2), "kap2\\c.htm\r\nDatei");
    // A longer title is cut to the limit, which also drops the control character at its end.
    EXPECT_EQ(record(3), "kap2\\d.htm\r\n" + std::string(kMaxTitleLineBytes, 'x'));
    bool crlf;
    CrlfLines(dat, crlf);
    EXPECT_TRUE(crlf);
}

// Output that depended on hash order, addresses or thread timing could differ between the two
// builds.
TEST(IndexBuilder, SameInputGivesTheSameBytes) {
    TempWork one, two;
    Build(one, HardFixture());
    Build(two, HardFixture());
    for (const char* f :
         {"daten/index/phon0.dat", "daten/index/fts.dat", "daten/index/words.dat",
          "programm/index/phon0.idx", "programm/index/fts.idx", "programm/index/words.idx",
          "programm/index/dateien.idx", "programm/index/dateien.dat"})
        EXPECT_EQ(one.Read(f), two.Read(f)) << f;
}

TEST(IndexBuilder, BadPagesAreIndexedWithoutHarm) {
    TempWork work;
    std::mt19937 random(7);
    std::string junk(8000, '\0');
    for (char& c : junk) c = static_cast<char>(random());
    std::string huge = "<title>Gro\xDF</title>";
    for (int i = 0; i < 200000; ++i) huge += "<p>Wort" + std::to_string(i % 40) + " L\xE4rm</p>";
    huge += std::string(3000000, 'a');  // one run far beyond any word
    Build(work, {{"junk.htm", junk},
                 {"empty.htm", ""},
                 {"huge.htm", huge},
                 {"utf8.htm",
                  "<meta charset=utf-8><title>\xD0\x9C\xD0\xB8\xD1\x80 \xE2\x82\xAC</title>"
                  "<p>\xE6\x97\xA5\xE6\x9C\xAC \xC5\x81\xC3\xB3"
                  "d\xC5\xBA</p>"}});
    const auto phon0 = KeyIndex(work.Read("daten/index/phon0.dat"));
    // Lärm stands 200000 times in page 3 but each time in the same class, so it has the one value
    // 24.
    EXPECT_EQ(phon0.at("LARM"), (std::set<uint32_t>{3 * 8}));
    EXPECT_EQ(phon0.at("L\xF3"
                       "DZ"),
              (std::set<uint32_t>{4 * 8}));  // Łódź
    ExpectReadableKeyFile(work.Read("daten/index/phon0.dat"),
                          work.Read("programm/index/phon0.idx"));
    const std::string dat = work.Read("programm/index/dateien.dat");
    // The title holds three Cyrillic letters, which are dropped, and the euro sign, which becomes
    // byte 0x80 as in Windows-1252.
    EXPECT_NE(dat.find("utf8.htm\r\n\x80\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tarvik::index

namespace tarvik::index {
namespace {

// Pages and queries are joined by two separate functions. If they disagreed on a text, the page's
// key would be one that no query asks for.
TEST(IndexBuilder, CodesInPagesAreJoinedExactlyAsInQueries) {
    // Random texts over the bytes the joining rules look at.
    const std::string alphabet = std::string("\xA7 BbGgVvIiRrAd1x", 16);
    std::mt19937 random(11);
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        // Lengths run from 0 to 23, so the empty text can come up too.
        const size_t length = random() % 24;
        for (size_t k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        std::string expected = text;
        NormalizeRegulationCodes(expected);
        EXPECT_EQ(JoinRegulationCodes(text), expected) << text;
    }
}

}  // namespace
}  // namespace tarvik::index
