// tarvik-check as a publisher runs it: a work with one fault of each kind,
// the demo work, the JSON report and the exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "fakes/temp_dir.h"
#include "page_files.h"
#include "run_indexer.h"
#include "tarvik_version.h"

namespace tarvik::check {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// status is the tool's exit status, or -1 when the run did not end by a normal exit, for instance
// through a signal.
struct ToolRun {
    int status;
    std::string out, err;
};

// Both strings reach the shell as they are. One string can therefore hold several arguments, and
// tool may begin with another command such as "timeout 60". A path containing a space would be
// split. Input comes from /dev/null, so a tool that reads it meets the end at once instead of
// waiting.
ToolRun RunTool(const char* tool, const std::string& arguments) {
    testing::TempDir io;
    const std::string out = io.Path() + "out", err = io.Path() + "err";
    const std::string command =
        std::string(tool) + " " + arguments + " >" + out + " 2>" + err + " </dev/null";
    // system() returns a wait status, not the exit status, so it has to be taken apart with the W
    // macros below.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::TempDir::Read(out),
            testing::TempDir::Read(err)};
}

ToolRun RunCheck(const std::string& arguments) {
    return RunTool(TARVIK_CHECK_EXE, arguments);
}

// Pages that load this script have the function menu_cmd. The page b.htm of the faulty work leaves
// the script out and is reported for it.
constexpr const char* kScript = "function menu_cmd(n) { tvkBefehl(n); }\n";
std::string Page(const std::string& title, const std::string& body) {
    return "<html><head><title>" + title +
           "</title>\n<script src=\"../skript/werk.js\"></script>\n</head><body>\n" + body +
           "</body></html>\n";
}

// Runs the indexer inside the test process on the files as they are at this moment. A page written
// later is not in the index and is reported as such.
void BuildIndex(const testing::TempDir& work) {
    index::IndexOptions options;
    options.programDir = work.Path() + "programm";
    options.quiet = true;
    ::testing::internal::CaptureStderr();  // the page whose name cannot be stored
    // ASSERT_EQ returns from this helper, not from the test that called it; the test is marked as
    // failed but goes on.
    ASSERT_EQ(index::RunIndexer(options), 0);
    ::testing::internal::GetCapturedStderr();
}

// A small sound work: the frameset, a start page and two chapter pages.
std::string StartPage(const std::string& body) {
    return "<html><head><title>Start</title><script src=\"skript/werk.js\"></script></head>"
           "<body>" +
           body + "</body></html>\n";
}

// Passes the check even with --anchors --strict: the link to #oben has its anchor in a.htm, and
// #_suchen is a known command. The index is built last so that it covers the pages written here
// and those a test wrote before the call.
void WriteSoundWork(const testing::TempDir& work) {
    work.Write("programm/tarvik.ini", "[Optionen]\r\nframes=1\r\n");
    work.Write("daten/index_tvk.html",
               "<html><head><title>Werk</title></head>\n<frameset cols=\"*\">\n"
               "<frame name=\"content\" src=\"start.htm\">\n</frameset></html>\n");
    work.Write("daten/skript/werk.js", kScript);
    work.Write("daten/start.htm", StartPage("<a href=\"kap/a.htm#oben\">A</a>"));
    work.Write("daten/kap/a.htm", Page("A", "<h1 id=\"oben\">A</h1><a href=\"#_suchen\">S</a>\n"));
    BuildIndex(work);
}

// One finding the report must contain. The text is searched for inside the message, so the rest of
// the message can change without touching the table.
struct Expected {
    const char* check;
    const char* severity;
    const char* file;
    // Counted from 1; 0 stands for a finding about the file as a whole.
    size_t line;
    const char* text;  // part of the message
};

