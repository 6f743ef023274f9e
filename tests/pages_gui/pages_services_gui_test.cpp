// The form page's inputs saved and loaded, the close it confirms, a picture
// chosen for a page and the zoom a page sets.
#include "pages_fixture.h"

namespace tarvik {
namespace {

// The saved text is checked twice: the start of the file against a fixed expectation, then the
// whole file against what the page itself reports as its inputs.
TEST_F(Pages, FormInputsAreSavedToAFile) {
    // The form page belongs to the demo work, so without that folder the test is skipped, not
    // failed. GTEST_SKIP leaves the test at once.
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo(kFormPage));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/formular.htm"));
    Type("#bereich", "Halle 3");
    // Keystrokes reach the page through the event loop, so the value has to be waited for. Field
    // gives the value with its quotes, as a script literal, hence the escaped quotes in the
    // expected text.
    ASSERT_TRUE(WaitFor([&] { return Field("bereich") == "\"Halle 3\""; }));
    const std::string path = Documents() + "/halle.txt";
    const AnswerFile::Seen seen = SaveInputsTo(path);
    EXPECT_EQ(seen.directory, wxString::FromUTF8(Documents()));
    EXPECT_EQ(seen.name, "gefaehrdungsbeurteilung.txt");
    EXPECT_EQ(seen.wildcard, "Formulardaten (*.txt)|*.txt|Alle Dateien (*.*)|*");
    // Exactly the page's form text: its lines, CR LF, no more.
    const std::string saved = testing::TempDir::Read(path);
    // Searching backwards from position 0 can only match at the very start, so this means "begins
    // with". The untouched field still gets its line, with nothing after the equals sign.
    EXPECT_EQ(saved.rfind("bereich=Halle 3\r\ntaetigkeit=\r\n", 0), 0u) << saved;
    // The comparison runs inside the page, so a line break lost or added in the file makes it
    // false.
    EXPECT_TRUE(Script("tvkEingaben().value === " + JsStringLiteral(saved)));
}

// The same link is used for three saves: "No" must leave the old file alone, "Yes" must replace
// it, and a locked folder must lead to the error dialog.
TEST_F(Pages, SavingOverAFileAsksFirstAndAFolderThatRefusesShowsTheError) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo(kFormPage));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/formular.htm"));
    const std::string path = Documents() + "/da.txt";
    // The temporary stream is destroyed at the end of this statement, so the text is on disk
    // before the link is clicked.
    std::ofstream(path) << "alt";
    AnswerFile::Seen seen;
    wxString text, caption;
    // The answers are used up in the order they are listed: first the file dialog, then the
    // question about overwriting.
    wxTEST_DIALOG(
        {
            Click(kSaveLink);
            WaitFor([&] { return !text.empty(); });
        },
        AnswerFile(path, &seen), AnswerMessage(wxID_NO, &text, &caption));
    EXPECT_EQ(text,
              wxString::FromUTF8("Die Datei '" + path +
                                 "' existiert bereits. Soll die Datei überschrieben werden?"));
    EXPECT_EQ(caption, "Hinweis");
    EXPECT_EQ(testing::TempDir::Read(path), "alt");
    text.clear();
    // This time the wait watches the file, because the question is answered before the file is
    // rewritten and its text would end the wait too early.
    wxTEST_DIALOG(
        {
            Click(kSaveLink);
            WaitFor([&] { return testing::TempDir::Read(path) != "alt"; });
        },
        AnswerFile(path, &seen), AnswerMessage(wxID_YES, &text, &caption));
    EXPECT_EQ(testing::TempDir::Read(path).rfind("bereich=", 0), 0u);

    const std::string locked = dir.Path() + "gesperrt";
    std::filesystem::create_directories(locked);
    // The folder must exist before it can be locked, and the lock object lives until the end of
    // the test, so it covers both attempts below.
    testing::LockedFolder lock(locked);
    if (!lock.Locked()) GTEST_SKIP() << "no way to lock a folder here";
    wxString errorCaption, errorText, againCaption, againText;
    bool asked = false;
    // One file dialog and two errors are expected: Retry tries the same path again without asking
    // for a new one, and Abort ends it. The wait is for the second error's caption, which only the
    // retry can fill.
    wxTEST_DIALOG(
        {
            Click(kSaveLink);
            WaitFor([&] { return !againCaption.empty(); });
            asked = true;
        },
        AnswerFile(locked + "/x.txt", &seen), AnswerError(wxID_RETRY, &errorCaption, &errorText),
        AnswerError(wxID_ABORT, &againCaption, &againText));
    EXPECT_TRUE(asked);
    EXPECT_EQ(errorCaption, "Zugriff verweigert");
    EXPECT_EQ(errorText, wxString::FromUTF8("Beim Erstellen der Datei '" + locked +
                                            "/x.txt' trat Fehler 5 auf [Zugriff verweigert]"));
    EXPECT_EQ(againCaption, "Zugriff verweigert");
    EXPECT_FALSE(std::filesystem::exists(locked + "/x.txt"));
}

