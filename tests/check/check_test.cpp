// The pieces of the check: the markup scan, names without case, the nearest
// known key and the summary lines.
#include <gtest/gtest.h>

#include "findings.h"
#include "html_scan.h"
#include "work_check.h"

namespace tarvik::check {
namespace {

// References are expected in page order, whatever the case of tag and attribute names and whether
// a value has double quotes, single quotes or none. The links inside the comment and inside the
// script text must not appear.
TEST(HtmlScan, ReferencesWithTheirLines) {
    const PageScan scan = ScanPage(
        "<html><head><TITLE> Lärm </TITLE>\n"
        "<link rel=stylesheet HREF='a.css'><script src=\"s.js\"></script>\n"
        "<!-- <a href=\"auskommentiert.htm\"> -->\n"
        "<script>var t = '<a href=\"im_skript.htm\">';</script>\n"
        "<a\nhref = \"b.htm?x=1&amp;y=2#k\" id=\"oben\">B</a><img src=bild.png>\n"
        "<area href=\"c.htm\"><object data=\"d.swf\"></object><embed src=\"e.mp4\">\n"
        "<iframe src=\"f.htm\"></iframe><a name=\"anker\"></a><p id='absatz'>\n");
    const std::vector<std::tuple<std::string, std::string, size_t>> expected = {
        {"link", "a.css", 2},   {"script", "s.js", 2},  {"a", "b.htm?x=1&y=2#k", 6},
        {"img", "bild.png", 6}, {"area", "c.htm", 7},   {"object", "d.swf", 7},
        {"embed", "e.mp4", 7},  {"iframe", "f.htm", 8},
    };
    // Stops the test on a different count, since the loop below indexes scan.references by the
    // expected size.
    ASSERT_EQ(scan.references.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(scan.references[k].tag, std::get<0>(expected[k]));
        EXPECT_EQ(scan.references[k].value, std::get<1>(expected[k]));
        EXPECT_EQ(scan.references[k].line, std::get<2>(expected[k])) << k;
    }
    // Anchors come from the id of an element, here a and p, and from the name of an a element.
    EXPECT_EQ(scan.anchors, (std::vector<std::string>{"oben", "anker", "absatz"}));
    EXPECT_TRUE(scan.hasTitle);
    EXPECT_FALSE(scan.frameset);
}

TEST(HtmlScan, FramesFormsTitlesAndScripts) {
    const PageScan frames = ScanPage(
        "<frameset rows=\"20,*\">\n<frame name=\"kopf\" src=\"k.htm\">\n"
        "<FRAME SRC=\"start.htm\" NAME=content>\n</frameset>");
    EXPECT_TRUE(frames.frameset);
    ASSERT_EQ(frames.frames.size(), 2u);
    EXPECT_EQ(frames.frames[1].name, "content");
    EXPECT_EQ(frames.frames[1].src, "start.htm");
    EXPECT_EQ(frames.frames[1].line, 3u);

    const PageScan form = ScanPage(
        "<title>  </title><form name=\"frm1\"><input name=\"x\"></form>\n"
        "<form name=\"frm2\"><input type=hidden name=\"eingaben\"><label>Name</label>"
        "<textarea name=\"name1\">a <input name=\"nein\"></textarea><select></select></form>\n"
        "<a href=\"javascript:tvkBefehl('_load_var')\">Laden</a>"
        "<script>\nfunction  menu_cmd(n) {}\n</script>");
    // A title made of blanks alone counts as no title.
    EXPECT_FALSE(form.hasTitle);
    ASSERT_EQ(form.forms.size(), 2u);
    EXPECT_EQ(form.forms[1].name, "frm2");
    // The input written inside the textarea is its text and no element. The select has no name but
    // keeps its place as an empty string, and the label is not listed.
    EXPECT_EQ(form.forms[1].elementNames, (std::vector<std::string>{"eingaben", "name1", ""}));
    EXPECT_EQ(form.saveLoadLine, 3u);
    EXPECT_TRUE(form.definesMenuCmd);
    EXPECT_FALSE(form.definesCloseCheck);
}

TEST(HtmlScan, BrokenMarkupGivesWhatItHolds) {
    // Each page breaks off inside a construct or is malformed. The scan still has to return, with
    // one reference at most.
    for (const char* page : {"<", "<a href=", "<a href=\"x", "<!--", "<script>", "</", "<a =b>",
                             "<title>x", "<form><input"}) {
        const PageScan scan = ScanPage(page);
        EXPECT_LE(scan.references.size(), 1u) << page;
    }
    // A value without its closing quote runs to the end of the page.
    EXPECT_EQ(ScanPage("<a href=\"x").references.at(0).value, "x");
}

TEST(HtmlScan, FunctionDefinitions) {
    // A declaration or an assignment of a function defines the name; a call or a comparison with
    // == does not. The name must match as a whole word, so menu_cmd2 and my_menu_cmd are different
    // functions, and "nofunction" is not the keyword.
    const std::pair<const char*, bool> cases[] = {
        {"function menu_cmd(n) {}", true},
        {"function\n  menu_cmd (n) {}", true},
        {"window.menu_cmd = function (n) {};", true},
        {"var menu_cmd=function(n){}", true},
        {"menu_cmd(10100);", false},
        {"if (menu_cmd == x) {}", false},
        {"function menu_cmd2(n) {}", false},
        {"function my_menu_cmd(n) {}", false},
        {"nofunction menu_cmd(n)", false},
    };
    for (auto [script, defines] : cases)
        EXPECT_EQ(DefinesFunction(script, "menu_cmd"), defines) << script;
}

TEST(Names, FoldedAsWindowsComparesThem) {
    EXPECT_EQ(FoldName("daten/Kap1/SEITE.HTM"), "daten/kap1/seite.htm");
    EXPECT_EQ(FoldName("\xC3\x84rger_\xC3\x9C.htm"), "\xC3\xA4rger_\xC3\xBC.htm");  // Ä Ü
    // Capitals in this block fold by adding 20 hex to the second byte, as C3 84 becomes C3 A4.
    // Applied to these two, the same step would turn × into ÷ (C3 B7) and ß into ÿ (C3 BF).
    EXPECT_EQ(FoldName("\xC3\x97\xC3\x9F"), "\xC3\x97\xC3\x9F");  // × and ß stay
    EXPECT_EQ(FoldName("kap1.htm"), "kap1.htm");
}

TEST(Names, NearestKnownKey) {
    const std::vector<std::string_view> known = {"speichern_beim_beenden", "frames", "Menu"};
    // The search bridges a missing letter here, and swapped letters and different case in the next
    // check.
    EXPECT_EQ(NearestKey("speichern_beim_beendn", known), "speichern_beim_beenden");
    EXPECT_EQ(NearestKey("FRAMSE", known), "frames");
    // The result is the known key in its own spelling, not the folded form used for comparing.
    EXPECT_EQ(NearestKey("menü", known), "Menu");
    // With no key near enough the result is empty, so a caller can leave out the suggestion.
    EXPECT_EQ(NearestKey("Symbolleisten_Farbe", known), "");
}

TEST(Findings, SummaryLinesCountPerCheck) {
    Findings f;
    f.Add(Group::Links, Severity::Error, "daten/a.htm", 3, "x");
    f.Add(Group::Links, Severity::Warning, "daten/a.htm", 4, "y");
    f.Add(Group::Links, Severity::Error, "daten/b.htm", 0, "z");
    f.Add(Group::Index, Severity::Warning, "programm/index/fts.idx", 0, "w");
    f.Add(Group::Index, Severity::Warning, "programm/index/fts.idx", 0, "v");
    // One warning takes the singular, while zero and two take the plural.
    EXPECT_EQ(SummaryLine(f, Group::Links), "Links: 2 Fehler, 1 Warnung");
    EXPECT_EQ(SummaryLine(f, Group::Index), "Index: 0 Fehler, 2 Warnungen");
    // A group without findings still gets its line.
    EXPECT_EQ(SummaryLine(f, Group::Start), "Start und Rahmen: 0 Fehler, 0 Warnungen");
    // An error gives 1 even when the second argument is false; warnings alone give 1 only when it
    // is true.
    EXPECT_EQ(ExitStatus(f, false), 1);
    Findings warnings;
    warnings.Add(Group::Pages, Severity::Warning, "daten/a.htm", 0, "kein Titel");
    EXPECT_EQ(ExitStatus(warnings, false), 0);
    EXPECT_EQ(ExitStatus(warnings, true), 1);
    EXPECT_EQ(ExitStatus(Findings{}, true), 0);
    EXPECT_NE(TextReport(f).find("Links: 2 Fehler, 1 Warnung\n  daten/a.htm:3: Fehler: x\n"
                                 "  daten/a.htm:4: Warnung: y\n  daten/b.htm: Fehler: z\n"),
              std::string::npos);
}

}  // namespace
}  // namespace tarvik::check