// One fault of each kind, and where the checker must point.
const Expected kFaults[] = {
    {"Start und Rahmen", "error", "daten/index_tvk.html", 3, "die Datei heißt „daten/start.htm“"},
    {"Links", "error", "daten/kap/a.htm", 4, "die Datei heißt „daten/kap/b.htm“"},
    {"Links", "error", "daten/kap/a.htm", 5, "„daten/kap/weg.htm“ fehlt"},
    {"Links", "error", "daten/kap/a.htm", 6, "führt aus dem Werk hinaus"},
    {"Links", "warning", "daten/kap/a.htm", 7, "Anker „#abschnitt“ fehlt"},
    {"Seitenvertrag", "error", "daten/kap/a.htm", 8, "unbekannter Hash-Befehl „#_sucheh“"},
    {"Seitenvertrag", "error", "daten/kap/b.htm", 0, "keine Funktion menu_cmd"},
    {"Seitenvertrag", "warning", "daten/kap/b.htm", 0, "kein Titel"},
    {"Seitenvertrag", "error", "daten/kap/b.htm", 3, "kein Formular „frm2“"},
    {"Einstellungen und Listen", "warning", "programm/tarvik.ini", 3,
     "gemeint ist wohl „speichern_beim_beenden“"},
    {"Einstellungen und Listen", "warning", "programm/tarvik.ini", 4, "show_status=2"},
    {"Einstellungen und Listen", "error", "programm/tarvik.ini", 8, "trifft keine Seite"},
    {"Einstellungen und Listen", "error", "programm/menu.txt", 3, "den Befehl 57600"},
    {"Einstellungen und Listen", "error", "daten/kap/ord.js", 3, "„fehlt.htm“ gibt es nicht"},
    {"Einstellungen und Listen", "error", "daten/kap/ord.js", 4, "steht schon in Zeile 2"},
    {"Zeichensätze und Namen", "error", "programm/synonym.dat", 0, "ist UTF-8"},
    {"Zeichensätze und Namen", "error", "daten/kap/\xCF\x89.htm", 0, "kann nicht in den Index"},
    {"Zeichensätze und Namen", "warning", "daten/kap/c.htm", 0, "Titel hat 150 Zeichen"},
    {"Index", "error", "programm/index/words.idx", 0, "Fach 33 zeigt auf"},
    {"Index", "error", "daten/kap/neu.htm", 0, "ist nicht im Index"},
};