// The inputs saved, changed and loaded back: the fields show the saved values.
TEST_F(Pages, FormInputsAreLoadedBackFromTheirFile) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo(kFormPage));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/formular.htm"));
    Type("#bereich", "Halle 3");
    ASSERT_TRUE(WaitFor([&] { return Field("bereich") == "\"Halle 3\""; }));
    Type("#massnahmen", "Schutz tragen");
    ASSERT_TRUE(WaitFor([&] { return Field("massnahmen") == "\"Schutz tragen\""; }));
    const std::string path = Documents() + "/halle.txt";
    SaveInputsTo(path);
    const std::string saved = testing::TempDir::Read(path);
    EXPECT_EQ(saved.rfind("bereich=Halle 3\r\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("massnahmen=Schutz tragen"), std::string::npos) << saved;

    // Both fields need other values before loading. If they still held the saved ones, the wait
    // below would be true at once, even if nothing had been loaded.
    Type("#bereich", "Halle 9");
    ASSERT_TRUE(WaitFor([&] { return Field("bereich") == "\"Halle 9\""; }));
    Type("#massnahmen", "nichts");
    ASSERT_TRUE(WaitFor([&] { return Field("massnahmen") == "\"nichts\""; }));
    // Declared outside the block because it is read after the chooser has gone.
    AnswerFile::Seen opened;
    {
        // The chooser has to be in place before the click that opens the dialog.
        ChooseInShownDialog choose(path, &opened);
        Click(kLoadLink);
        // Both fields are checked in one condition, so a moment when only one of them has been
        // filled does not end the wait.
        EXPECT_TRUE(WaitFor([&] {
            return Field("bereich") == "\"Halle 3\"" && Field("massnahmen") == "\"Schutz tragen\"";
        }));
        EXPECT_EQ(choose.others, 0);
    }
    // The open dialog starts where the save ended and proposes that file.
    EXPECT_EQ(opened.directory, wxString::FromUTF8(Documents()));
    EXPECT_EQ(opened.name, "halle.txt");
    EXPECT_EQ(opened.wildcard, "Formulardaten (*.txt)|*.txt|Alle Dateien (*.*)|*");
}

// The demo's tarvik.ini has "speichern_beim_beenden=1": the form page is asked
// first. With its inputs saved it answers "#_beenden1", and the program closes
// without a question.
TEST_F(Pages, ClosingWithSavedInputsEndsThroughTheConfirmedClose) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo(kFormPage));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/formular.htm"));
    NoDialogs dialogs;
    CloseByMenu();
    // The close goes through the page and back, so it is not finished when CloseByMenu returns. A
    // null main window is the sign that it is.
    EXPECT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
    EXPECT_EQ(dialogs.shown, 0);
}

