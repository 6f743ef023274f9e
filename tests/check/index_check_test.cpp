// The index integrity check on an index the builder wrote, whole and then
// damaged in one place at a time.
#include "index_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "fakes/temp_dir.h"
#include "run_indexer.h"
#include "search/index_format.h"

namespace tarvik::index {
namespace {

using ::tarvik::testing::TempDir;

std::string Page(const std::string& title, const std::string& body) {
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// Three pages in name order, which the tests below rely on for the document count and for the
// document numbers in the messages. An assertion that fails here ends this function and not the
// calling test.
void BuildWork(const TempDir& work) {
    work.Write("programm/tarvik.ini", "");
    work.Write("daten/a.htm", Page("Lärm, Grenzwerte", "<p>Lärm Schall Pegel Gehör</p>"));
    work.Write("daten/b.htm", Page("Schutz", "<p>Gehörschutz Lärm Auswahl</p>"));
    work.Write("daten/c.htm", Page("Zeit", "<p>Arbeitszeit Pause</p>"));
    IndexOptions options;
    options.programDir = work.Path() + "programm";
    options.quiet = true;
    ASSERT_EQ(RunIndexer(options), 0);
}

// Changes one file of the work in place.
void Change(const TempDir& work, const std::string& file,
            const std::function<void(std::string&)>& edit) {
    std::string bytes = TempDir::Read(work.Path() + file);
    edit(bytes);
    work.Write(file, bytes);
}

// Puts the problems into one text, printed when an expectation fails.
std::string Lines(const IndexCheck& check) {
    std::string out;
    for (const IndexProblem& p : check.problems)
        out += p.file + ":" + std::to_string(p.line) + ": " + p.message + "\n";
    return out;
}

TEST(IndexCheck, AnIndexAsBuiltIsWhole) {
    TempDir work;
    BuildWork(work);
    const IndexCheck check = CheckIndexFiles(work.Path() + "programm");
    EXPECT_TRUE(check.problems.empty()) << Lines(check);
    EXPECT_EQ(check.documents, 3u);
    // The path lines follow document order, so a.htm is document 1.
    EXPECT_EQ(check.pathLines, (std::vector<std::string>{"a.htm", "b.htm", "c.htm"}));
}

TEST(IndexCheck, EachDamageIsNamedWithItsFileAndLine) {
    struct Case {
        const char* name;
        std::string file;  // to damage, below the content root
        std::function<void(std::string&)> edit;
        std::string reported;  // the file as named
        size_t line;
        std::string text;
    };
    const auto swapFirstLines = [](std::string& b) {
        const size_t first = b.find('\n') + 1, second = b.find('\n', first) + 1;
        b = b.substr(first, second - first) + b.substr(0, first) + b.substr(second);
    };
    // FF8 hex is 4088, an eighth of which is 511, the document number in the message, far beyond
    // the three that exist. Byte 4 starts the second four-byte entry of dateien.idx, hence
    // "Dokument 2". Cutting two bytes off words.dat removes the last CR LF.
    const Case cases[] = {
        {"key lines out of order", "daten/index/phon0.dat", swapFirstLines, kPhon0Dat, 2,
         "nicht nach der Sortierfolge geordnet"},
        {"word lines out of order", "daten/index/words.dat", swapFirstLines, kWordsDat, 2,
         "nicht nach der Sortierfolge geordnet"},
        {"document beyond the directory", "daten/index/fts.dat",
         [](std::string& b) { b.insert(b.find('=') + 1, "FF8,"); }, kFtsDat, 1,
         "Dokumentnummer 511 liegt außerhalb"},
        {"value that is no hex number", "daten/index/phon0.dat",
         [](std::string& b) { b.insert(b.find('\r'), ",x"); }, kPhon0Dat, 1,
         "keine durch Kommas getrennten Hexadezimalzahlen"},
        {"bucket pointing past its first line", "programm/index/phon0.idx",
         [](std::string& b) {
             for (size_t k = 0; k < b.size(); k += 4) {
                 // Entries of four FF bytes are passed over, so that the change lands on one that
                 // points to a line.
                 if (b.compare(k, 4, "\xFF\xFF\xFF\xFF") == 0) continue;
                 b[k] = static_cast<char>(b[k] + 1);
                 // Stops after the first change, so that a single bucket is wrong.
                 break;
             }
         },
         kPhon0Idx, 0, "seine erste Zeile beginnt bei"},
        {"directory cut short", "programm/index/fts.idx", [](std::string& b) { b.resize(4092); },
         kFtsIdx, 0, "4092 Bytes groß statt 4096"},
        {"record offset inside a line", "programm/index/dateien.idx",
         [](std::string& b) { b[4] = static_cast<char>(b[4] + 1); }, kDocumentIdx, 0,
         "Dokument 2 zeigt auf"},
        {"title line too long", "programm/index/dateien.dat",
         [](std::string& b) {
             // The title of document 1 is the second line, after its path line. Lengthening it
             // also shifts the later records, but the title is the problem looked for.
             const size_t title = b.find('\n') + 1;
             b.insert(title, std::string(140, 'x'));
         },
         kDocumentDat, 2, "Dokument 1: Titelzeile"},
        {"last line without its line end", "daten/index/words.dat",
         [](std::string& b) { b.resize(b.size() - 2); }, kWordsDat, 0, ""},
        {"file missing", "daten/index/phon0.dat", [](std::string& b) { b.clear(); }, kPhon0Dat, 0,
         ""},
    };
    for (const Case& c : cases) {
        // A fresh work for each case, so that one damage cannot hide or cause another.
        TempDir work;
        BuildWork(work);
        Change(work, c.file, c.edit);
        // Has to come after Change, which writes the file back and would create it again.
        if (std::string(c.name) == "file missing") std::remove((work.Path() + c.file).c_str());
        // Given with a closing slash here and without one in the other tests; both forms have to
        // work.
        const IndexCheck check = CheckIndexFiles(work.Path() + "programm/");
        // One match is enough, since a single damage can lead to several problems.
        const bool found =
            std::any_of(check.problems.begin(), check.problems.end(), [&](const IndexProblem& p) {
                return p.file == c.reported && (c.line == 0 || p.line == c.line) &&
                       p.message.find(c.text) != std::string::npos;
            });
        EXPECT_TRUE(found) << c.name << "\n" << Lines(check);
    }
}

TEST(IndexCheck, ProblemsBeyondTheFirstTenAreCounted) {
    TempDir work;
    BuildWork(work);
    // With zeros throughout, the buckets point to the start of the data file, which is wrong for
    // far more of them than are listed singly.
    Change(work, "programm/index/words.idx",
           [](std::string& b) { std::fill(b.begin(), b.end(), '\0'); });
    const IndexCheck check = CheckIndexFiles(work.Path() + "programm");
    // The extra entry is the closing one that sums up the rest. The assertion also makes sure that
    // back() below has an element.
    ASSERT_EQ(check.problems.size(), kProblemsPerFile + 1) << Lines(check);
    EXPECT_EQ(check.problems.back().file, kWordsIdx);
    EXPECT_NE(check.problems.back().message.find("weitere Fehler"), std::string::npos);
}

}  // namespace
}  // namespace tarvik::index