// The line numbers in kFaults follow from the texts below, so a line added or taken out here moves
// the expected numbers. No row may cause a second finding, because the test also compares the
// total count.
void WriteFaultyWork(const testing::TempDir& work) {
    work.Write("programm/tarvik.ini",
               "[Optionen]\r\nMenu=menu.txt\r\nspeichern_beim_beendn=1\r\nshow_status=2\r\n"
               "[Suchbereiche]\r\n0=Alles\r\n1=Kapitel 9\r\nverz1=kapitel9;\r\n");
    work.Write("programm/menu.txt",
               "POPUP &Datei\r\nMENUITEM &Suchen,10100\r\nMENUITEM &Neu,57600\r\n}\r\n");
    work.Write("programm/synonym.dat", "L\xC3\xA4rm,Krach\r\n");
    // Start.htm differs from the file start.htm by its capital letter alone. The checker must
    // report that and name the real spelling.
    work.Write("daten/index_tvk.html",
               "<html><head><title>Werk</title></head>\n<frameset cols=\"*\">\n"
               "<frame name=\"content\" src=\"Start.htm\">\n</frameset></html>\n");
    work.Write("daten/skript/werk.js", kScript);
    work.Write("daten/start.htm", StartPage("<a href=\"kap/a.htm\">A</a>"));
    work.Write("daten/kap/ord.js", "var ord = [\n\"a.htm\",\n\"fehlt.htm\",\n\"A.htm\"\n];\n");
    work.Write("daten/kap/a.htm", Page("A",
                                       "<a href=\"B.htm\">B</a>\n"
                                       "<a href=\"weg.htm\">weg</a>\n"
                                       "<a href=\"../../../etc/passwd\">x</a>\n"
                                       "<a href=\"b.htm#abschnitt\">y</a>\n"
                                       "<a href=\"#_sucheh\">z</a>\n"
                                       "<a href=\"c.htm#_Toc12\">Word-Anker, kein Befehl</a>\n"));
    work.Write("daten/kap/b.htm",
               "<html><head></head><body>\n<p>Text</p>\n<a href=\"#_save_var\">Speichern</a>\n"
               "</body></html>\n");
    work.Write("daten/kap/c.htm",
               Page(std::string(150, 'x'), "<a name=\"_Toc12\"></a><a href=\"a.htm\">A</a>\n"));
    // The name is a Greek omega, a letter that Windows-1252 does not have.
    work.Write("daten/kap/\xCF\x89.htm", Page("Omega", "\n"));
    BuildIndex(work);
    // After the build: a new page, and a bucket of the word directory pointing elsewhere.
    work.Write("daten/kap/neu.htm", Page("Neu", "\n"));
    const std::string wordsIdx = work.Path() + "programm/index/words.idx";
    std::string bytes = testing::TempDir::Read(wordsIdx);
    // 4096 bytes are 1024 buckets of 4 bytes. The check also makes sure that the write to bucket
    // 33 stays inside the string.
    ASSERT_EQ(bytes.size(), 4096u);
    // Bucket 33 starts at byte 33 * 4 = 132. Its four bytes become 7, 0, 0, 0, which is the number
    // 7 with the low byte first.
    bytes[33 * 4] = 7, bytes[33 * 4 + 1] = bytes[33 * 4 + 2] = bytes[33 * 4 + 3] = 0;
    work.Write("programm/index/words.idx", bytes);
}

TEST(CheckTool, EachFaultIsFoundInItsFileAndLine) {
    testing::TempDir work;
    WriteFaultyWork(work);
    // --anchors is needed for the row about #abschnitt; without it the warning does not appear.
    const ToolRun run = RunCheck("--json --anchors " + work.Path() + "programm");
    EXPECT_EQ(run.status, 1) << run.err;
    const json report = json::parse(run.out);
    const json& findings = report.at("findings");
    for (const Expected& e : kFaults) {
        // Matches by content and not by position, so the order of the findings is free. Rows must
        // differ enough that no two of them match the same finding, or the count below would prove
        // less.
        const bool found = std::any_of(findings.begin(), findings.end(), [&](const json& f) {
            return f.at("check") == e.check && f.at("severity") == e.severity &&
                   f.at("file") == e.file && f.at("line") == e.line &&
                   f.at("message").get<std::string>().find(e.text) != std::string::npos;
        });
        EXPECT_TRUE(found) << e.file << ":" << e.line << " " << e.text << "\n" << run.out;
    }
    // Nothing beyond them: every finding is one of the faults.
    EXPECT_EQ(findings.size(), std::size(kFaults)) << run.out;
    size_t errors = 0;
    // The comparison goes through std::string because == on two char pointers compares addresses.
    // Each true adds 1: of the 20 rows 15 are errors, which leaves 5 warnings.
    for (const Expected& e : kFaults) errors += std::string(e.severity) == "error";
    EXPECT_EQ(report.at("errors"), errors);
    EXPECT_EQ(report.at("warnings"), std::size(kFaults) - errors);
    EXPECT_EQ(report.at("exit_status"), 1);
    ASSERT_EQ(report.at("checks").size(), 6u);
    EXPECT_EQ(report.at("checks")[1].at("name"), "Links");
    EXPECT_EQ(report.at("checks")[1].at("errors"), 3);
    EXPECT_EQ(report.at("checks")[1].at("warnings"), 1);
}