// With unsaved inputs the page calls beenden_xx_2, and the program asks
// "Eingaben speichern?": Abbrechen keeps it open, Nein closes it, Ja lets the
// page's own function save and close.
TEST_F(Pages, ClosingWithUnsavedInputsAsksWhetherToSave) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo(kFormPage));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/formular.htm"));
    Type("#bereich", "Werkstatt");
    ASSERT_TRUE(WaitFor([&] { return Field("bereich") == "\"Werkstatt\""; }));
    wxString text, caption;
    wxTEST_DIALOG(
        {
            CloseByMenu();
            WaitFor([&] { return !text.empty(); });
        },
        AnswerMessage(wxID_CANCEL, &text, &caption));
    EXPECT_EQ(text, "Eingaben speichern?");
    EXPECT_EQ(caption, "Hinweis");
    // A close that wrongly followed the cancel could arrive late. These rounds give it time to
    // show itself before the window is checked.
    for (int i = 0; i < 50; ++i) Pump();
    ASSERT_NE(theApp->MainWindow(), nullptr);
    // Cancelling must not leave the close confirmed: the next round expects the question to be
    // asked again.
    EXPECT_FALSE(theApp->State().closeConfirmed);
    EXPECT_EQ(Field("bereich"), "\"Werkstatt\"");

    // Cleared so that the check after this round proves a new question and not the text left by
    // the first one.
    text.clear();
    wxTEST_DIALOG(
        {
            CloseByMenu();
            WaitFor([] { return theApp->MainWindow() == nullptr; });
        },
        AnswerMessage(wxID_NO, &text, &caption));
    EXPECT_EQ(text, "Eingaben speichern?");
    EXPECT_EQ(theApp->MainWindow(), nullptr);
    for (int i = 0; i < 20; ++i) Pump();

    // The form page has already been loaded once in this test. Counting from here makes the wait
    // look for the new load and not find the old one.
    const size_t before = loads.size();
    ASSERT_TRUE(StartDemo(kFormPage));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/formular.htm", before));
    Type("#bereich", "Lager");
    ASSERT_TRUE(WaitFor([&] { return Field("bereich") == "\"Lager\""; }));
    const std::string path = Documents() + "/lager.txt";
    // The condition given to AnswerFile below holds the answer back until the page has navigated
    // to "#_beenden1", so the request to close comes before the file is written.
    AnswerFile::Seen seen;
    text.clear();
    // The page asks to close 300 ms after the save, while its dialog is still open.
    wxTEST_DIALOG(
        {
            CloseByMenu();
            WaitFor([] { return theApp->MainWindow() == nullptr; });
        },
        AnswerMessage(wxID_YES, &text, &caption),
        AnswerFile(path, &seen, [&] { return Navigated("#_beenden1"); }));
    EXPECT_EQ(text, "Eingaben speichern?");
    EXPECT_EQ(seen.name, "gefaehrdungsbeurteilung.txt");
    // The close was asked for before the dialog was answered, so a complete first line here shows
    // that the save was still carried out.
    EXPECT_EQ(testing::TempDir::Read(path).rfind("bereich=Lager\r\n", 0), 0u);
    EXPECT_EQ(theApp->MainWindow(), nullptr);
}

// "Ja", then the save dialog cancelled or failing: the close the page asked
// for meanwhile is not carried out, and the inputs stay.
TEST_F(Pages, ACloseAskedForDuringASaveThatDidNotHappenKeepsTheWindow) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo(kFormPage));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/formular.htm"));
    const std::string locked = dir.Path() + "gesperrt";
    std::filesystem::create_directories(locked);
    testing::LockedFolder lock(locked);
    // The empty path stands for a cancelled dialog, the second one for a file that cannot be
    // created. The first round needs no lock.
    for (const std::string& path : {std::string(), locked + "/x.txt"}) {
        if (!path.empty() && !lock.Locked()) break;  // no way to lock a folder here
        // Each round types a different word, so the wait in the second cannot be met by "Keller"
        // left over from the first.
        const std::string typed = path.empty() ? "Keller" : "Dach";
        Type("#bereich", typed);
        ASSERT_TRUE(WaitFor([&] { return Field("bereich") == "\"" + typed + "\""; }));
        // The first round leaves "#_beenden1" in this list. Without clearing it, closeAsked would
        // be true from the start of the second round and the dialog would be answered before the
        // page had asked.
        navigated.clear();
        wxString text, caption, errorCaption, errorText;
        AnswerFile::Seen seen;
        auto closeAsked = [&] { return Navigated("#_beenden1"); };
        // The rounds need separate lists of answers, because a dialog that is listed but does not
        // appear fails the test, and only the failed save shows an error.
        if (path.empty()) {
            wxTEST_DIALOG(
                {
                    CloseByMenu();
                    WaitFor([&] { return seen.shown; });
                },
                AnswerMessage(wxID_YES, &text, &caption), AnswerFile(path, &seen, closeAsked));
        } else {
            wxTEST_DIALOG(
                {
                    CloseByMenu();
                    WaitFor([&] { return !errorCaption.empty(); });
                },
                AnswerMessage(wxID_YES, &text, &caption), AnswerFile(path, &seen, closeAsked),
                AnswerError(wxID_ABORT, &errorCaption, &errorText));
        }
        EXPECT_EQ(text, "Eingaben speichern?");
        // Without this the window staying open would prove nothing: the page must really have
        // asked to close.
        EXPECT_TRUE(closeAsked()) << path;
        for (int i = 0; i < 50; ++i) Pump();
        ASSERT_NE(theApp->MainWindow(), nullptr) << path;
        EXPECT_FALSE(theApp->State().closeConfirmed) << path;
        // The save command must be over after a cancel as well as after an error, since the next
        // round goes through it again.
        EXPECT_FALSE(theApp->Events().HashCommandRunning()) << path;
        EXPECT_EQ(Field("bereich"), "\"" + typed + "\"") << path;
    }
}

