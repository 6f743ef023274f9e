/*
 * Checks that PrintFileName turns any title into a usable .pdf name, replacing unfit characters,
 * collapsing blanks and falling back to a default name.
 */
#include "shell/print_file.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(PrintFileNameTest, TitlesBecomeFileNamesThatEveryFileSystemTakes) {
    const struct {
        const char* title;
        const char* name;
    } cases[] = {
        {"L\xC3\xA4rm am Arbeitsplatz", "L\xC3\xA4rm am Arbeitsplatz.pdf"},
        {"Kapitel 1/2: Schutz?", "Kapitel 1-2- Schutz-.pdf"},
        {"  ..\\versteckt\t\n  Seite  ", "-versteckt Seite.pdf"},
        {"../../etc/passwd", "-..-etc-passwd.pdf"},
        {"", "Seite.pdf"},
        {" . . ", "Seite.pdf"},
        {"Ende.", "Ende.pdf"},
        {"a\x01\x7F"
         "b",
         "a b.pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrintFileName(c.title), c.name) << c.title;
}

TEST(PrintFileNameTest, LongTitlesAreCutBetweenCharacters) {
    // With the first two-byte umlaut the title has 121 bytes, one over the limit of 120, so the
    // whole character goes. The extension is not counted.
    std::string title(119, 'x');
    title += "\xC3\xA4\xC3\xA4";  // the first umlaut would straddle byte 120
    EXPECT_EQ(PrintFileName(title), std::string(119, 'x') + ".pdf");
    EXPECT_EQ(PrintFileName(std::string(300, 'y')), std::string(120, 'y') + ".pdf");
}

}  // namespace
}  // namespace tarvik