TEST(CheckTool, TextReportHasASummaryLinePerCheckWithItsFindingsBelow) {
    testing::TempDir work;
    WriteFaultyWork(work);
    const ToolRun run = RunCheck(work.Path() + "programm");
    EXPECT_EQ(run.status, 1);
    // One search string holds the summary line and the first finding, so the two must follow each
    // other directly. The count is 0 warnings here, against 1 in the JSON test, because --anchors
    // is not given.
    EXPECT_NE(run.out.find("Links: 3 Fehler, 0 Warnungen\n"
                           "  daten/kap/a.htm:4: Fehler: Link „B.htm“ trifft nur ohne Beachtung "
                           "der Groß- und Kleinschreibung: die Datei heißt „daten/kap/b.htm“\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Index: 2 Fehler, 0 Warnungen\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Anker"), std::string::npos);  // fragments only with --anchors
}

TEST(CheckTool, DemoWorkPassesClean) {
    // With --strict a single warning would already change the exit status.
    const ToolRun run = RunCheck("--json --anchors --strict " TARVIK_DEMO_PROGRAM);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const json report = json::parse(run.out);
    EXPECT_EQ(report.at("errors"), 0) << run.out;
    EXPECT_EQ(report.at("warnings"), 0) << run.out;
    // Guards against a run that finds no faults because it read hardly any pages.
    EXPECT_GT(report.at("pages"), 40);
}

// The program folder lies beside daten, inside the work: a link from a page
// at the top of daten into it is found or missing there, never leaving it.
TEST(CheckTool, LinksFromDatenIntoTheProgramFolderStayInTheWork) {
    testing::TempDir work;
    work.Write("daten/verweise.htm", StartPage("<a href=\"../programm/tarvik.ini\">E</a>\n"
                                               "<a href=\"../programm/fehlt.txt\">F</a>"));
    WriteSoundWork(work);
    const ToolRun run = RunCheck("--json " + work.Path() + "programm");
    EXPECT_EQ(run.status, 1) << run.err;
    // Makes a copy, because at() returns a reference into the parsed report, and that report is
    // gone at the end of the statement.
    const json findings = json::parse(run.out).at("findings");
    ASSERT_EQ(findings.size(), 1u) << run.out;
    EXPECT_EQ(findings[0].at("file"), "daten/verweise.htm");
    EXPECT_EQ(findings[0].at("line"), 2);
    EXPECT_NE(findings[0].at("message").get<std::string>().find("„programm/fehlt.txt“ fehlt"),
              std::string::npos)
        << run.out;
}

TEST(CheckTool, DeepRebuildFindsAChangeThatTheDatesHide) {
    testing::TempDir work;
    WriteSoundWork(work);
    const std::string page = work.Path() + "daten/kap/a.htm";
    // Has to be read before the page is overwritten, since writing sets a new time.
    const auto written = fs::last_write_time(page);
    work.Write("daten/kap/a.htm",
               Page("A", "<h1 id=\"oben\">Anders</h1><a href=\"#_suchen\">S</a>\n"));
    // With the old time back, the page looks unchanged to a check that goes by dates. The plain
    // run below therefore still returns 0 although the heading is now "Anders".
    fs::last_write_time(page, written);
    EXPECT_EQ(RunCheck(work.Path() + "programm").status, 0);
    // --deep builds the index anew and compares the bytes, so the changed word shows up as a
    // difference in phon0.dat.
    const ToolRun deep = RunCheck("--deep --json " + work.Path() + "programm");
    EXPECT_EQ(deep.status, 1);
    const json findings = json::parse(deep.out).at("findings");
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [](const json& f) {
        return f.at("check") == "Index" && f.at("file") == "daten/index/phon0.dat" &&
               f.at("message").get<std::string>().find("weicht ab Byte") != std::string::npos;
    })) << deep.out;
    // The work itself is untouched by the rebuild.
    EXPECT_FALSE(fs::exists(work.Path() + "daten/index/phon0.dat.tmp"));
    // The plain check passes again, so the deep run has not put its own index in place of the old
    // one or left the work in a state that is reported.
    EXPECT_EQ(RunCheck(work.Path() + "programm").status, 0);
}