TEST_F(Pages, APictureChosenReachesThePageExactly) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo("\"kapitel6/bild.htm\""));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/bild.htm"));
    // A name that would break out of a naive script string.
    std::ifstream logo("/usr/share/pixmaps/debian-logo.png", std::ios::binary);
    // If the picture is missing on this system, the bytes are empty. The path is still checked
    // then, and only the preview check is left out.
    const std::string bytes((std::istreambuf_iterator<char>(logo)), {});
    // The slash in "</script>" also splits the path: the folders are "Bilder x<" and "script>
    // O'Brien", and the file name begins with a quote. The "%25" has to arrive as these three
    // characters, not decoded to a percent sign.
    const std::string picture =
        dir.Write("Bilder x</script> O'Brien/\"M\xC3\xBCller\" \\ 100%25.jpg", bytes);
    AnswerFile::Seen seen;
    // The expected text is the path converted to code page 1252: the "ü" is the two bytes C3 BC in
    // the path and the single byte FC after the conversion.
    const std::string expected = "document.getElementById('bildpfad').textContent === " +
                                 JsStringLiteral(Utf8ToCp1252(picture));
    wxTEST_DIALOG(
        {
            Click("a[href='#_browse_img']");
            WaitFor([&] { return Script(expected); });
        },
        AnswerFile(picture, &seen));
    // The result of the wait inside the dialog block is not looked at, so this check is what
    // reports a wrong path.
    EXPECT_TRUE(Script(expected));
    // The page shows it: the work's origin may show local files.
    if (!bytes.empty()) {
        // The natural width stays 0 until the picture has been loaded and decoded, so it is waited
        // for.
        EXPECT_TRUE(WaitFor(
            [&] { return Script("document.getElementById('bildvorschau').naturalWidth > 0"); }));
    }
    EXPECT_EQ(seen.wildcard, "JPG-Bilder (*.jpg)|*.jpg|Alle Dateien (*.*)|*");
    EXPECT_EQ(seen.name, "");
}

TEST_F(Pages, APageSetsTheZoom) {
    if (!std::filesystem::exists(TARVIK_DEMO_WORK)) GTEST_SKIP() << "no demo work";
    ASSERT_TRUE(StartDemo("\"kapitel6/hilfe.htm\""));
    ASSERT_TRUE(WaitForLoad("/daten/kapitel6/hilfe.htm"));
    wxWebView* view = TheBrowser().View();
    Click("a[href='#_set_zoom_5']");
    // Zoom factors are floats, so they are compared within 0.01 and not for equality. Number 5
    // stands for a factor of 2.0.
    EXPECT_TRUE(WaitFor([&] { return std::abs(view->GetZoomFactor() - 2.0f) < 0.01f; }));
    // The menu's zoom and the page's are the same command: each takes over from the other.
    ChooseMenuItem(cmd::kZoomFirst + 7);
    EXPECT_TRUE(WaitFor([&] { return std::abs(view->GetZoomFactor() - 4.0f) < 0.01f; }));
    // Going from 4.0 down to 0.75 shows that the page's command also takes effect after the menu
    // has set the zoom.
    Click("a[href='#_set_zoom_1']");
    EXPECT_TRUE(WaitFor([&] { return std::abs(view->GetZoomFactor() - 0.75f) < 0.01f; }));
}

}  // namespace
}  // namespace tarvik
