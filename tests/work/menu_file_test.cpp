/*
 * Checks how the text of a menu definition becomes a tree of popups, items and separators, and how
 * odd input is treated. ParseMenuDefinition yields two lists, top with the finished top-level
 * entries and bar with what is shown; they agree when each popup is closed. Most tests compare
 * whole entry lists, so a change in nesting, captions or ids shows up at once. The last test
 * covers loading from disk, building the path and recognising the bookmark popup.
 */
#include "work/menu_file.h"

#include <gtest/gtest.h>

#include "fakes/temp_dir.h"

namespace tarvik {
namespace {

using E = MenuEntry;

TEST(MenuFile, BuildsPopupsItemsAndSeparatorsAsWritten) {
    // Keywords match in either case, and "separatorX" still counts as a separator. The id follows
    // the last comma, so "Ende, Programm beenden,57665" keeps its first comma in the caption;
    // without a number the id is 0. The two characters "\t" become a tab, but "\x" stays as
    // written. The surplus "}" and the BEGIN line have no effect.
    const MenuDefinition m = ParseMenuDefinition(
        "; remark\r\n"
        "POPUP &Datei\r\n"
        "{\r\n"
        "MENUITEM &Drucken\\tStrg+P,240\r\n"
        "MENUITEM SEPARATOR\r\n"
        "MENUITEM Ende, Programm beenden,57665\r\n"
        "}\r\n"
        "popup Hilfe\n"
        "menuitem Info,57664\n"
        "menuitem separatorX\n"
        "MENUITEM Suchen\n"
        "MENUITEM A\\tB,  10001\n"
        "MENUITEM Leer,\n"
        "MENUITEM \"Zitat\" \\x,-5\n"
        "}\n"
        "}\n"
        "BEGIN\n");
    const std::vector<E> expected = {
        E::Popup("&Datei", {E::Item("&Drucken\tStrg+P", 240), E::Separator(),
                            E::Item("Ende, Programm beenden", 57665)}),
        E::Popup("Hilfe",
                 {E::Item("Info", 57664), E::Separator(), E::Item("Suchen", 0),
                  E::Item("A\tB", 10001), E::Item("Leer", 0), E::Item("\"Zitat\" \\x", -5)}),
    };
    EXPECT_EQ(m.bar, expected);
    EXPECT_EQ(m.top, expected);
    EXPECT_TRUE(m.barIsTop);
    // A zero byte ends the line's text.
    using namespace std::string_literals;
    // The s suffix keeps the text behind each zero byte in the string. The ",1" after "x" is then
    // dropped by the parser, which leaves the id at 0.
    EXPECT_EQ(ParseMenuDefinition("POPUP A\0B\nMENUITEM x\0,1\n}\n"s).bar,
              std::vector<E>{E::Popup("A", {E::Item("x", 0)})});
}

TEST(MenuFile, TheCharacterAfterTheWordIsSkippedWhateverItIs) {
    const MenuDefinition m =
        ParseMenuDefinition("POPUPS Mehr\nMENUITEM,7\nMENUITEMxText,8\nMENUITEM\n}\nPOPUP\n}\n");
    ASSERT_EQ(m.bar.size(), 2u);
    // "POPUPS Mehr" loses the S and keeps the space. In "MENUITEM,7" the skipped character is the
    // comma itself, yet 7 is still read as the id.
    EXPECT_EQ(m.bar[0], E::Popup(" Mehr", {E::Item("", 7), E::Item("Text", 8), E::Item("", 0)}));
    EXPECT_EQ(m.bar[1], E::Popup("", {}));
}

TEST(MenuFile, CaptionsKeepThirtyNineCharacters) {
    const std::string exact(39, 'a');
    const std::string longer = std::string(39, 'b') + "cdefgh";
    const MenuDefinition m =
        ParseMenuDefinition("POPUP " + exact + "\n}\nPOPUP " + longer + "\n}\n");
    ASSERT_EQ(m.bar.size(), 2u);
    EXPECT_EQ(m.bar[0].text, exact);
    EXPECT_EQ(m.bar[1].text, std::string(39, 'b'));
}

TEST(MenuFile, LongLinesArriveInPiecesOfSeventyNine) {
    // The rest of a long line is read as a line of its own.
    const std::string line1 = "MENUITEM " + std::string(70, 'x') + "MENUITEM Rest,5\n";
    // "MENUITEM " and 70 x fill line1's first piece exactly, so that item has no id, and its
    // caption shows that the limit of 39 does not apply to items. Here 79 semicolons push the "}"
    // into a piece of its own, where it closes P; otherwise Q would end up inside P.
    const std::string line2 = std::string(79, ';') + "}\n";
    const MenuDefinition m = ParseMenuDefinition("POPUP P\n" + line1 + line2 + "POPUP Q\n}\n");
    const std::vector<E> expected = {
        E::Popup("P", {E::Item(std::string(70, 'x'), 0), E::Item("Rest", 5)}), E::Popup("Q", {})};
    EXPECT_EQ(m.bar, expected);
}

TEST(MenuFile, PopupsNestFourLevelsDeepAndDeeperOnesAreLeftOut) {
    const MenuDefinition m = ParseMenuDefinition(
        "POPUP 1\nPOPUP 2\nPOPUP 3\nPOPUP 4\nMENUITEM Tief,4\n"
        "POPUP 5\nMENUITEM Zu tief,5\nPOPUP 6\n}\n}\n"
        "MENUITEM Wieder,44\n}\n}\n}\n}\nMENUITEM Oben,1\n");
    // Popups 5 and 6 vanish with their contents, but their closing braces are still counted. That
    // is why "Wieder" lands in popup 4 again and "Oben" at the top level.
    const E four = E::Popup("4", {E::Item("Tief", 4), E::Item("Wieder", 44)});
    const std::vector<E> expected = {E::Popup("1", {E::Popup("2", {E::Popup("3", {four})})}),
                                     E::Item("Oben", 1)};
    EXPECT_EQ(m.bar, expected);
}

TEST(MenuFile, AnUnbalancedFileShowsTheInnermostOpenPopup) {
    const MenuDefinition m =
        ParseMenuDefinition("}\nPOPUP A\n}\nPOPUP B\nMENUITEM x,1\nPOPUP C\nMENUITEM y,2\n");
    EXPECT_FALSE(m.barIsTop);
    // The first "}" has nothing to close and is ignored. B and C stay open, so bar holds the
    // contents of C, while top has A alone: a popup joins its parent only when it is closed.
    EXPECT_EQ(m.bar, std::vector<E>{E::Item("y", 2)});
    EXPECT_EQ(m.top, std::vector<E>{E::Popup("A", {})});
}

TEST(MenuFile, NotesNameTheLineOfEachItemPopupAndCutLine) {
    using W = MenuLineNote::What;
    std::vector<MenuLineNote> notes;
    ParseMenuDefinition(
        "; remark\r\n"
        "POPUP " +
            std::string(45, 'c') +
            "\r\n"
            "MENUITEM " +
            std::string(75, 'x') +
            ",10100\r\n"
            "POPUP 2\nPOPUP 3\nPOPUP 4\nPOPUP 5\nMENUITEM tief,240\n}\n}\n}\n"
            "MENUITEM Drucken,240\n",
        &notes);
    const std::vector<std::tuple<W, size_t, int>> expected = {
        {W::CaptionCut, 2, 0},   {W::PopupOpened, 2, 0},  {W::Item, 3, 0},
        {W::LineSplit, 3, 0},    {W::PopupOpened, 4, 0},  {W::PopupOpened, 5, 0},
        {W::PopupOpened, 6, 0},  {W::PopupTooDeep, 7, 0}, {W::PopupClosed, 10, 0},
        {W::PopupClosed, 11, 0}, {W::Item, 12, 240},
    };
    // Has to stop the test on a mismatch, because the loop indexes expected by the size of notes.
    ASSERT_EQ(notes.size(), expected.size());
    for (size_t k = 0; k < notes.size(); ++k) {
        EXPECT_EQ(notes[k].what, std::get<0>(expected[k])) << k;
        EXPECT_EQ(notes[k].line, std::get<1>(expected[k])) << k;
        EXPECT_EQ(notes[k].id, std::get<2>(expected[k])) << k;
    }
}

TEST(MenuFile, EncodingsAndTheBookmarkPopup) {
    testing::TempDir dir;
    // The same menu in Windows-1252 and in UTF-8, also with a byte order mark.
    const std::string cp = "POPUP &Einf\xFCgen\n}\n";
    const std::string utf8 = "POPUP &Einf\xC3\xBCgen\n}\n";
    for (const std::string& bytes : {cp, utf8, "\xEF\xBB\xBF" + utf8}) {
        auto m = LoadMenuDefinition(dir.Write("menu.txt", bytes));
        ASSERT_TRUE(m);
        // Whatever the file's encoding, captions come out in Windows-1252, and the byte order mark
        // does not disturb the first keyword.
        EXPECT_EQ(m->bar, std::vector<E>{E::Popup("&Einf\xFCgen", {})});
    }
    EXPECT_FALSE(LoadMenuDefinition(dir.Path() + "fehlt.txt"));
    EXPECT_FALSE(LoadMenuDefinition(dir.Path()));
    // The setting names the file relative to the program folder.
    EXPECT_EQ(MenuFilePath("/p/", "men\xFC.txt"), "/p/men\xC3\xBC.txt");
    // Backslashes become slashes, and an absolute name replaces the program folder instead of
    // being appended to it.
    EXPECT_EQ(MenuFilePath("/p/", "men\\haupt.txt"), "/p/men/haupt.txt");
    EXPECT_EQ(MenuFilePath("/p/", "/etc/m.txt"), "/etc/m.txt");
    EXPECT_EQ(MenuFilePath("/p/", ""), "/p/");

    auto bar = [](const char* text) { return ParseMenuDefinition(text).top; };
    // In these cases the answer depends on the fourth top-level entry being a popup. Items and
    // separators count towards that position, so two popups suffice in the last case, while three
    // popups and an item do not.
    EXPECT_TRUE(HasBookmarkPopup(bar("POPUP a\n}\nPOPUP b\n}\nPOPUP c\n}\nPOPUP d\n}\n")));
    EXPECT_FALSE(HasBookmarkPopup(bar("POPUP a\n}\nPOPUP b\n}\nPOPUP c\n}\n")));
    EXPECT_FALSE(HasBookmarkPopup(bar("POPUP a\n}\nPOPUP b\n}\nPOPUP c\n}\nMENUITEM d,1\n")));
    EXPECT_TRUE(
        HasBookmarkPopup(bar("MENUITEM a,1\nMENUITEM SEPARATOR\nPOPUP c\n}\nPOPUP d\n}\n")));
}

}  // namespace
}  // namespace tarvik