// A FIFO and a page too large to read are named and left alone, whatever
// reads them (tarvik-check and tarvik-index); lines a UTF-8 editor added to
// Windows-1252 lists are pointed at.
TEST(CheckTool, StrangeFilesAreNamedNotReadAndUtf8LinesInListsArePointedAt) {
    testing::TempDir work;
    WriteSoundWork(work);
    // Opening a FIFO for reading normally blocks until something opens it for writing. A tool that
    // opened this page like a regular one would hang.
    ASSERT_EQ(mkfifo((work.Path() + "daten/kap/rohr.htm").c_str(), 0644), 0);
    const std::string large = work.Path() + "daten/kap/gross.htm";
    work.Write("daten/kap/gross.htm", "");
    // Makes the empty file one byte longer than the limit. truncate fills the gap with zeros,
    // which on common file systems takes up no space on disk.
    ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(index::kMaxPageBytes) + 1), 0);
    // The byte E4 in the first line is "ä" in Windows-1252 and is not valid UTF-8 before "h", so
    // the file as a whole cannot be UTF-8. The second line has the two bytes C3 A4 for the same
    // letter and is the one to be reported.
    work.Write("programm/synonym.dat", "Gef\xE4hrdung,Risiko\r\nL\xC3\xA4rm,Krach\r\n");
    // ord.js in Windows-1252 with one name added in UTF-8 (both pages have UTF-8 names).
    work.Write("daten/kap/ord.js",
               "var ord = [\n\"a.htm\",\n\"\xE4rger.htm\",\n\"\xC3\xBC"
               "bung.htm\"\n];\n");
    work.Write("daten/kap/\xC3\xA4rger.htm", Page("\xC3\x84rger", "\n"));
    // The literals are split before "bung" because b is a hexadecimal digit: written together, the
    // compiler would take it as part of the escape \xBC.
    work.Write(
        "daten/kap/\xC3\xBC"
        "bung.htm",
        Page("\xC3\x9C"
             "bung",
             "\n"));
    const std::string program = work.Path() + "programm";
    // "timeout" ends a run that would wait for a writer of the FIFO.
    const ToolRun index = RunTool("timeout 60 " TARVIK_INDEX_EXE, "-q " + program);
    // Pages left out are warnings and do not make the indexer fail. This run also takes in the two
    // pages just added, which would otherwise be reported as missing from the index.
    EXPECT_EQ(index.status, 0) << index.err;
    // One line each, in the order the folder lists them.
    const std::string tooLarge =
        "tarvik-index: warning: left out " + large + ": larger than 64 MiB\n";
    const std::string fifo = "tarvik-index: warning: left out " + work.Path() +
                             "daten/kap/rohr.htm: not a regular file\n";
    // The order in which a folder lists its entries is not fixed, so both orders are accepted.
    EXPECT_TRUE(index.err == tooLarge + fifo || index.err == fifo + tooLarge) << index.err;
    const ToolRun run = RunTool("timeout 60 " TARVIK_CHECK_EXE, "--json " + program);
    ASSERT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "");
    const json findings = json::parse(run.out).at("findings");
    std::vector<std::string> seen;
    for (const json& f : findings)
        seen.push_back(f.at("file").get<std::string>() + ":" +
                       std::to_string(f.at("line").get<int>()) + " " +
                       f.at("message").get<std::string>());
    // Sorting makes the result independent of the report's order. The expected list must be in
    // byte order too: for ord.js:4 the message starting with "in" comes before the one starting
    // with the quotation mark, whose first byte is E2.
    std::sort(seen.begin(), seen.end());
    const std::vector<std::string> expected = {
        "daten/kap/gross.htm:0 kann nicht in den Index: größer als 64 MiB: wird nicht gelesen",
        "daten/kap/ord.js:4 in UTF-8 geschrieben, die Datei sonst in Windows-1252: gelesen wird "
        "„\"Ã¼bung.htm\"“",
        "daten/kap/ord.js:4 „Ã¼bung.htm“ gibt es nicht in „daten/kap“",
        "daten/kap/rohr.htm:0 kann nicht in den Index: keine gewöhnliche Datei (etwa eine FIFO "
        "oder ein Gerät): wird nicht gelesen",
        "programm/synonym.dat:2 in UTF-8 geschrieben, die Datei sonst in Windows-1252: gelesen "
        "wird „LÃ¤rm,Krach“; die Wörter dieser Zeile finden nichts",
    };
    // Compares the complete lists, so a further finding fails the test too. The entry ärger.htm
    // gives none: its Windows-1252 spelling is matched with the UTF-8 file name. The entry
    // übung.htm gives two, one for its encoding and one because the name as read matches no file.
    EXPECT_EQ(seen, expected) << run.out;
}

TEST(CheckTool, ExitStatus) {
    // One work serves the whole test and gets worse step by step, so the order of the blocks
    // matters: the misspelt key is still there when the missing picture is added.
    testing::TempDir sound;
    WriteSoundWork(sound);
    const std::string program = sound.Path() + "programm";
    EXPECT_EQ(RunCheck(program).status, 0);
    EXPECT_EQ(RunCheck("--anchors --strict " + program).status, 0);

    // Warnings alone pass unless --strict.
    sound.Write("programm/tarvik.ini", "[Optionen]\r\nframes=1\r\nfarmes=1\r\n");
    EXPECT_EQ(RunCheck(program).status, 0);
    EXPECT_EQ(RunCheck("--strict " + program).status, 1);

    // An error fails.
    sound.Write("daten/start.htm", StartPage("<img src=\"bild.png\">"));
    // -q does not change the exit status.
    EXPECT_EQ(RunCheck("-q " + program).status, 1);

    // A work that cannot be checked is named, and is no finding.
    const ToolRun missing = RunCheck(sound.Path() + "fehlt");
    // Status 2 keeps a check that could not be made apart from status 1, a check that found
    // faults.
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find(sound.Path() + "fehlt"), std::string::npos) << missing.err;

    // Usage.
    for (const char* wrong : {"", "--bogus x", "a b", "--exclude"}) {
        const ToolRun run = RunCheck(wrong);
        EXPECT_EQ(run.status, 2) << wrong;
        EXPECT_NE(run.err.find("Try 'tarvik-check --help'"), std::string::npos) << wrong;
    }
    const ToolRun help = RunCheck("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tarvik-check"), std::string::npos);
    EXPECT_EQ(RunCheck("--version").out, std::string("tarvik-check ") + TARVIK_VERSION + "\n");
}

// Each finding's message that contains the text, from a JSON report.
std::vector<std::string> MessagesWith(const std::string& report, const std::string& text) {
    std::vector<std::string> found;
    const json parsed = json::parse(report);
    for (const json& f : parsed.at("findings")) {
        // File and line are put in front before the search, so the text looked for may include
        // them, as in ":0: die Kennung".
        const std::string message = f.at("file").get<std::string>() + ":" +
                                    std::to_string(f.at("line").get<size_t>()) + ": " +
                                    f.at("message").get<std::string>();
        if (message.find(text) != std::string::npos) found.push_back(message);
    }
    return found;
}

TEST(CheckTool, WarnsOfAnIdThatTwoWorksOfALibraryShare) {
    testing::TempDir a, b, c, lib;
    // Each index is built here, before the settings are replaced below; the run on work a still
    // returns 0, so new settings alone do not make the index count as out of date.
    for (const testing::TempDir* work : {&a, &b, &c}) WriteSoundWork(*work);
    a.Write("programm/tarvik.ini", "[Optionen]\r\nframes=1\r\n[Werk]\r\nKennung=gleich\r\n");
    b.Write("programm/tarvik.ini", "[Werk]\r\nKennung=gleich\r\nTitl=B\r\n");
    c.Write("programm/tarvik.ini", "[Werk]\r\nKennung=Anders Werk\r\n");
    const std::string library = lib.Write(
        "bibliothek", "tarvik-bibliothek 1\ngleich\t" + b.Path() + "programm/\tB\tde\t\n");
    ToolRun run = RunCheck("--json --library " + library + " " + a.Path() + "programm");
    EXPECT_EQ(run.status, 0) << run.err;  // a warning
    // Comparing the whole vector also proves that no second message mentions a Kennung.
    EXPECT_EQ(MessagesWith(run.out, "Kennung"),
              std::vector<std::string>{"programm/tarvik.ini:4: die Kennung „gleich“ dieses Werks "
                                       "tragen in der Bibliothek " +
                                       library + " auch das Werk in " + b.Path() +
                                       "programm/; jedes Werk braucht eine eigene Kennung "
                                       "([Werk] Kennung= in tarvik.ini)"});
    // Without the library nothing is shared; a misspelt key and a bad id are told all the same.
    run = RunCheck("--json " + b.Path() + "programm");
    EXPECT_EQ(MessagesWith(run.out, "Kennung").size(), 0u);
    EXPECT_EQ(MessagesWith(run.out, "gemeint ist wohl „Titel“").size(), 1u);
    run = RunCheck("--json " + c.Path() + "programm");
    EXPECT_EQ(MessagesWith(run.out, "Kennung=Anders Werk: erwartet werden").size(), 1u);
    // Two other works of the library: named at the library file.
    lib.Write("bibliothek", "tarvik-bibliothek 1\ngleich\t" + b.Path() + "programm/\tB\tde\t\nx\t" +
                                a.Path() + "programm/\tA\tde\t\n");
    // The library now lists a under "x", yet the clash is reported for "gleich". The Kennung
    // compared is therefore the one in each work's tarvik.ini, not the first field of the library
    // line. Work c, the one being checked, has no part in it.
    run = RunCheck("--json --library " + library + " " + c.Path() + "programm");
    EXPECT_EQ(MessagesWith(run.out, library + ":0: die Kennung „gleich“ tragen").size(), 1u)
        << run.out;
    run = RunCheck("--library " + lib.Path() + "fehlt " + c.Path() + "programm");
    EXPECT_EQ(run.status, 2);  // cannot be checked
    EXPECT_NE(run.err.find(lib.Path() + "fehlt"), std::string::npos);
}

TEST(CheckTool, IndexToolChecksTheSameWay) {
    testing::TempDir work;
    WriteSoundWork(work);
    const std::string program = work.Path() + "programm";
    const ToolRun whole = RunTool(TARVIK_INDEX_EXE, "--check " + program);
    EXPECT_EQ(whole.status, 0) << whole.out << whole.err;
    // The two documents are start.htm and kap/a.htm; the frameset page is not counted.
    EXPECT_EQ(whole.out, "tarvik-index: index whole, 2 documents\n");

    const std::string data = work.Path() + "daten/index/phon0.dat";
    std::string bytes = testing::TempDir::Read(data);
    bytes.insert(bytes.find('\r'), ",Q");
    work.Write("daten/index/phon0.dat", bytes);
    const ToolRun damaged = RunTool(TARVIK_INDEX_EXE, "--check " + program);
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.out.find(program + "/../daten/index/phon0.dat:1: Werte sind keine"),
              std::string::npos)
        << damaged.out;
    EXPECT_NE(damaged.err.find("not whole"), std::string::npos) << damaged.err;
    EXPECT_EQ(RunTool(TARVIK_INDEX_EXE, "--check").status, 2);
}

}  // namespace
}  // namespace tarvik::check
